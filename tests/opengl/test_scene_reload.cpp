// A scene reload followed at once by other panel changes, before the next
// frame is drawn, as happens when a user's events pile up in one slow frame.
#include <gtest/gtest.h>

#include "COrbelixShaderTest.h"
#include "COrbelixShaders.h"
#include "OrbelixEngine.h"
#include "TestDevices.h"
#include "TestPanelInput.h"
#include "TestPixels.h"

using namespace irr;
using namespace orbelix::shaders;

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
