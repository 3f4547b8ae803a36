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

//! Opens the named combo box with a click, walks its list to the item with
//! the arrow keys and takes it with Return, as a person would.
inline bool choosePanelItem(irr::IrrlichtDevice* device, const irr::c8* name, irr::s32 index)
{
	if (!clickPanelElement(device, name, irr::gui::EGUIET_COMBO_BOX))
		return false;
	postKeyStroke(device, irr::KEY_HOME);
	for (irr::s32 i = 0; i < index; ++i)
		postKeyStroke(device, irr::KEY_DOWN);
	postKeyStroke(device, irr::KEY_RETURN);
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
