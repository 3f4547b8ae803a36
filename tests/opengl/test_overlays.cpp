// The overlays F2 and F3 switch on and off: the cascade that shades each
// pixel, and the texel density of the cascade in use, each with its legend.
#include <gtest/gtest.h>

#include <memory>

#include "CBackBufferGrab.h"
#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaderTestProbe.h"
#include "COrbelixShaders.h"
#include "OrbelixEngine.h"
#include "TestDevices.h"
#include "TestInput.h"
#include "TestPixels.h"

using namespace irr;
using namespace orbelix::shaders;

namespace
{
//! From its start camera: open track 60 units ahead, in the near map, and
//! 650 ahead, far beyond it.
const char* const LongTrack = "data/scenes/long_track.xml";
const core::vector3df NearGround(-22.06f, -40.0f, 68.65f);
const core::vector3df FarGround(-496.2f, -40.0f, 420.3f);
//! Left of the panel: the view alone.
const s32 PanelWidth = 250;

class OverlayTest : public OpenGLTest
{
protected:
	void SetUp() override
	{
		OpenGLTest::SetUp();
		m_pBench.reset(new COrbelixShaderTest(m_pDevice, &m_cClock));
		m_pGrab = CBackBufferGrab::addTo(m_pGui);
		COrbelixShaderTestProbe::reloadScene(*m_pBench, LongTrack);
		ASSERT_TRUE(m_pBench->run());
	}

	void TearDown() override
	{
		m_pBench.reset();
		OpenGLTest::TearDown();
	}

	SPixels frame()
	{
		m_pGrab->arm();
		EXPECT_TRUE(m_pBench->run());
		return m_pGrab->getPixels();
	}

	video::SColor colourAt(const SPixels& pixels, const core::vector3df& point)
	{
		orbelix::engine::updateMatrices(m_pBench->getCamera());
		const core::position2di p = m_pSmgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
				point, m_pBench->getCamera());
		EXPECT_TRUE(p.X >= PanelWidth && p.Y >= 0 && p.X < (s32)pixels.width && p.Y < (s32)pixels.height);
		return pixels.at(core::clamp(p.X, 0, (s32)pixels.width - 1), core::clamp(p.Y, 0, (s32)pixels.height - 1));
	}

	//! Pixels of the view (right of the panel) that differ.
	static u32 countChanged(const SPixels& a, const SPixels& b)
	{
		u32 changed = 0;
		for (u32 y = 0; y < a.height; ++y)
			for (u32 x = PanelWidth; x < a.width; ++x)
				changed += a.at(x, y) != b.at(x, y) ? 1 : 0;
		return changed;
	}

	CNoWaitClock m_cClock;
	std::unique_ptr<COrbelixShaderTest> m_pBench;
	CBackBufferGrab* m_pGrab = nullptr;
};

s32 greenOverOthers(const video::SColor& c)
{
	return (s32)c.getGreen() - (s32)std::max(c.getRed(), c.getBlue());
}

s32 blueOverOthers(const video::SColor& c)
{
	return (s32)c.getBlue() - (s32)std::max(c.getRed(), c.getGreen());
}
}

TEST_F(OverlayTest, F2TintsTheNearCascadeGreenAndTheFarOneBlueAndOffAgainRestoresThePicture)
{
	const SPixels before = frame();
	ASSERT_FALSE(before.empty());
	ASSERT_LT(greenOverOthers(colourAt(before, NearGround)), 20) << "the ground is grey without the overlay";

	postKeyStroke(m_pDevice, KEY_F2);
	const SPixels cascades = frame();
	EXPECT_EQ(m_pBench->getShaders()->getOverlay(), ESO_CASCADES);
	EXPECT_GT(greenOverOthers(colourAt(cascades, NearGround)), 40);
	EXPECT_GT(blueOverOthers(colourAt(cascades, FarGround)), 40);
	ASSERT_TRUE(m_pBench->getOverlayLegend(ESO_CASCADES));
	EXPECT_TRUE(m_pBench->getOverlayLegend(ESO_CASCADES)->isVisible());

	postKeyStroke(m_pDevice, KEY_F2);
	const SPixels after = frame();
	EXPECT_EQ(m_pBench->getShaders()->getOverlay(), ESO_NONE);
	EXPECT_FALSE(m_pBench->getOverlayLegend(ESO_CASCADES)->isVisible());
	EXPECT_EQ(countChanged(before, after), 0u);
}

TEST_F(OverlayTest, F3ColoursByTexelDensityWithItsLegendAndOffAgainRestoresThePicture)
{
	const SPixels before = frame();

	postKeyStroke(m_pDevice, KEY_F3);
	const SPixels density = frame();
	EXPECT_EQ(m_pBench->getShaders()->getOverlay(), ESO_TEXEL_DENSITY);
	EXPECT_TRUE(m_pBench->getOverlayLegend(ESO_TEXEL_DENSITY)->isVisible());
	EXPECT_FALSE(m_pBench->getOverlayLegend(ESO_CASCADES)->isVisible());
	// Far off, a pixel spans many texels of the far map: the ramp's blue
	// end; close by, few of the near map's.
	EXPECT_GT(blueOverOthers(colourAt(density, FarGround)), blueOverOthers(colourAt(density, NearGround)) + 40);
	EXPECT_GT(countChanged(before, density), 0u);

	// F2 replaces it; F2 again shows the picture.
	postKeyStroke(m_pDevice, KEY_F2);
	frame();
	EXPECT_EQ(m_pBench->getShaders()->getOverlay(), ESO_CASCADES);
	EXPECT_FALSE(m_pBench->getOverlayLegend(ESO_TEXEL_DENSITY)->isVisible());
	postKeyStroke(m_pDevice, KEY_F2);
	EXPECT_EQ(countChanged(before, frame()), 0u);
}
