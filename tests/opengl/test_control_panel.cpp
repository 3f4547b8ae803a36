// The control panel in the OpenGL window: the saved texture, the textures the
// previews and the viewer show, and the panel as it is drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "COrbelixShaderTest.h"
#include "COrbelixShaders.h"
#include "OrbelixEngine.h"
#include "TestDevices.h"
#include "TestPanelInput.h"
#include "TestPixels.h"

using namespace irr;
using orbelix::shaders::ESMAP_NEAR_SOLID;

namespace
{
// Item positions in the "shadowmap" box, which are also indices into PreviewNames: 3 is lightview,
// 4 shadow_rttf, 7 lightviewFar. A change to that order has to be made here too.
const s32 LightPerspective = 3;
const s32 FarSolidMap = 4;
const s32 FarLightPerspective = 7;

//! The previews in the order of the "shadowmap" items.
const c8* const PreviewNames[] = {
	"shadow_rtt", "shadow_rtt2", "shadow_rtt3", "lightview", "shadow_rttf", "shadow_rttf2", "shadow_rttf3", "lightviewFar"
};
const s32 PreviewCount = sizeof(PreviewNames) / sizeof(PreviewNames[0]);

const video::SColor Red(255, 255, 0, 0);
const video::SColor Blue(255, 0, 0, 255);
const video::SColor Black(255, 0, 0, 0);

gui::IGUIImage* preview(IrrlichtDevice* device, const c8* name)
{
	return panelElement<gui::IGUIImage>(device, name, gui::EGUIET_IMAGE);
}

//! The texture the "shadowmap" item k stands for, as the bench holds it now.
video::ITexture* previewTexture(const COrbelixShaderTest& bench, s32 k)
{
	using namespace orbelix::shaders;
	// Six maps for eight items: the two light views are not shadow maps and are answered
	// separately below.
	const EShadowMap maps[] = { ESMAP_NEAR_SOLID, ESMAP_NEAR_TRANSPARENT, ESMAP_NEAR_TCOLOR, ESMAP_FAR_SOLID,
		ESMAP_FAR_TRANSPARENT, ESMAP_FAR_TCOLOR };
	if (k == LightPerspective)
		return bench.getLightViewNear();
	if (k == FarLightPerspective)
		return bench.getLightViewFar();
	// Items past the near light view sit one place further along than their map: item 2 is
	// maps[2], item 4 is maps[3], item 6 is maps[5]. Item 7 has already returned. The result is
	// null where the bench holds no such map.
	return bench.getShaders()->getShadowMap(maps[k < LightPerspective ? k : k - 1]);
}

//! Paints the texture black with a red block at the top left and a blue one
//! at the bottom right, so a flipped or shifted copy shows.
void paintPattern(video::IVideoDriver* driver, video::ITexture* texture)
{
	orbelix::engine::beginScene(driver, orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH, Black, 1.0f, 0,
			video::SExposedVideoData(), 0);
	orbelix::engine::setRenderTarget(driver, texture, orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH, Black, 1.0f, 0);
	const s32 w = texture->getSize().Width;
	const s32 h = texture->getSize().Height;
	driver->draw2DRectangle(Red, core::recti(0, 0, w / 2, h / 4));
	driver->draw2DRectangle(Blue, core::recti(w * 3 / 4, h / 2, w, h));
	orbelix::engine::setRenderTarget(driver, 0, orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH, Black, 1.0f, 0);
	driver->endScene();
}

// A file that cannot be opened reads as an empty string, so a comparison with the expected text
// fails.
std::string fileContents(const std::string& fileName)
{
	std::ifstream file(fileName, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

//! Files of the working folder named like the saved one but not it: what a
//! save could leave behind.
u32 countSaveLeftovers()
{
	u32 count = 0;
	for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("."))
	{
		const std::string name = entry.path().filename().string();
		// Ten is the length of "shadow_rtt", and the bool adds 0 or 1: "shadow_rtt.png.tmp" would
		// count, "shadow_rtt.png" does not. Folders are not entered.
		count += name.compare(0, 10, "shadow_rtt") == 0 && name != "shadow_rtt.png";
	}
	return count;
}
}

namespace
{
//! Pixels of the saved file that differ from the texture.
u32 countDifferingFromSaved(video::IVideoDriver* driver, video::ITexture* texture, video::IImage* saved)
{
	const SPixels target = readTexture(driver, texture);
	EXPECT_EQ(saved->getDimension(), core::dimension2du(target.width, target.height));
	u32 differing = 0;
	for (u32 y = 0; y < target.height && y < saved->getDimension().Height; ++y)
		for (u32 x = 0; x < target.width && x < saved->getDimension().Width; ++x)
			differing += saved->getPixel(x, y).color != target.at(x, y).color;
	return differing;
}
}

TEST_F(OpenGLTest, SaveTextureWritesTheShownMapAndLightPerspectiveAsPng)
{
	COrbelixShaderTest bench(m_pDevice);
	ASSERT_TRUE(bench.run());
	video::ITexture* lightView = bench.getLightViewNear();
	ASSERT_NE(lightView, nullptr);
	EXPECT_EQ(lightView->getSize(), core::dimension2du(1024, 1024));
	EXPECT_EQ(lightView->getName().getPath(), "LightCameraRTT");
	EXPECT_EQ(bench.getLightViewFar()->getName().getPath(), "LightCameraRTTFar");

	// No frame runs between the events, so the pattern on the shown map is
	// what gets saved, the right way up.
	video::ITexture* map = bench.getShaders()->getShadowMap(orbelix::shaders::ESMAP_NEAR_SOLID);
	paintPattern(m_pDriver, map);
	clickButton(m_pDevice, "save_rtt");
	video::IImage* saved = m_pDriver->createImageFromFile("shadow_rtt.png");
	ASSERT_NE(saved, nullptr);
	const u32 side = map->getSize().Width;
	EXPECT_EQ(saved->getPixel(side / 10, side / 10), Red);
	EXPECT_EQ(saved->getPixel(side * 9 / 10, side * 9 / 10), Blue);
	EXPECT_EQ(saved->getPixel(side * 9 / 10, side / 10), Black);
	EXPECT_EQ(saved->getPixel(side / 10, side * 9 / 10), Black);
	EXPECT_EQ(countDifferingFromSaved(m_pDriver, map, saved), 0u);
	saved->drop();

	// A light view is drawn for its save: the file is the view, not the
	// pattern the texture held.
	paintPattern(m_pDriver, lightView);
	chooseComboItem(m_pDevice, "shadowmap", LightPerspective);
	ASSERT_TRUE(preview(m_pDevice, "lightview")->isVisible());
	testing::internal::CaptureStdout();
	clickButton(m_pDevice, "save_rtt");
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "Saved shadow_rtt.png: Light Perspective, 1024 x 1024\n");
	saved = m_pDriver->createImageFromFile("shadow_rtt.png");
	ASSERT_NE(saved, nullptr);
	EXPECT_NE(saved->getPixel(100, 100), Red);
	EXPECT_EQ(countDifferingFromSaved(m_pDriver, lightView, saved), 0u);
	saved->drop();
	EXPECT_EQ(countSaveLeftovers(), 0u);
	std::filesystem::remove("shadow_rtt.png");
}

TEST_F(OpenGLTest, AFolderInTheSavedFilesPlaceStaysAsItWas)
{
	// The move over the old name fails on a folder, empty or not; the save
	// says why in one line and nothing else changes.
	namespace fs = std::filesystem;
	COrbelixShaderTest bench(m_pDevice);
	ASSERT_TRUE(bench.run());
	chooseComboItem(m_pDevice, "shadowmap", LightPerspective);
	struct SCase
	{
		const char* what;
		bool holdsAFile;
	};
	for (const SCase& c : { SCase{ "an empty folder", false }, SCase{ "a folder holding a file", true } })
	{
		SCOPED_TRACE(c.what);
		fs::create_directory("shadow_rtt.png");
		if (c.holdsAFile)
			std::ofstream("shadow_rtt.png/kept", std::ios::binary) << "earlier";

		testing::internal::CaptureStdout();
		testing::internal::CaptureStderr();
		clickButton(m_pDevice, "save_rtt");
		const std::string errors = testing::internal::GetCapturedStderr();
		EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "only a save that worked says so";

		EXPECT_EQ(errors.rfind("Could not save \"shadow_rtt.png\": ", 0), 0u) << errors;
		EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
		ASSERT_TRUE(fs::is_directory("shadow_rtt.png"));
		if (c.holdsAFile)
			EXPECT_EQ(fileContents("shadow_rtt.png/kept"), "earlier");
		EXPECT_EQ(std::distance(fs::directory_iterator("shadow_rtt.png"), fs::directory_iterator()), c.holdsAFile ? 1 : 0);
		EXPECT_EQ(countSaveLeftovers(), 0u);
		fs::remove_all("shadow_rtt.png");
	}
	// The bench still saves.
	clickButton(m_pDevice, "save_rtt");
	EXPECT_TRUE(fs::is_regular_file("shadow_rtt.png"));
	fs::remove("shadow_rtt.png");
}

TEST_F(OpenGLTest, PreviewAndViewerShowTheChosenTexture)
{
	COrbelixShaderTest bench(m_pDevice);
	ASSERT_TRUE(bench.run());
	gui::IGUIImage* viewer = bench.getShadowMapView();

	chooseComboItem(m_pDevice, "shadowmap", LightPerspective);
	EXPECT_EQ(preview(m_pDevice, "lightview")->getImage(), bench.getLightViewNear());
	clickButton(m_pDevice, "view_rtt");
	EXPECT_TRUE(viewer->isVisible());
	EXPECT_EQ(viewer->getImage(), bench.getLightViewNear());

	chooseComboItem(m_pDevice, "shadowmap", FarLightPerspective);
	EXPECT_EQ(preview(m_pDevice, "lightviewFar")->getImage(), bench.getLightViewFar());
	// The viewer is still open from before: the first click closes it, the second opens it again,
	// now on the far light view.
	clickButton(m_pDevice, "view_rtt");
	clickButton(m_pDevice, "view_rtt");
	EXPECT_TRUE(viewer->isVisible());
	EXPECT_EQ(viewer->getImage(), bench.getLightViewFar());

	// No item chosen counts as the far light perspective.
	chooseComboItem(m_pDevice, "shadowmap", LightPerspective);
	// Closes the viewer, so that the click after the selection is cleared opens it afresh.
	clickButton(m_pDevice, "view_rtt");
	// Set on the box directly, because no list item stands for -1.
	panelElement<gui::IGUIComboBox>(m_pDevice, "shadowmap", gui::EGUIET_COMBO_BOX)->setSelected(-1);
	clickButton(m_pDevice, "view_rtt");
	EXPECT_EQ(viewer->getImage(), bench.getLightViewFar());
}

TEST_F(OpenGLTest, PreviewsAndViewerFollowTheMapsAndLetRemovedOnesGo)
{
	using namespace orbelix::shaders;
	COrbelixShaderTest bench(m_pDevice);
	ASSERT_TRUE(bench.run());
	gui::IGUIImage* viewer = bench.getShadowMapView();
	clickButton(m_pDevice, "view_rtt"); // the viewer on the near solid map
	// The previews now stand on a far map while the viewer stays on a near one, so each step
	// checks both.
	chooseComboItem(m_pDevice, "shadowmap", FarSolidMap);

	// Each step as a person takes it; whatever map it removes must be held
	// by nothing but this test afterwards.
	struct SStep
	{
		const c8* combo;
		s32 item;
	};
	// The quality also changes while shadows are off, so the maps are followed through that state
	// and out of it again.
	const SStep steps[] = {
		{ "shadowquality", ESQ_POOR }, { "rendershadows", ESM_OFF }, { "shadowquality", ESQ_LOW },
		{ "rendershadows", ESM_SOLID }, { "rendershadows", ESM_TRANSPARENT_COLOR }, { "shadowquality", ESQ_POOR },
	};
	for (const SStep& step : steps)
	{
		SCOPED_TRACE(std::string(step.combo) + " " + std::to_string(step.item));
		std::vector<video::ITexture*> before;
		for (s32 map = 0; map < ESMAP_COUNT; ++map)
		{
			if (video::ITexture* texture = bench.getShaders()->getShadowMap((EShadowMap)map))
			{
				// The extra reference keeps a removed texture alive, so its count can still be
				// read below. It also keeps its address from being reused by a new map, which
				// would make the removed one look current.
				texture->grab();
				before.push_back(texture);
			}
		}

		// No frame runs between this choice and the checks: previews and viewer must follow at
		// once.
		chooseComboItem(m_pDevice, step.combo, step.item);

		for (s32 k = 0; k < PreviewCount; ++k)
		{
			gui::IGUIImage* image = preview(m_pDevice, PreviewNames[k]);
			// Where a map does not exist both sides are null, so the preview must have let go of
			// its old image.
			EXPECT_EQ(image->getImage(), previewTexture(bench, k)) << PreviewNames[k];
			EXPECT_EQ(image->isVisible(), k == FarSolidMap) << PreviewNames[k];
		}
		EXPECT_EQ(viewer->getImage(), bench.getShaders()->getShadowMap(ESMAP_NEAR_SOLID));
		for (video::ITexture* texture : before)
		{
			bool current = false;
			for (s32 map = 0; map < ESMAP_COUNT; ++map)
				current = current || texture == bench.getShaders()->getShadowMap((EShadowMap)map);
			if (!current)
			{
				// The one reference left is the grab above; a preview or viewer still holding the
				// texture would make it 2.
				EXPECT_EQ(texture->getReferenceCount(), 1) << texture->getName().getPath().c_str();
			}
			// For a removed map this is the last reference and deletes it, so the texture is not
			// touched afterwards.
			texture->drop();
		}
		ASSERT_TRUE(bench.run());
	}
}

TEST_F(OpenGLTest, SaveTextureWritesTheMapThatIsCurrent)
{
	COrbelixShaderTest bench(m_pDevice);
	ASSERT_TRUE(bench.run());
	ASSERT_TRUE(preview(m_pDevice, "shadow_rtt")->isVisible());

	struct SStep
	{
		const c8* combo;
		s32 item;
		// Expected width and height of the near solid map after the step. Turning shadows off and
		// on again keeps the 1024 of the step before.
		u32 side;
	};
	// Leaving Off removes every map and makes new ones.
	const SStep steps[] = {
		{ "shadowquality", orbelix::shaders::ESQ_POOR, 512 },
		{ "shadowquality", orbelix::shaders::ESQ_LOW, 1024 },
		{ "rendershadows", orbelix::shaders::ESM_OFF, 1024 },
		{ "rendershadows", orbelix::shaders::ESM_SOLID, 1024 },
	};
	for (const SStep& step : steps)
	{
		SCOPED_TRACE(std::string(step.combo) + " " + std::to_string(step.item));
		chooseComboItem(m_pDevice, step.combo, step.item);
		// A step can put a new map in place; this frame draws the scene into it before it is
		// saved.
		ASSERT_TRUE(bench.run());
		clickButton(m_pDevice, "save_rtt");

		// Asked for anew in each step, as a pointer from an earlier step may name a removed map.
		video::ITexture* map = bench.getShaders()->getShadowMap(ESMAP_NEAR_SOLID);
		video::IImage* saved = m_pDriver->createImageFromFile("shadow_rtt.png");
		ASSERT_NE(saved, nullptr);
		EXPECT_EQ(saved->getDimension(), core::dimension2du(step.side, step.side));
		const SPixels live = readTexture(m_pDriver, map);
		ASSERT_EQ(live.width, step.side);
		// Without this, a blank file would match a blank map and the comparison below would pass.
		EXPECT_GT(live.luminanceSpread(core::recti(0, 0, live.width, live.height)), 10.0f) << "the map holds the scene";
		u32 differing = 0;
		for (u32 y = 0; y < live.height; ++y)
			for (u32 x = 0; x < live.width; ++x)
				differing += saved->getPixel(x, y).color != live.at(x, y).color;
		EXPECT_EQ(differing, 0u) << "the saved file is not the map the last frame drew";
		saved->drop();
		// A failed save leaves the earlier file in place, so without the removal the next step
		// could read this step's picture.
		std::filesystem::remove("shadow_rtt.png");
	}
}

TEST_F(OpenGLTest, PanelIsDrawnWithItsStripPreviewAndFramerate)
{
	COrbelixShaderTest bench(m_pDevice);
	chooseComboItem(m_pDevice, "shadowmap", LightPerspective);

	SPixels frame;
	f32 lightViewLuminance = -1.0f;
	// Frame and light view are read in the same call and so belong together. Each run overwrites
	// them, and the checks see the last one. The locals are captured by reference and must outlive
	// the runs.
	bench.setBeforeEndScene([&]()
	{
		frame = readBackBuffer(m_pDriver);
		const SPixels lightView = readTexture(m_pDriver, bench.getLightViewNear());
		lightViewLuminance = lightView.meanLuminance(core::recti(0, 0, lightView.width, lightView.height));
	});
	for (int i = 0; i < 3; ++i)
		ASSERT_TRUE(bench.run());
	ASSERT_FALSE(frame.empty());
	if (::testing::Test::HasFailure() || std::getenv("ORBELIX_KEEP_TEST_DIR"))
		frame.writePng(m_pDriver, "control_panel_frame.png");

	// Grey 192 at alpha 224 over the frame: about 169 over black.
	const s32 stripRight = panelElement<gui::IGUIElement>(m_pDevice, "load_scene", gui::EGUIET_BUTTON)->getAbsolutePosition().LowerRightCorner.X + 25;
	const core::recti leftMargin(2, 2, 23, 766);
	// Covers 2 to 23 pixels right of the load_scene button: if that ends at 200, stripRight is 225
	// and the margin 202 to 223, clear of the button.
	const core::recti rightMargin(stripRight - 23, 2, stripRight - 2, 766);
	// At alpha 224 the frame behind keeps 31/255 of its brightness and adds 0 to 31 to the 169, so
	// the tolerance of 30 allows for nearly any scene there.
	EXPECT_NEAR(frame.meanLuminance(leftMargin), 169.0f, 30.0f);
	EXPECT_NEAR(frame.meanLuminance(rightMargin), 169.0f, 30.0f);

	// The preview shows the light view, scaled down.
	const core::recti shown = preview(m_pDevice, "lightview")->getAbsolutePosition();
	// Scaling alters single pixels but hardly the mean, so only the means are compared.
	EXPECT_NEAR(frame.meanLuminance(shown), lightViewLuminance, 12.0f);

	// Black text on its own light background.
	gui::IGUIElement* framerate = panelElement<gui::IGUIElement>(m_pDevice, "framerate", gui::EGUIET_STATIC_TEXT);
	// Searching backwards from position 0 can match only at the start, so this is a prefix test;
	// the leading space is part of the text.
	EXPECT_EQ(std::string(core::stringc(framerate->getText()).c_str()).rfind(" Framerate: ", 0), 0u);
	const core::recti text = framerate->getAbsolutePosition();
	// The spread shows that there are letters at all, the mean that the light background outweighs
	// them.
	EXPECT_GT(frame.luminanceSpread(text), 100.0f);
	EXPECT_GT(frame.meanLuminance(text), 120.0f);
}
