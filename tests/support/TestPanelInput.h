// Working the control panel as a person does, for tests that expect every
// element to be there: a missing one fails the test (PanelByName.h has the
// same steps answering false instead).
#ifndef ORBELIX_TEST_PANEL_INPUT_H
#define ORBELIX_TEST_PANEL_INPUT_H

#include <gtest/gtest.h>
#include <irrlicht.h>
#include <string>

#include "GuiHelpers.h"
#include "PanelByName.h"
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
	if (!clickPanelButton(device, name))
		ADD_FAILURE() << "no button " << name;
}

//! Opens the combo box with a click, walks its list to the item with the
//! arrow keys and takes it with Return: one change event, as from a person.
inline void chooseComboItem(irr::IrrlichtDevice* device, const irr::c8* name, irr::s32 index)
{
	if (!choosePanelItem(device, name, index))
		ADD_FAILURE() << "no combo box " << name;
}

//! Chooses the scene from the panel's list and loads it, as a person would.
inline void loadListedScene(irr::IrrlichtDevice* device, const std::string& item)
{
	irr::gui::IGUIComboBox* list = panelElement<irr::gui::IGUIComboBox>(device, "selectscene", irr::gui::EGUIET_COMBO_BOX);
	ASSERT_NE(list, nullptr);
	irr::s32 index = -1;
	for (irr::u32 i = 0; i < list->getItemCount(); ++i)
	{
		if (irr::core::stringw(item.c_str()) == list->getItem(i))
			index = (irr::s32)i;
	}
	ASSERT_GE(index, 0) << item << " is not listed";
	chooseComboItem(device, "selectscene", index);
	clickButton(device, "load_scene");
}

//! Clicks into the edit box, deletes its text from the end and types text.
inline void replaceEditText(irr::IrrlichtDevice* device, const irr::c8* name, const wchar_t* text)
{
	if (!typeIntoPanelEditBox(device, name, text))
		ADD_FAILURE() << "no edit box " << name;
}

#endif
