// The panel's bitmap font loads through the engine and has a glyph of its
// own for every character the bench writes.
#include <gtest/gtest.h>

#include <set>

#include "TestDevices.h"

using namespace irr;

TEST_F(NullDeviceTest, ShippedFontCoversPrintableAsciiAtAboutTwentyPixels)
{
	gui::IGUIFont* font = m_pGui->getFont("data/fonts/font_20.xml");
	ASSERT_NE(font, nullptr);
	ASSERT_EQ(font->getType(), gui::EGFT_BITMAP);
	gui::IGUIFontBitmap* bitmapFont = static_cast<gui::IGUIFontBitmap*>(font);

	// A character the font lacks falls back to the space's sprite.
	const wchar_t space = L' ';
	const u32 spaceSprite = bitmapFont->getSpriteNoFromChar(&space);
	std::set<u32> sprites;
	for (wchar_t c = L'!'; c <= L'~'; ++c)
	{
		const u32 sprite = bitmapFont->getSpriteNoFromChar(&c);
		EXPECT_NE(sprite, spaceSprite) << "character " << (char)c;
		sprites.insert(sprite);
	}
	EXPECT_EQ(sprites.size(), (size_t)(L'~' - L'!' + 1));

	const core::dimension2du line = font->getDimension(L"Framerate: 100 FPS");
	EXPECT_GE(line.Height, 18u);
	EXPECT_LE(line.Height, 23u);
	// Proportional, not one cell a character: "iii" is narrower than "WWW".
	EXPECT_LT(font->getDimension(L"iii").Width * 2, font->getDimension(L"WWW").Width);
}
