#ifndef ORBELIX_GUI_HELPERS_H
#define ORBELIX_GUI_HELPERS_H

#include <irrlicht.h>
#include <vector>

//! The first element at or below root (itself first, then its children in
//! order, depth first) with exactly this name and this type; null if none.
irr::gui::IGUIElement* findGuiElement(const irr::c8* name, irr::gui::EGUI_ELEMENT_TYPE type, irr::gui::IGUIElement* root);

//! Splits at every comma. Empty parts between commas are kept; a trailing
//! comma adds no part and an empty text gives no parts.
std::vector<irr::core::stringw> splitString(const irr::core::stringw& text);

#endif
