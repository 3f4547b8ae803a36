#include "GuiHelpers.h"

#include <cstring>

using namespace irr;

gui::IGUIElement* findGuiElement(const c8* name, gui::EGUI_ELEMENT_TYPE type, gui::IGUIElement* root)
{
	if (!root || !name)
		return 0;
	// Compared in place: a string made for it would cost an allocation per
	// element of the type on every lookup.
	if (root->getType() == type && std::strcmp(root->getName(), name) == 0)
		return root;

	const core::list<gui::IGUIElement*>& children = root->getChildren();
	for (core::list<gui::IGUIElement*>::ConstIterator it = children.begin(); it != children.end(); ++it)
	{
		gui::IGUIElement* found = findGuiElement(name, type, *it);
		if (found)
			return found;
	}
	return 0;
}

std::vector<core::stringw> splitString(const core::stringw& text)
{
	std::vector<core::stringw> parts;
	core::stringw rest = text;
	while (rest.size() > 0)
	{
		const s32 comma = rest.findFirst(L',');
		if (comma < 0)
		{
			parts.push_back(rest);
			break;
		}
		parts.push_back(rest.subString(0, comma));
		// For "1,2" the comma is at 1 and the size is 3, so one character remains; after a final
		// comma none does and the loop ends.
		rest = rest.subString(comma + 1, rest.size() - comma - 1);
	}
	return parts;
}
