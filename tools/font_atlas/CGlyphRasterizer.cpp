/*
 * Opens a font through FreeType and copies each rendered character into an SGlyph. open has to
 * succeed first, because rasterize and the line metrics use the face unchecked. The copy is needed
 * because the face has one glyph slot, which the next character overwrites.
 */
#include "CGlyphRasterizer.h"

using namespace irr;

namespace
{
//! FreeType metrics are 26.6 fixed point.
s32 roundUpPixels(FT_Pos value)
{
	// 64 units make a pixel: 64 gives 1, 65 gives 2.
	return (s32)((value + 63) >> 6);
}
}

CGlyphRasterizer::CGlyphRasterizer()
	: m_pLibrary(0), m_pFace(0)
{
}

CGlyphRasterizer::~CGlyphRasterizer()
{
	if (m_pFace)
		FT_Done_Face(m_pFace);
	if (m_pLibrary)
		FT_Done_FreeType(m_pLibrary);
}

bool CGlyphRasterizer::open(const char* fontFile, u32 pixelSize)
{
	if (!m_pLibrary && FT_Init_FreeType(&m_pLibrary) != 0)
		return false;
	if (FT_New_Face(m_pLibrary, fontFile, 0, &m_pFace) != 0)
	{
		m_pFace = 0;
		return false;
	}
	return FT_Set_Pixel_Sizes(m_pFace, 0, pixelSize) == 0;
}

bool CGlyphRasterizer::rasterize(u32 codePoint, SGlyph& glyph) const
{
	const FT_UInt index = FT_Get_Char_Index(m_pFace, codePoint);
	// Index 0 means the font lacks the character.
	if (index == 0)
		return false;
	if (FT_Load_Glyph(m_pFace, index, FT_LOAD_DEFAULT) != 0)
		return false;
	if (FT_Render_Glyph(m_pFace->glyph, FT_RENDER_MODE_NORMAL) != 0)
		return false;

	const FT_GlyphSlot slot = m_pFace->glyph;
	const FT_Bitmap& bitmap = slot->bitmap;
	glyph.CodePoint = codePoint;
	glyph.Left = slot->bitmap_left;
	glyph.Top = slot->bitmap_top;
	// Rounds to nearest: 672 units (10.5 pixels) give 11.
	glyph.Advance = (s32)((slot->advance.x + 32) >> 6);
	glyph.Width = bitmap.width;
	glyph.Rows = bitmap.rows;
	glyph.Coverage.assign(glyph.Width * glyph.Rows, 0);
	for (u32 y = 0; y < glyph.Rows; ++y)
	{
		// Rows lie pitch bytes apart, which can exceed the width.
		const unsigned char* row = bitmap.buffer + (s32)y * bitmap.pitch;
		for (u32 x = 0; x < glyph.Width; ++x)
			glyph.Coverage[y * glyph.Width + x] = row[x];
	}
	return true;
}

s32 CGlyphRasterizer::getAscender() const
{
	return roundUpPixels(m_pFace->size->metrics.ascender);
}

s32 CGlyphRasterizer::getDescender() const
{
	// The descender is negative below the baseline, so it is negated before rounding up.
	return roundUpPixels(-m_pFace->size->metrics.descender);
}
