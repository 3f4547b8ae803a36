// A panel font whose glyphs report absurd sizes: the panel is laid out on the
// screen all the same, with no arithmetic out of range (the sanitizer build
// checks that), and the bench goes on drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "CScratchDataFolder.h"
#include "TestDevices.h"

using namespace irr;

namespace
{
const u32 ScreenWidth = 1024;
const u32 ScreenHeight = 768;

//! The panel's font with one glyph, the blank, which the engine also draws
//! for every character the font lacks: each one of the given size.
void writeFont(const std::string& folder, s32 width, s32 height)
{
	std::ofstream font(folder + "/font_20.xml", std::ios::binary);
	font << "<?xml version=\"1.0\"?>\n<font type=\"bitmap\">\n"
		 << "\t<Texture index=\"0\" filename=\"white.png\" hasAlpha=\"true\" />\n"
		 << "\t<c c=\" \" r=\"0, 0, " << width << ", " << height << "\" u=\"0\" o=\"0\" i=\"0\" />\n"
		 << "</font>\n";
}
}

TEST(MalformedFont, AbsurdGlyphSizesKeepThePanelOnTheScreen)
{
	struct SCase
	{
		const char* what;
		s32 width;
		s32 height;
	};
	const SCase cases[] =
	{
		{ "huge glyphs", 2000000000, 2000000000 },
		{ "the widest glyphs", 2147483647, 1 },
		{ "the tallest glyphs", 1, 2147483647 },
		{ "glyphs larger than the screen", 30000, 30000 },
		{ "empty glyphs", 0, 0 },
	};
	CScratchDataFolder folder("absurd_font", { "fonts" });
	const std::string fonts = folder.getPath() + "/data/fonts";
	std::filesystem::create_directory(fonts);
	std::filesystem::copy_file(fixturePath("malformed/white.png"), fonts + "/white.png");
	folder.enter();
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		writeFont(fonts, c.width, c.height);
		// A device of its own each time: the engine keeps a font it loaded.
		IrrlichtDevice* device = createDevice(video::EDT_NULL, core::dimension2du(ScreenWidth, ScreenHeight));
		ASSERT_NE(device, nullptr);
		device->getLogger()->setLogLevel(ELL_NONE);
		{
			CNoWaitClock clock;
			COrbelixShaderTest bench(device, &clock);
			const core::recti screen(0, 0, ScreenWidth, ScreenHeight);
			const core::list<gui::IGUIElement*>& children = device->getGUIEnvironment()->getRootGUIElement()->getChildren();
			ASSERT_FALSE(children.empty());
			core::list<gui::IGUIElement*>::ConstIterator it = children.begin();
			// The strip reaches below the screen by design; only its width counts.
			const core::recti strip = (*it)->getAbsolutePosition();
			EXPECT_GE(strip.LowerRightCorner.X, strip.UpperLeftCorner.X);
			EXPECT_LE(strip.LowerRightCorner.X, (s32)ScreenWidth);
			for (++it; it != children.end(); ++it)
			{
				const core::recti place = (*it)->getAbsolutePosition();
				SCOPED_TRACE((*it)->getName());
				EXPECT_TRUE(place.isValid());
				EXPECT_TRUE(screen.isRectCollided(place) || place.getArea() == 0);
				EXPECT_GE(place.UpperLeftCorner.X, 0);
				EXPECT_GE(place.UpperLeftCorner.Y, 0);
				EXPECT_LE(place.LowerRightCorner.X, (s32)ScreenWidth);
				EXPECT_LE(place.LowerRightCorner.Y, (s32)ScreenHeight);
			}
			EXPECT_TRUE(bench.run());
		}
		device->drop();
	}
	folder.leave();
}
