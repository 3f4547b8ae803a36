// Renders the characters of a scalable font into anti-aliased coverage
// bitmaps through FreeType.
#ifndef ORBELIX_C_GLYPH_RASTERIZER_H
#define ORBELIX_C_GLYPH_RASTERIZER_H

#include <ft2build.h>
#include FT_FREETYPE_H

#include "SGlyph.h"

class CGlyphRasterizer
{
public:
	CGlyphRasterizer();
	~CGlyphRasterizer();

	//! Opens the font file at an em size of pixelSize; false when FreeType cannot.
	bool open(const char* fontFile, irr::u32 pixelSize);

	//! Renders one character; false when the font has no glyph for it.
	bool rasterize(irr::u32 codePoint, SGlyph& glyph) const;

	//! Baseline to the top and to the bottom of the font's line, in pixels.
	irr::s32 getAscender() const;
	irr::s32 getDescender() const;

private:
	CGlyphRasterizer(const CGlyphRasterizer&) = delete;
	CGlyphRasterizer& operator=(const CGlyphRasterizer&) = delete;

	FT_Library m_pLibrary;
	FT_Face m_pFace;
};

#endif
