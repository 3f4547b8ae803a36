// The scene is lit from the direction in the panel's edit box in every shadow
// mode, Off included, from the frame after it is set or a scene is loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "CBackBufferGrab.h"
#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaderTestProbe.h"
#include "COrbelixShaders.h"
#include "OrbelixEngine.h"
#include "TestDevices.h"
#include "TestPanelInput.h"

using namespace irr;
using namespace orbelix::shaders;

namespace
{
const char* const BoxOverGround = "fixtures/malformed/box_over_ground.xml";
const core::vector3df ViewerPosition(0, 100, -100);
const core::vector3df ViewerTarget(0, 0, 0);
//! Open ground, away from the box and its shadow.
const core::vector3df OpenGround(60, 0, 0);
const s32 PatchRadius = 4;

//! The scene programs' lighting of an upward face: ambient plus the diffuse
//! share of the light's height.
const f32 Ambient = 0.35f;
f32 upwardFaceShare(const core::vector3df& light)
{
	return Ambient + (1.0f - Ambient) * std::max(0.0f, core::vector3df(light).normalize().Y);
}
//! Brightness matches the expected share of the overhead brightness this closely.
const f32 ShareTolerance = 0.04f;

class LightDirectionTest : public OpenGLTest
{
protected:
	void SetUp() override
	{
		OpenGLTest::SetUp();
		m_pBench.reset(new COrbelixShaderTest(m_pDevice, &m_cClock));
		m_pGrab = CBackBufferGrab::addTo(m_pGui);
		loadScene();
	}

	void TearDown() override
	{
		m_pBench.reset();
		OpenGLTest::TearDown();
	}

	void loadScene()
	{
		COrbelixShaderTestProbe::reloadScene(*m_pBench, BoxOverGround);
		scene::ICameraSceneNode* camera = m_pBench->getCamera();
		camera->setPosition(ViewerPosition);
		camera->setTarget(ViewerTarget);
		camera->updateAbsolutePosition();
	}

	void setLight(const wchar_t* text)
	{
		replaceEditText(m_pDevice, "editDirection", text);
		clickButton(m_pDevice, "btnDirection");
	}

	//! Draws one frame and returns the brightness of the open ground.
	f32 groundBrightness()
	{
		m_pGrab->arm();
		EXPECT_TRUE(m_pBench->run());
		orbelix::engine::updateMatrices(m_pBench->getCamera());
		const core::position2di p = m_pSmgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
				OpenGround, m_pBench->getCamera());
		return m_pGrab->getPixels().meanLuminance(
				core::recti(p.X - PatchRadius, p.Y - PatchRadius, p.X + PatchRadius + 1, p.Y + PatchRadius + 1));
	}

	CNoWaitClock m_cClock;
	std::unique_ptr<COrbelixShaderTest> m_pBench;
	CBackBufferGrab* m_pGrab = nullptr;
};
}

TEST_F(LightDirectionTest, InModeOffTheGroundFollowsTheLightSet)
{
	ASSERT_TRUE(m_pBench->run()); // lit once from the default direction, with maps
	chooseComboItem(m_pDevice, "rendershadows", ESM_OFF);
	setLight(L"0, 1, 0");
	const f32 overhead = groundBrightness();
	ASSERT_GT(overhead, 100.0f);

	struct SCase
	{
		const wchar_t* text;
		core::vector3df light;
	};
	const SCase cases[] = {
		{ L"1, 1, 0", core::vector3df(1, 1, 0) },
		{ L"1, 0.2, 0", core::vector3df(1, 0.2f, 0) },
		{ L"0, 1, 0", core::vector3df(0, 1, 0) },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(core::stringc(c.text).c_str());
		setLight(c.text);
		EXPECT_NEAR(groundBrightness() / overhead, upwardFaceShare(c.light), ShareTolerance);

		// The light views look along it too.
		scene::ICameraSceneNode* near = m_pBench->getShaders()->getLightCameraNear();
		const core::vector3df towardsLight = (near->getAbsolutePosition() - near->getTarget()).normalize();
		EXPECT_TRUE(towardsLight.equals(core::vector3df(c.light).normalize(), 1e-4f));
	}
}

TEST_F(LightDirectionTest, AfterAReloadInModeOffTheGroundIsLitFromTheLightSet)
{
	chooseComboItem(m_pDevice, "rendershadows", ESM_OFF);
	setLight(L"0, 1, 0");
	const f32 overhead = groundBrightness();

	// A low light, far from the light cameras' default pose.
	setLight(L"1, 0.2, 0");
	loadScene();
	EXPECT_NEAR(groundBrightness() / overhead, upwardFaceShare(core::vector3df(1, 0.2f, 0)), ShareTolerance);
}
