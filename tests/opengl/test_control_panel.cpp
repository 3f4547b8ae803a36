// The control panel in the OpenGL window: the saved texture, the textures the
// previews and the viewer show, and the panel as it is drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
const s32 LightPerspective = 3;
const s32 FarLightPerspective = 7;

const video::SColor Red(255, 255, 0, 0);
const video::SColor Blue(255, 0, 0, 255);
const video::SColor Black(255, 0, 0, 0);

gui::IGUIImage* preview(IrrlichtDevice* device, const c8* name)
{
	return panelElement<gui::IGUIImage>(device, name, gui::EGUIET_IMAGE);
}

//! Paints the texture black with a red block at the top left and a blue one
//! at the bottom right, so a flipped or shifted copy shows.
void paintPattern(video::IVideoDriver* driver, video::ITexture* texture)
{
	orbelix::engine::beginScene(driver, orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH, Black, 1.0f, 0,
			video::SExposedVideoData(), 0);
	orbelix::engine::setRenderTarget(driver, texture, orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH, Black, 1.0f, 0);
	driver->draw2DRectangle(Red, core::recti(0, 0, 512, 256));
	driver->draw2DRectangle(Blue, core::recti(768, 512, 1024, 1024));
	orbelix::engine::setRenderTarget(driver, 0, orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH, Black, 1.0f, 0);
	driver->endScene();
}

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
		count += name.compare(0, 10, "shadow_rtt") == 0 && name != "shadow_rtt.png";
	}
	return count;
}
}

TEST_F(OpenGLTest, SaveTextureWritesTheLightPerspectiveAsPng)
{
	COrbelixShaderTest bench(m_pDevice);
	ASSERT_TRUE(bench.run());
	video::ITexture* lightView = bench.getLightViewNear();
	ASSERT_NE(lightView, nullptr);
	EXPECT_EQ(lightView->getSize(), core::dimension2du(1024, 1024));
	EXPECT_EQ(lightView->getName().getPath(), "LightCameraRTT");
	EXPECT_EQ(bench.getLightViewFar()->getName().getPath(), "LightCameraRTTFar");

	// No frame runs between the events, so the pattern is what gets saved.
	paintPattern(m_pDriver, lightView);
	chooseComboItem(m_pDevice, "shadowmap", LightPerspective);
	ASSERT_TRUE(preview(m_pDevice, "lightview")->isVisible());
	clickButton(m_pDevice, "save_rtt");

	video::IImage* saved = m_pDriver->createImageFromFile("shadow_rtt.png");
	ASSERT_NE(saved, nullptr);
	ASSERT_EQ(saved->getDimension(), core::dimension2du(1024, 1024));
	EXPECT_EQ(saved->getPixel(100, 100), Red);
	EXPECT_EQ(saved->getPixel(900, 900), Blue);
	EXPECT_EQ(saved->getPixel(900, 100), Black);
	EXPECT_EQ(saved->getPixel(100, 900), Black);

	const SPixels target = readTexture(m_pDriver, lightView);
	ASSERT_EQ(target.width, 1024u);
	u32 differing = 0;
	for (u32 y = 0; y < target.height; ++y)
		for (u32 x = 0; x < target.width; ++x)
			differing += saved->getPixel(x, y).color != target.at(x, y).color;
	EXPECT_EQ(differing, 0u);
	saved->drop();
	EXPECT_EQ(countSaveLeftovers(), 0u);
	std::filesystem::remove("shadow_rtt.png");
}

TEST_F(OpenGLTest, FailedSaveLeavesTheEarlierFileWhole)
{
	namespace fs = std::filesystem;
	COrbelixShaderTest bench(m_pDevice);
	ASSERT_TRUE(bench.run());
	chooseComboItem(m_pDevice, "shadowmap", LightPerspective);

	// The move over the old file fails when that is a folder with a file in it.
	fs::create_directory("shadow_rtt.png");
	std::ofstream("shadow_rtt.png/kept", std::ios::binary) << "earlier";

	clickButton(m_pDevice, "save_rtt");

	EXPECT_EQ(fileContents("shadow_rtt.png/kept"), "earlier");
	EXPECT_EQ(countSaveLeftovers(), 0u);
	fs::remove_all("shadow_rtt.png");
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
	clickButton(m_pDevice, "view_rtt");
	clickButton(m_pDevice, "view_rtt");
	EXPECT_TRUE(viewer->isVisible());
	EXPECT_EQ(viewer->getImage(), bench.getLightViewFar());

	// No item chosen counts as the far light perspective.
	chooseComboItem(m_pDevice, "shadowmap", LightPerspective);
	clickButton(m_pDevice, "view_rtt");
	panelElement<gui::IGUIComboBox>(m_pDevice, "shadowmap", gui::EGUIET_COMBO_BOX)->setSelected(-1);
	clickButton(m_pDevice, "view_rtt");
	EXPECT_EQ(viewer->getImage(), bench.getLightViewFar());
}

TEST_F(OpenGLTest, QualityChangeKeepsThePreviewTextureUntilTheNextChoice)
{
	COrbelixShaderTest bench(m_pDevice);
	ASSERT_TRUE(bench.run());
	gui::IGUIImage* solid = preview(m_pDevice, "shadow_rtt");
	video::ITexture* before = solid->getImage();
	EXPECT_EQ(before, bench.getShaders()->getShadowMap(ESMAP_NEAR_SOLID));

	chooseComboItem(m_pDevice, "shadowquality", orbelix::shaders::ESQ_LOW);
	ASSERT_TRUE(bench.run());
	EXPECT_EQ(solid->getImage(), before);

	chooseComboItem(m_pDevice, "shadowmap", 1);
	chooseComboItem(m_pDevice, "shadowmap", 0);
	EXPECT_EQ(solid->getImage(), bench.getShaders()->getShadowMap(ESMAP_NEAR_SOLID));
	ASSERT_TRUE(bench.run());
}

TEST_F(OpenGLTest, PanelIsDrawnWithItsStripPreviewAndFramerate)
{
	COrbelixShaderTest bench(m_pDevice);
	chooseComboItem(m_pDevice, "shadowmap", LightPerspective);

	SPixels frame;
	f32 lightViewLuminance = -1.0f;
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
	const core::recti rightMargin(stripRight - 23, 2, stripRight - 2, 766);
	EXPECT_NEAR(frame.meanLuminance(leftMargin), 169.0f, 30.0f);
	EXPECT_NEAR(frame.meanLuminance(rightMargin), 169.0f, 30.0f);

	// The preview shows the light view, scaled down.
	const core::recti shown = preview(m_pDevice, "lightview")->getAbsolutePosition();
	EXPECT_NEAR(frame.meanLuminance(shown), lightViewLuminance, 12.0f);

	// Black text on its own light background.
	gui::IGUIElement* framerate = panelElement<gui::IGUIElement>(m_pDevice, "framerate", gui::EGUIET_STATIC_TEXT);
	EXPECT_EQ(std::string(core::stringc(framerate->getText()).c_str()).rfind(" Framerate: ", 0), 0u);
	const core::recti text = framerate->getAbsolutePosition();
	EXPECT_GT(frame.luminanceSpread(text), 100.0f);
	EXPECT_GT(frame.meanLuminance(text), 120.0f);
}
