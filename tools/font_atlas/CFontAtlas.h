// Packs rasterised characters into one texture and describes them in the
// engine's XML bitmap font format.
//
// Every cell is one full line high, with the baseline at the same row in
// each, because the engine draws all characters of a line from the same top
// edge. Horizontally a cell holds only the inked columns; the engine's
// underhang and overhang carry the rest of the pen advance.
#ifndef ORBELIX_C_FONT_ATLAS_H
#define ORBELIX_C_FONT_ATLAS_H

#include <irrlicht.h>
#include <vector>

#include "SGlyph.h"

class CFontAtlas
{
public:
	//! ascender and descender: the font's line, from the baseline up and down.
	CFontAtlas(irr::s32 ascender, irr::s32 descender);

	//! Adds a character; the line grows when the glyph reaches beyond it.
	void addGlyph(const SGlyph& glyph);

	//! Places the cells in rows of at most textureWidth pixels.
	void layOut(irr::u32 textureWidth);

	irr::u32 getLineHeight() const;
	const irr::core::dimension2du& getTextureSize() const;

	//! White texels whose alpha is the glyph coverage, so the font takes
	//! any colour and blends over whatever lies below it.
	bool writeTexture(irr::video::IVideoDriver* driver, const irr::io::path& fileName) const;

	//! The font file; textureName is relative to the folder of fileName.
	bool writeDescription(const char* fileName, const char* textureName) const;

private:
	struct SCell
	{
		SGlyph Glyph;
		irr::core::recti Area;
		irr::s32 Underhang;
		irr::s32 Overhang;
	};

	irr::s32 m_iAscender;
	irr::s32 m_iDescender;
	std::vector<SCell> m_aCells;
	irr::core::dimension2du m_cTextureSize;
};

#endif
