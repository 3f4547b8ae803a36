// What the previews and the viewer show of a shadow map: depth as a grey
// ramp with cleared texels in a colour of their own, a transparent-colour
// map over a checkerboard, while the elements keep the maps themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "COrbelixMapView.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaderTestProbe.h"
#include "COrbelixShaders.h"
#include "TestDevices.h"
#include "TestPanelInput.h"
#include "TestPixels.h"

using namespace irr;
using orbelix::shaders::COrbelixMapView;
using orbelix::shaders::ESMAP_NEAR_SOLID;
using orbelix::shaders::ESMAP_NEAR_TCOLOR;

namespace
{
const c8* const SlopedGround = "fixtures/map_view/sloped_ground.xml";
const c8* const RedGlass = "fixtures/map_view/red_glass.xml";
const s32 NearTColorItem = 2;
const s32 NearTransparentItem = 1;

//! Pixels of the note's light colour in rect: a depth map decoded is grey
//! or blue and a colour map has no such yellow.
u32 countNotePixels(const SPixels& frame, const core::recti& rect)
{
	u32 count = 0;
	for (s32 y = rect.UpperLeftCorner.Y; y < rect.LowerRightCorner.Y; ++y)
		for (s32 x = rect.UpperLeftCorner.X; x < rect.LowerRightCorner.X; ++x)
		{
			const video::SColor c = frame.at(x, y);
			count += c.getRed() > 180 && c.getGreen() > 150 && c.getBlue() < 110;
		}
	return count;
}

//! The lower half of an image, below any note.
core::recti lowerHalf(const core::recti& rect)
{
	return core::recti(rect.UpperLeftCorner.X, rect.getCenter().Y, rect.LowerRightCorner.X, rect.LowerRightCorner.Y);
}

//! The line a save prints.
std::string saveTexture(IrrlichtDevice* device)
{
	testing::internal::CaptureStdout();
	clickButton(device, "save_rtt");
	const std::string printed = testing::internal::GetCapturedStdout();
	std::filesystem::remove("shadow_rtt.png");
	return printed;
}

bool isGrey(video::SColor c)
{
	return c.getRed() == c.getGreen() && c.getGreen() == c.getBlue();
}

//! The bench on a fixture scene, seen from the origin along +z with the
//! light straight above: the near map then covers x about -180..180 and
//! z 0..250, with the light depth falling as the height rises.
class MapViewTest : public OpenGLTest
{
protected:
	void open(const c8* scene)
	{
		m_pBench.reset(new COrbelixShaderTest(m_pDevice));
		COrbelixShaderTestProbe::reloadScene(*m_pBench, scene);
		m_pBench->getCamera()->setPosition(core::vector3df(0, 0, 0));
		m_pBench->getCamera()->setTarget(core::vector3df(0, 0, 1));
		m_pBench->getShaders()->setLightDirection(core::vector3df(0, 1, 0));
	}

	//! Runs frames and keeps the last one, read before it is shown.
	SPixels runFrames(int count)
	{
		SPixels frame;
		m_pBench->setBeforeEndScene([&]() { frame = readBackBuffer(m_pDriver); });
		for (int i = 0; i < count; ++i)
			EXPECT_TRUE(m_pBench->run());
		m_pBench->setBeforeEndScene(nullptr);
		if (::testing::Test::HasFailure() || std::getenv("ORBELIX_KEEP_TEST_DIR"))
			frame.writePng(m_pDriver, (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png").c_str());
		return frame;
	}

	//! The pixels of one row of rect, inset from its sides.
	static std::vector<video::SColor> row(const SPixels& frame, const core::recti& rect, s32 y, s32 inset)
	{
		std::vector<video::SColor> pixels;
		for (s32 x = rect.UpperLeftCorner.X + inset; x < rect.LowerRightCorner.X - inset; ++x)
			pixels.push_back(frame.at(x, y));
		return pixels;
	}

	virtual void TearDown()
	{
		m_pBench.reset();
		OpenGLTest::TearDown();
	}

	std::unique_ptr<COrbelixShaderTest> m_pBench;
};
}

TEST_F(MapViewTest, ViewerShowsDepthAsAGreyRampAndNothingDrawnInItsOwnColour)
{
	open(SlopedGround);
	clickButton(m_pDevice, "view_rtt");
	gui::IGUIImage* viewer = m_pBench->getShadowMapView();
	video::ITexture* map = m_pBench->getShaders()->getShadowMap(ESMAP_NEAR_SOLID);
	ASSERT_TRUE(viewer->isVisible());
	const SPixels frame = runFrames(2);
	ASSERT_FALSE(frame.empty());
	const core::recti shown = viewer->getAbsolutePosition();

	// Across the slope, the middle row: nothing drawn, the ground, nothing.
	const std::vector<video::SColor> middle = row(frame, shown, shown.getCenter().Y, 2);
	const size_t edge = middle.size() / 10;
	size_t first = middle.size(), last = 0;
	for (size_t i = 0; i < middle.size(); ++i)
	{
		SCOPED_TRACE(i);
		if (middle[i] == COrbelixMapView::ClearedDepthColor)
			continue;
		ASSERT_TRUE(isGrey(middle[i])) << std::hex << middle[i].color;
		first = std::min(first, i);
		last = i;
	}
	ASSERT_GT(first, edge);
	ASSERT_LT(last, middle.size() - edge);
	// One run of grey, which only ever falls (or only rises) and spans
	// enough of the ramp to read.
	const s32 direction = middle[last].getRed() < middle[first].getRed() ? -1 : 1;
	for (size_t i = first + 1; i <= last; ++i)
	{
		SCOPED_TRACE(i);
		ASSERT_TRUE(isGrey(middle[i])) << "a hole in the ground";
		ASSERT_GE(direction * ((s32)middle[i].getRed() - (s32)middle[i - 1].getRed()), 0);
	}
	EXPECT_GT(direction * ((s32)middle[last].getRed() - (s32)middle[first].getRed()), 60);

	// The top row lies beyond the ground's far end.
	for (const video::SColor& c : row(frame, shown, shown.UpperLeftCorner.Y + 2, 2))
		ASSERT_EQ(c, COrbelixMapView::ClearedDepthColor);

	// Only the screen is decoded: the viewer and the preview hold the map,
	// and "Save Texture" writes its packed bytes.
	EXPECT_EQ(viewer->getImage(), map);
	clickButton(m_pDevice, "save_rtt");
	video::IImage* saved = m_pDriver->createImageFromFile("shadow_rtt.png");
	ASSERT_NE(saved, nullptr);
	const SPixels raw = readTexture(m_pDriver, map);
	ASSERT_EQ(saved->getDimension(), core::dimension2du(raw.width, raw.height));
	u32 differing = 0;
	for (u32 y = 0; y < raw.height; ++y)
		for (u32 x = 0; x < raw.width; ++x)
			differing += saved->getPixel(x, y).color != raw.at(x, y).color;
	EXPECT_EQ(differing, 0u);
	// The ground's middle, at height 0, lies 995 units from the light camera.
	const video::SColor packed = saved->getPixel(raw.width / 2, raw.height / 2);
	const f64 depth = (packed.getRed() * 65536.0 + packed.getGreen() * 256.0 + packed.getBlue()) / 16777215.0;
	EXPECT_NEAR(depth, 995.0 / 1995.0, 0.002);
	saved->drop();
	std::filesystem::remove("shadow_rtt.png");
}

TEST_F(MapViewTest, ColorMapShowsOverACheckerboardWhereItLetsLightThrough)
{
	open(RedGlass);
	chooseComboItem(m_pDevice, "shadowmap", NearTColorItem);
	clickButton(m_pDevice, "view_rtt");
	gui::IGUIImage* viewer = m_pBench->getShadowMapView();
	ASSERT_EQ(viewer->getImage(), m_pBench->getShaders()->getShadowMap(ESMAP_NEAR_TCOLOR));
	const SPixels frame = runFrames(2);
	ASSERT_FALSE(frame.empty());
	const core::recti shown = viewer->getAbsolutePosition();

	// Squares of 8 pixels: two apart they alternate, four apart they match.
	struct SCase
	{
		const c8* what;
		s32 y;
	};
	const SCase cases[] =
	{
		{ "nothing drawn", shown.UpperLeftCorner.Y + 4 },
		{ "half-opaque red glass", shown.getCenter().Y },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		const s32 x = shown.getCenter().X;
		EXPECT_NE(frame.at(x, c.y), frame.at(x + 8, c.y));
		EXPECT_EQ(frame.at(x, c.y), frame.at(x + 16, c.y));
	}
	const video::SColor clear = frame.at(shown.getCenter().X, shown.UpperLeftCorner.Y + 4);
	EXPECT_TRUE(isGrey(clear)) << std::hex << clear.color;
	const video::SColor glass = frame.at(shown.getCenter().X, shown.getCenter().Y);
	EXPECT_GT(glass.getRed(), glass.getGreen() + 80) << std::hex << glass.color;
	EXPECT_EQ(glass.getGreen(), glass.getBlue());
}

TEST_F(MapViewTest, OpenShadowMapListLiesOverTheDecodedPreview)
{
	open(SlopedGround);
	gui::IGUIElement* preview = panelElement<gui::IGUIElement>(m_pDevice, "shadow_rtt", gui::EGUIET_IMAGE);
	const SPixels closed = runFrames(2);

	// A click opens the list, which drops over the preview.
	clickElement(m_pDevice, panelElement<gui::IGUIElement>(m_pDevice, "shadowmap", gui::EGUIET_COMBO_BOX));
	gui::IGUIElement* list = m_pGui->getFocus();
	ASSERT_NE(list, nullptr);
	ASSERT_EQ(list->getType(), gui::EGUIET_LIST_BOX);
	core::recti overlap = list->getAbsolutePosition();
	overlap.clipAgainst(preview->getAbsolutePosition());
	ASSERT_GT(overlap.getArea(), 0);
	const SPixels open = runFrames(1);

	// The list's light background, not the map, where they overlap.
	EXPECT_GT(open.meanLuminance(overlap), 200.0f);
	EXPECT_LT(closed.meanLuminance(overlap), 200.0f);
}

TEST_F(MapViewTest, MapsTheModeNoLongerDrawsShowDimmedUnderANoteAndSaveSaysSo)
{
	// From Transparent Color to Solid the transparent maps stay as they were
	// last drawn: the preview and the viewer say so, and so does a save.
	open(RedGlass);
	chooseComboItem(m_pDevice, "shadowmap", NearTransparentItem);
	clickButton(m_pDevice, "view_rtt");
	gui::IGUIElement* preview = panelElement<gui::IGUIElement>(m_pDevice, "shadow_rtt2", gui::EGUIET_IMAGE);
	const core::recti images[] = { preview->getAbsolutePosition(), m_pBench->getShadowMapView()->getAbsolutePosition() };
	const SPixels current = runFrames(2);
	ASSERT_FALSE(current.empty());
	EXPECT_EQ(saveTexture(m_pDevice), "Saved shadow_rtt.png: Shadow Map: Trans, 2048 x 2048\n");

	chooseComboItem(m_pDevice, "rendershadows", orbelix::shaders::ESM_SOLID);
	const SPixels stale = runFrames(2);
	ASSERT_FALSE(stale.empty());
	for (const core::recti& image : images)
	{
		SCOPED_TRACE(image.getWidth());
		EXPECT_EQ(countNotePixels(current, image), 0u);
		EXPECT_GT(countNotePixels(stale, image), 20u) << "no note";
		EXPECT_LT(stale.meanLuminance(lowerHalf(image)), 0.5f * current.meanLuminance(lowerHalf(image)));
		EXPECT_GT(stale.meanLuminance(lowerHalf(image)), 5.0f) << "the map no longer shows";
	}
	EXPECT_EQ(saveTexture(m_pDevice), "Saved shadow_rtt.png: Shadow Map: Trans, 2048 x 2048 (not drawn in Solid)\n");

	// Back in the mode that draws it, the map is current again.
	chooseComboItem(m_pDevice, "rendershadows", orbelix::shaders::ESM_TRANSPARENT_COLOR);
	const SPixels again = runFrames(2);
	for (const core::recti& image : images)
		EXPECT_EQ(countNotePixels(again, image), 0u);
}

TEST_F(MapViewTest, SceneLoadedInOffShowsThePreviousScenesMapAsNotDrawn)
{
	open(SlopedGround);
	gui::IGUIElement* preview = panelElement<gui::IGUIElement>(m_pDevice, "shadow_rtt", gui::EGUIET_IMAGE);
	const core::recti image = preview->getAbsolutePosition();
	const SPixels current = runFrames(2);
	ASSERT_FALSE(current.empty());

	chooseComboItem(m_pDevice, "rendershadows", orbelix::shaders::ESM_OFF);
	chooseComboItem(m_pDevice, "selectscene", 0);
	clickButton(m_pDevice, "load_scene");
	const SPixels stale = runFrames(2);
	ASSERT_FALSE(stale.empty());
	EXPECT_EQ(countNotePixels(current, image), 0u);
	EXPECT_GT(countNotePixels(stale, image), 20u) << "no note";
	EXPECT_LT(stale.meanLuminance(lowerHalf(image)), 0.5f * current.meanLuminance(lowerHalf(image)));
	EXPECT_EQ(saveTexture(m_pDevice), "Saved shadow_rtt.png: Shadow Map: Solid, 2048 x 2048 (not drawn in Off)\n");
}
