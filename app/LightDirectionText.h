// The light direction as the panel's edit box shows and takes it: three
// comma-separated decimal numbers.
#ifndef ORBELIX_LIGHT_DIRECTION_TEXT_H
#define ORBELIX_LIGHT_DIRECTION_TEXT_H

#include <irrlicht.h>

//! "X, Y, Z", each component printed like "%f".
irr::core::stringw formatLightDirection(const irr::core::vector3df& direction);

//! Reads the first three comma-separated parts of text, missing parts
//! counting as 0. Each part is a decimal number after optional white space;
//! reading stops at the first character that cannot continue it. False, with
//! direction untouched, if one of the three parts holds no number or one
//! beyond the single-precision range.
bool parseLightDirection(const irr::core::stringw& text, irr::core::vector3df& direction);

#endif
