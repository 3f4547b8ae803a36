// Working the control panel as a person does: clicks at element centres and
// key strokes, all through the device's event path.
#ifndef ORBELIX_TEST_PANEL_INPUT_H
#define ORBELIX_TEST_PANEL_INPUT_H

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "GuiHelpers.h"
#include "TestInput.h"

//! A panel element by name and type, searched from the GUI root.
template <class T>
T* panelElement(irr::IrrlichtDevice* device, const irr::c8* name, irr::gui::EGUI_ELEMENT_TYPE type)
{
	return static_cast<T*>(findGuiElement(name, type, device->getGUIEnvironment()->getRootGUIElement()));
}

inline void clickElement(irr::IrrlichtDevice* device, irr::gui::IGUIElement* element)
{
	if (!element)
	{
		ADD_FAILURE() << "no such element to click";
		return;
	}
	postClick(device, element->getAbsolutePosition());
}

//! Clicks a button of the panel, found by its name.
inline void clickButton(irr::IrrlichtDevice* device, const irr::c8* name)
{
	clickElement(device, panelElement<irr::gui::IGUIElement>(device, name, irr::gui::EGUIET_BUTTON));
}

//! Opens the combo box with a click, walks its list to the item with the
//! arrow keys and takes it with Return: one change event, as from a person.
inline void chooseComboItem(irr::IrrlichtDevice* device, const irr::c8* name, irr::s32 index)
{
	clickElement(device, panelElement<irr::gui::IGUIElement>(device, name, irr::gui::EGUIET_COMBO_BOX));
	postKeyStroke(device, irr::KEY_HOME);
	for (irr::s32 i = 0; i < index; ++i)
		postKeyStroke(device, irr::KEY_DOWN);
	postKeyStroke(device, irr::KEY_RETURN);
}

//! Clicks into the edit box, deletes its text from the end and types text.
inline void replaceEditText(irr::IrrlichtDevice* device, const irr::c8* name, const wchar_t* text)
{
	irr::gui::IGUIElement* edit = panelElement<irr::gui::IGUIElement>(device, name, irr::gui::EGUIET_EDIT_BOX);
	clickElement(device, edit);
	if (!edit)
		return;
	postKeyStroke(device, irr::KEY_END);
	for (irr::u32 i = irr::core::stringw(edit->getText()).size(); i > 0; --i)
		postKeyStroke(device, irr::KEY_BACK);
	postText(device, text);
}

#endif
