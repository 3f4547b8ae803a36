// Drives the bench's control panel by element names, through the device's
// event path as a person's mouse and keys would.
#ifndef ORBELIX_PANEL_BY_NAME_H
#define ORBELIX_PANEL_BY_NAME_H

#include <cwchar>
#include <irrlicht.h>

#include "GuiHelpers.h"
#include "TestInput.h"

//! The panel element with this name and type, or null.
inline irr::gui::IGUIElement* findPanelElement(irr::IrrlichtDevice* device, const irr::c8* name,
		irr::gui::EGUI_ELEMENT_TYPE type)
{
	return findGuiElement(name, type, device->getGUIEnvironment()->getRootGUIElement());
}

//! Clicks the centre of the named element; false if there is none.
inline bool clickPanelElement(irr::IrrlichtDevice* device, const irr::c8* name, irr::gui::EGUI_ELEMENT_TYPE type)
{
	irr::gui::IGUIElement* element = findPanelElement(device, name, type);
	if (!element)
		return false;
	postClick(device, element->getAbsolutePosition());
	return true;
}

inline bool clickPanelButton(irr::IrrlichtDevice* device, const irr::c8* name)
{
	return clickPanelElement(device, name, irr::gui::EGUIET_BUTTON);
}

//! Chooses an item of a combo box as its drop-down list would: the selection
//! changes and the change is announced to the event receivers.
inline bool choosePanelItem(irr::IrrlichtDevice* device, const irr::c8* name, irr::s32 index)
{
	irr::gui::IGUIComboBox* combo = static_cast<irr::gui::IGUIComboBox*>(
			findPanelElement(device, name, irr::gui::EGUIET_COMBO_BOX));
	if (!combo)
		return false;
	combo->setSelected(index);
	irr::SEvent event;
	event.EventType = irr::EET_GUI_EVENT;
	event.GUIEvent.Caller = combo;
	event.GUIEvent.Element = 0;
	event.GUIEvent.EventType = irr::gui::EGET_COMBO_BOX_CHANGED;
	device->postEventFromUser(event);
	return true;
}

//! Clicks into the named edit box, deletes its text and types text.
inline bool typeIntoPanelEditBox(irr::IrrlichtDevice* device, const irr::c8* name, const wchar_t* text)
{
	irr::gui::IGUIElement* edit = findPanelElement(device, name, irr::gui::EGUIET_EDIT_BOX);
	if (!edit)
		return false;
	postClick(device, edit->getAbsolutePosition());
	postKeyStroke(device, irr::KEY_END);
	for (size_t i = std::wcslen(edit->getText()); i > 0; --i)
		postKeyStroke(device, irr::KEY_BACK);
	postText(device, text);
	return true;
}

#endif
