// One rasterised character: its coverage bitmap and how it sits on the pen.
#ifndef ORBELIX_S_GLYPH_H
#define ORBELIX_S_GLYPH_H

#include <irrlicht.h>
#include <vector>

struct SGlyph
{
	irr::u32 CodePoint = 0;
	//! From the pen position to the bitmap's first column, in pixels.
	irr::s32 Left = 0;
	//! From the baseline up to the bitmap's first row, in pixels.
	irr::s32 Top = 0;
	//! How far the pen moves on, in whole pixels.
	irr::s32 Advance = 0;
	irr::u32 Width = 0;
	irr::u32 Rows = 0;
	//! Width * Rows coverage values, top row first, 0 (empty) to 255 (full).
	std::vector<irr::u8> Coverage;
};

#endif
