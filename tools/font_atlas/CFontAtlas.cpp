/*
 * Collects glyphs as cells, places them on a texture, and writes the picture and its XML
 * description. addGlyph stores each cell's width and raises the ascender and descender that all
 * cells share. layOut turns these into rectangles and a texture size, which both writers read. So
 * every glyph has to be added before layOut, since a line that grows later no longer matches the
 * placed cells, and layOut has to run before either writer.
 */
#include "CFontAtlas.h"

#include <cstdio>
#include <string>

using namespace irr;

namespace
{
//! Empty texels between cells, so that filtering never mixes neighbours.
const s32 CellGap = 1;

// A power of two stays as it is: 256 gives 256, 257 gives 512, and 0 gives 1.
u32 nextPowerOfTwo(u32 value)
{
	u32 result = 1;
	while (result < value)
		result <<= 1;
	return result;
}

//! The character as it stands inside a double-quoted XML attribute; the file
//! is Latin-1, which the engine's reader maps byte for byte to characters.
std::string attributeText(u32 codePoint)
{
	switch (codePoint)
	{
	case '&': return "&amp;";
	case '<': return "&lt;";
	case '>': return "&gt;";
	case '"': return "&quot;";
	default: return std::string(1, (char)(unsigned char)codePoint);
	}
}
}

CFontAtlas::CFontAtlas(s32 ascender, s32 descender)
	: m_iAscender(ascender), m_iDescender(descender)
{
}

void CFontAtlas::addGlyph(const SGlyph& glyph)
{
	// The area holds only a width for now; its height waits for layOut, because a later glyph may
	// still raise the line.
	SCell cell;
	cell.Glyph = glyph;
	if (glyph.Width == 0)
	{
		// Nothing inked (a space): the cell itself spans the advance.
		cell.Area = core::recti(0, 0, core::max_(glyph.Advance, 1), 0);
		cell.Underhang = 0;
		cell.Overhang = 0;
	}
	else
	{
		cell.Area = core::recti(0, 0, (s32)glyph.Width, 0);
		cell.Underhang = glyph.Left;
		// Underhang, width and overhang add up to the advance: advance 12, left 1 and width 9
		// leave 2. It turns negative when the ink reaches past the advance.
		cell.Overhang = glyph.Advance - glyph.Left - (s32)glyph.Width;
		m_iAscender = core::max_(m_iAscender, glyph.Top);
		// Rows below the baseline: 14 rows with a top of 10 leave 4.
		m_iDescender = core::max_(m_iDescender, (s32)glyph.Rows - glyph.Top);
	}
	m_aCells.push_back(cell);
}

void CFontAtlas::layOut(u32 textureWidth)
{
	const s32 lineHeight = (s32)getLineHeight();
	core::position2di pen(CellGap, CellGap);
	for (size_t i = 0; i < m_aCells.size(); ++i)
	{
		core::recti& area = m_aCells[i].Area;
		const s32 width = area.getWidth();
		// The right-hand gap has to fit too: at 256 texels and pen.X 240, a width of 15 stays and
		// 16 starts a new row.
		if (pen.X + width + CellGap > (s32)textureWidth)
			pen = core::position2di(CellGap, pen.Y + lineHeight + CellGap);
		area = core::recti(pen.X, pen.Y, pen.X + width, pen.Y + lineHeight);
		pen.X += width + CellGap;
	}
	m_cTextureSize = core::dimension2du(textureWidth, nextPowerOfTwo((u32)(pen.Y + lineHeight + CellGap)));
}

u32 CFontAtlas::getLineHeight() const
{
	return (u32)(m_iAscender + m_iDescender);
}

const core::dimension2du& CFontAtlas::getTextureSize() const
{
	return m_cTextureSize;
}

bool CFontAtlas::writeTexture(video::IVideoDriver* driver, const io::path& fileName) const
{
	video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, m_cTextureSize);
	if (!image)
		return false;
	// The background is white with zero alpha, so filtering at a glyph's edge fades the alpha
	// without darkening the colour.
	image->fill(video::SColor(0, 255, 255, 255));
	for (size_t i = 0; i < m_aCells.size(); ++i)
	{
		const SCell& cell = m_aCells[i];
		const SGlyph& glyph = cell.Glyph;
		// addGlyph kept m_iAscender at least as large as each inked glyph's Top, so no glyph
		// starts above its cell.
		const s32 baseline = cell.Area.UpperLeftCorner.Y + m_iAscender;
		for (u32 y = 0; y < glyph.Rows; ++y)
		{
			for (u32 x = 0; x < glyph.Width; ++x)
			{
				const u8 coverage = glyph.Coverage[y * glyph.Width + x];
				image->setPixel(cell.Area.UpperLeftCorner.X + x, baseline - glyph.Top + y,
						video::SColor(coverage, 255, 255, 255));
			}
		}
	}
	const bool written = driver->writeImageToFile(image, fileName);
	image->drop();
	return written;
}

bool CFontAtlas::writeDescription(const char* fileName, const char* textureName) const
{
	FILE* file = std::fopen(fileName, "wb");
	if (!file)
		return false;
	std::fprintf(file, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n");
	std::fprintf(file, "<font type=\"bitmap\">\n");
	std::fprintf(file, "\t<Texture index=\"0\" filename=\"%s\" hasAlpha=\"true\" />\n", textureName);
	for (size_t i = 0; i < m_aCells.size(); ++i)
	{
		const SCell& cell = m_aCells[i];
		const core::recti& area = cell.Area;
		std::fprintf(file, "\t<c c=\"%s\" r=\"%d, %d, %d, %d\" u=\"%d\" o=\"%d\" i=\"0\" />\n",
				attributeText(cell.Glyph.CodePoint).c_str(),
				area.UpperLeftCorner.X, area.UpperLeftCorner.Y,
				area.LowerRightCorner.X, area.LowerRightCorner.Y,
				cell.Underhang, cell.Overhang);
	}
	std::fprintf(file, "</font>\n");
	// The error flag has to be read before fclose ends the stream; fclose can still fail while
	// flushing the last data.
	const bool written = !std::ferror(file);
	return std::fclose(file) == 0 && written;
}
