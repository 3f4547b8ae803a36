// A scene reload followed at once by other panel changes, before the next
// frame is drawn, as happens when a user's events pile up in one slow frame.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

#include "CBackBufferGrab.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaders.h"
#include "OrbelixEngine.h"
#include "TestDevices.h"
#include "TestPanelInput.h"
#include "TestPixels.h"

using namespace irr;
using namespace orbelix::shaders;

namespace
{
// The panel's width: the view starts right of it.
const s32 PanelWidth = 250;

// The pixels of the view in which two frames differ by more than rounding.
u32 countDifferingPixels(const SPixels& a, const SPixels& b)
{
	u32 differing = 0;
	for (u32 y = 0; y < a.height && y < b.height; ++y)
	{
		for (u32 x = PanelWidth; x < a.width && x < b.width; ++x)
		{
			if (channelDistance(a.at(x, y), b.at(x, y)) > 2)
				++differing;
		}
	}
	return differing;
}
} // end anonymous namespace

TEST_F(OpenGLTest, AQualityChangeRightAfterAReloadKeepsTheBenchDrawing)
{
	COrbelixShaderTest bench(m_pDevice);
	ASSERT_TRUE(bench.run());

	// The reload runs one shadow pass before its new camera exists; the
	// quality change then removes every map that pass drew into.
	clickButton(m_pDevice, "load_scene");
	chooseComboItem(m_pDevice, "shadowquality", ESQ_POOR);
	ASSERT_EQ(bench.getShaders()->getShadowQuality(), ESQ_POOR);

	ASSERT_TRUE(bench.run());
	ASSERT_TRUE(bench.run());
	EXPECT_NE(bench.getShaders()->getShadowMap(ESMAP_FAR_TCOLOR), nullptr);
	EXPECT_EQ(m_pSmgr->getActiveCamera(), bench.getCamera());
}

TEST_F(OpenGLTest, AfterAReloadDrawingReachesTheWindowAgain)
{
	COrbelixShaderTest bench(m_pDevice);
	ASSERT_TRUE(bench.run());
	clickButton(m_pDevice, "load_scene");

	// Whatever is bound now receives the next frame's clear.
	const video::SColor red(255, 255, 0, 0);
	orbelix::engine::beginScene(m_pDriver, orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH, red, 1.0f, 0,
			video::SExposedVideoData(), 0);
	m_pDriver->endScene();
	const SPixels lastMap = readTexture(m_pDriver, bench.getShaders()->getShadowMap(ESMAP_FAR_TCOLOR));
	ASSERT_FALSE(lastMap.empty());
	EXPECT_NE(lastMap.at(lastMap.width / 2, lastMap.height / 2), red)
		<< "the last map of the reload's pass was left bound as render target";
}

// The alpha-channel materials (the glass panes, the fences, the bushes) draw
// without a program in modes Off and Solid, with the maps still bound on the
// layers the programs read; the frames right after a quality change, which
// leaves fewer maps or none, must show them as they show once a top-mode
// frame has made every map again. In the garden, panes and bushes of one
// material follow each other in the transparent pass. The first case makes
// its changes before the bench has drawn any frame at all.
TEST_F(OpenGLTest, AQualityChangeRightAfterAReloadDrawsTheGlassAndTheFence)
{
	COrbelixShaderTest bench(m_pDevice);
	CBackBufferGrab* grab = CBackBufferGrab::addTo(m_pGui);
	const auto drawTwice = [&]()
	{
		EXPECT_TRUE(bench.run());
		grab->arm();
		EXPECT_TRUE(bench.run());
		return grab->getPixels();
	};

	// Each scene with nodes of it that the view shows; in the garden each is
	// the second of its material in the transparent pass.
	const struct SScene { const c8* item; const c8* nodes[2]; } Obstacles = { "four_obstacles", { "GlassPane", "Fence" } },
			Garden = { "glass_garden", { "Pane9", "Bush5" } };
	const struct
	{
		const SScene& scene;
		EShadowMode mode;
		EShadowQuality quality;
		bool modeAfterReload;
	} Cases[] = {
		{ Garden, ESM_OFF, ESQ_LOW, true },
		{ Obstacles, ESM_OFF, ESQ_POOR, false }, { Obstacles, ESM_SOLID, ESQ_LOW, false },
		{ Obstacles, ESM_SOLID, ESQ_POOR, false },
		{ Garden, ESM_OFF, ESQ_LOW, false }, { Garden, ESM_SOLID, ESQ_POOR, false },
		{ Garden, ESM_SOLID, ESQ_LOW, true },
	};
	for (const auto& step : Cases)
	{
		SCOPED_TRACE(std::string(step.scene.item) + (step.modeAfterReload ? ", mode after the reload, mode " : ", mode ")
				+ std::to_string(step.mode));
		if (!step.modeAfterReload)
		{
			chooseComboItem(m_pDevice, "rendershadows", step.mode);
			ASSERT_TRUE(bench.run());
		}
		loadListedScene(m_pDevice, step.scene.item);
		if (step.modeAfterReload)
			chooseComboItem(m_pDevice, "rendershadows", step.mode);
		chooseComboItem(m_pDevice, "shadowquality", step.quality);
		ASSERT_EQ(bench.getShaders()->getShadowMode(), step.mode);
		ASSERT_EQ(bench.getShaders()->getShadowQuality(), step.quality);
		const SPixels changed = drawTwice();

		// A top-mode frame makes every map, which the lower modes keep bound.
		chooseComboItem(m_pDevice, "rendershadows", ESM_TRANSPARENT_COLOR);
		ASSERT_TRUE(bench.run());
		chooseComboItem(m_pDevice, "rendershadows", step.mode);
		const SPixels settled = drawTwice();

		ASSERT_FALSE(changed.empty());
		ASSERT_FALSE(settled.empty());
		for (const c8* name : step.scene.nodes)
		{
			scene::ISceneNode* node = m_pSmgr->getSceneNodeFromName(name);
			ASSERT_NE(node, nullptr) << name;
			const core::position2di at = m_pSmgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
					node->getTransformedBoundingBox().getCenter(), bench.getCamera());
			EXPECT_TRUE(at.X >= PanelWidth && at.X < (s32)settled.width && at.Y >= 0 && at.Y < (s32)settled.height)
					<< name << " out of the view";
		}
		EXPECT_EQ(countDifferingPixels(changed, settled), 0u);
	}
}
