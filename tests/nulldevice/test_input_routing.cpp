// Input goes where the user points: after the panel was used, the wheel over
// the view and the camera's keys reach the camera, and a drag that began in
// the view ends wherever its button is released. All of it through the
// device's event path, with the bench as its receiver.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "COrbelixShaderTest.h"
#include "COrbelixShaders.h"
#include "TestDevices.h"
#include "TestPanelInput.h"

using namespace irr;

namespace
{
// A point of the 3D view, right of the panel.
const s32 ViewX = 900;
const s32 ViewY = 600;

struct SCameraState
{
	core::vector3df position;
	core::vector3df target;
	core::vector3df up;
	f32 farValue;
};

SCameraState cameraState(scene::ICameraSceneNode* camera)
{
	return { camera->getPosition(), camera->getTarget(), camera->getUpVector(), camera->getFarValue() };
}

::testing::AssertionResult sameState(const SCameraState& actual, const SCameraState& expected)
{
	const f32 tolerance = 1e-5f;
	if (actual.position.equals(expected.position, tolerance) && actual.target.equals(expected.target, tolerance)
			&& actual.up.equals(expected.up, tolerance) && actual.farValue == expected.farValue)
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << "the camera is not where it was";
}

gui::IGUIComboBox* combo(IrrlichtDevice* device, const c8* name)
{
	return panelElement<gui::IGUIComboBox>(device, name, gui::EGUIET_COMBO_BOX);
}

//! A point on the panel's strip right of the elements, over no element.
core::position2di stripPoint(IrrlichtDevice* device)
{
	const core::recti box = combo(device, "shadowquality")->getAbsolutePosition();
	return core::position2di(box.LowerRightCorner.X + 12, box.getCenter().Y);
}

void rollInView(IrrlichtDevice* device)
{
	postMouseMove(device, ViewX, ViewY);
	postKey(device, KEY_SPACE, true, L' ');
	postMouseMove(device, ViewX + 40, ViewY);
	postKey(device, KEY_SPACE, false, L' ');
}

void drag(IrrlichtDevice* device, ETestMouseButton button, s32 fromX, s32 fromY, s32 toX, s32 toY)
{
	postMouseMove(device, fromX, fromY);
	postMouseButton(device, button, true, fromX, fromY);
	postMouseMove(device, (fromX + toX) / 2, (fromY + toY) / 2);
	postMouseMove(device, toX, toY);
	postMouseButton(device, button, false, toX, toY);
}
}

// Three notches up from "Poor" would reach "HiMid" if the combo box still
// took the wheel; never the top quality.
TEST_F(NullDeviceTest, AfterAQualityChoiceTheWheelAndKeysLeaveTheQuality)
{
	COrbelixShaderTest bench(m_pDevice);
	const s32 poor = orbelix::shaders::ESQ_POOR;
	struct SCase
	{
		const c8* name;
		std::function<void(IrrlichtDevice*)> input;
		bool cameraMoves;
	};
	const SCase cases[] =
	{
		{ "wheel over the view", [](IrrlichtDevice* d) { for (int i = 0; i < 3; ++i) postMouseWheel(d, 1.0f, ViewX, ViewY); }, true },
		{ "wheel over the strip", [](IrrlichtDevice* d) {
			const core::position2di p = stripPoint(d);
			postMouseMove(d, p.X, p.Y);
			for (int i = 0; i < 3; ++i) postMouseWheel(d, 1.0f, p.X, p.Y); }, true },
		{ "arrow keys", [](IrrlichtDevice* d) { for (int i = 0; i < 3; ++i) postKeyStroke(d, KEY_UP); }, false },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		chooseComboItem(m_pDevice, "shadowquality", poor);
		ASSERT_EQ(bench.getShadowQuality(), poor);
		const core::vector3df before = bench.getCamera()->getPosition();

		c.input(m_pDevice);
		EXPECT_EQ(combo(m_pDevice, "shadowquality")->getSelected(), poor);
		EXPECT_EQ(bench.getShadowQuality(), poor);
		EXPECT_EQ(bench.getShaders()->getShadowQuality(), poor);
		EXPECT_EQ(bench.getCamera()->getPosition() != before, c.cameraMoves);
	}
}

// Space and Return used to click the button last clicked again.
TEST_F(NullDeviceTest, AfterAButtonClickSpaceAndReturnReachTheCamera)
{
	COrbelixShaderTest bench(m_pDevice);
	static const s32 CameraMark = 4711;
	struct SCase
	{
		const c8* button;
		std::function<bool(COrbelixShaderTest&)> clickedOnce;
	};
	const SCase cases[] =
	{
		// A reload would bring a new camera, without the mark.
		{ "load_scene", [](COrbelixShaderTest& b) { return b.getCamera()->getID() == CameraMark; } },
		{ "lockframerate", [](COrbelixShaderTest& b) { return !b.isFramerateLocked(); } },
		{ "view_rtt", [](COrbelixShaderTest& b) { return b.getShadowMapView()->isVisible(); } },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.button);
		clickButton(m_pDevice, c.button);
		bench.getCamera()->setID(CameraMark);

		rollInView(m_pDevice);
		EXPECT_FALSE(bench.getCamera()->getUpVector().equals(core::vector3df(0, 1, 0), 1e-3f)) << "rolled";
		postKeyStroke(m_pDevice, KEY_RETURN);
		EXPECT_EQ(bench.getCamera()->getUpVector(), core::vector3df(0, 1, 0)) << "up vector reset";
		EXPECT_TRUE(c.clickedOnce(bench));

		// Back as it was for the next case.
		if (c.button != std::string("load_scene"))
			clickButton(m_pDevice, c.button);
	}
}

TEST_F(NullDeviceTest, ViewDragReleasedOverThePanelEndsAndOpensNothing)
{
	COrbelixShaderTest bench(m_pDevice);
	struct STarget
	{
		const c8* name;
		gui::EGUI_ELEMENT_TYPE type;
	};
	const STarget targets[] = { { "lockframerate", gui::EGUIET_BUTTON }, { "shadowquality", gui::EGUIET_COMBO_BOX } };
	for (const STarget& target : targets)
	{
		for (ETestMouseButton button : { ETMB_LEFT, ETMB_RIGHT })
		{
			SCOPED_TRACE(std::string(target.name) + (button == ETMB_LEFT ? " look" : " move"));
			const core::position2di over = panelElement<gui::IGUIElement>(m_pDevice, target.name, target.type)
					->getAbsolutePosition().getCenter();
			drag(m_pDevice, button, ViewX, ViewY, over.X, over.Y);

			const SCameraState released = cameraState(bench.getCamera());
			postMouseMove(m_pDevice, over.X + 5, over.Y + 3);
			postMouseMove(m_pDevice, ViewX, ViewY);
			EXPECT_TRUE(sameState(cameraState(bench.getCamera()), released)) << "plain moves after the release";

			EXPECT_TRUE(bench.isFramerateLocked()) << "the button was not clicked";
			EXPECT_EQ(bench.getShadowQuality(), orbelix::shaders::ESQ_LOMID);
			gui::IGUIElement* focus = m_pGui->getFocus();
			EXPECT_FALSE(focus && focus->getType() == gui::EGUIET_LIST_BOX) << "no list opened";
		}
	}
}

TEST_F(NullDeviceTest, HomeKeyPutsTheCameraBackWhereTheSceneLoadPutIt)
{
	COrbelixShaderTest bench(m_pDevice);
	scene::ICameraSceneNode* camera = bench.getCamera();
	const SCameraState start = cameraState(camera);

	drag(m_pDevice, ETMB_RIGHT, ViewX, ViewY, ViewX + 30, ViewY - 50);
	drag(m_pDevice, ETMB_LEFT, ViewX, ViewY, ViewX - 60, ViewY + 20);
	drag(m_pDevice, ETMB_MIDDLE, ViewX, ViewY, ViewX + 10, ViewY + 10);
	postMouseWheel(m_pDevice, 2.0f, ViewX, ViewY);
	rollInView(m_pDevice);
	testing::internal::CaptureStdout();
	postMouseButton(m_pDevice, ETMB_RIGHT, true, ViewX, ViewY);
	postMouseWheel(m_pDevice, -4.0f, ViewX, ViewY);
	postMouseButton(m_pDevice, ETMB_RIGHT, false, ViewX, ViewY);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "Far : 2990.00\n");
	ASSERT_FALSE(sameState(cameraState(camera), start));

	// A preview combo box with the focus (opened and closed without a
	// choice): Home must not choose its first item.
	chooseComboItem(m_pDevice, "shadowmap", 3);
	clickElement(m_pDevice, combo(m_pDevice, "shadowmap"));
	clickElement(m_pDevice, combo(m_pDevice, "shadowmap"));
	ASSERT_EQ(m_pGui->getFocus(), combo(m_pDevice, "shadowmap"));

	postKeyStroke(m_pDevice, KEY_HOME);
	EXPECT_TRUE(sameState(cameraState(camera), start));
	EXPECT_EQ(combo(m_pDevice, "shadowmap")->getSelected(), 3);
}

// Typing in the light direction box keeps its keys: Space, Home and Return.
TEST_F(NullDeviceTest, KeysTypedIntoTheDirectionBoxStayThere)
{
	COrbelixShaderTest bench(m_pDevice);
	scene::ICameraSceneNode* camera = bench.getCamera();
	const SCameraState start = cameraState(camera);
	drag(m_pDevice, ETMB_RIGHT, ViewX, ViewY, ViewX + 30, ViewY - 50);
	rollInView(m_pDevice);
	const SCameraState moved = cameraState(camera);

	replaceEditText(m_pDevice, "editDirection", L"1 2");
	postKeyStroke(m_pDevice, KEY_HOME);
	postText(m_pDevice, L"0,");
	postKeyStroke(m_pDevice, KEY_RETURN);
	EXPECT_EQ(core::stringc(panelElement<gui::IGUIElement>(m_pDevice, "editDirection", gui::EGUIET_EDIT_BOX)->getText()),
			core::stringc("0,1 2"));
	EXPECT_TRUE(sameState(cameraState(camera), moved));
	EXPECT_FALSE(sameState(moved, start));
}
