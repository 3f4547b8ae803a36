// The test camera's mouse and keyboard control, driven as a person's input
// arrives: through the device, the GUI and the active camera to its animator.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CMyCameraAnimator.h"
#include "COrbelixShaderTest.h"
#include "TestDevices.h"
#include "TestInput.h"

using namespace irr;
using orbelix::scenenodes::CMyCameraAnimator;

namespace
{
const f32 SetUpPitch = -23.0f;
const f32 SetUpYaw = 308.5f;
// Where the cursor is when the view angles are set: the first drag starts here.
const s32 CursorX = 100;
const s32 CursorY = 100;
const f32 Tolerance = 1e-5f;

// Expected values are worked out in f64 and rounded to f32 once, at the end, so their own error
// stays far below Tolerance.
struct SVector
{
	f64 X, Y, Z;
};

SVector operator+(const SVector& a, const SVector& b) { return { a.X + b.X, a.Y + b.Y, a.Z + b.Z }; }
SVector operator*(const SVector& a, f64 s) { return { a.X * s, a.Y * s, a.Z * s }; }
f64 dot(const SVector& a, const SVector& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
SVector cross(const SVector& a, const SVector& b)
{
	// With up (0, 1, 0) and forward (0, 0, 1) this gives (1, 0, 0), so up cross forward is the
	// camera's right.
	return { a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X };
}
core::vector3df toF32(const SVector& v) { return core::vector3df((f32)v.X, (f32)v.Y, (f32)v.Z); }

// Unit view direction for pitch and yaw in degrees; yaw 0 looks along +Z, 90 along +X.
SVector viewDirection(f64 pitchDeg, f64 yawDeg)
{
	const f64 pitch = pitchDeg * core::PI64 / 180.0;
	const f64 yaw = yawDeg * core::PI64 / 180.0;
	// For pitch -23 and yaw 308.5 this is about (-0.720, -0.391, 0.573), the target that the first
	// test expects.
	return { std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch) };
}

// These constants are set at start-up from top to bottom, and the later ones use the earlier. One
// moved above what it uses could be built from zeros.
const SVector WorldUp = { 0.0, 1.0, 0.0 };
// The right and view-up vectors derived from this direction are not unit vectors: both have length
// cos(23°), about 0.92. The expected moves below scale them as they are, so a pan by 3 pixels to
// the right shifts the camera by about 2.76 units. Normalising them here would break those cases.
const SVector SetUpDirection = viewDirection(SetUpPitch, SetUpYaw);
// The camera's right in the engine's left-handed frame.
const SVector SetUpRight = cross(WorldUp, SetUpDirection);
// World up with its part along the view direction removed.
const SVector SetUpViewUp = WorldUp + SetUpDirection * -dot(WorldUp, SetUpDirection);

// The set-up view's up vector tilted about the view direction towards the
// camera's right (Rodrigues' rotation).
core::vector3df rolledRight(f64 degrees)
{
	const f64 angle = degrees * core::PI64 / 180.0;
	const SVector& d = SetUpDirection;
	const SVector& e = SetUpViewUp;
	// e is at right angles to d, so the last term is zero but for rounding. cross(e, d) points to
	// the right: with d = (0, 0, 1) and e = (0, 1, 0) it is (1, 0, 0). The length of e is kept.
	return toF32(e * std::cos(angle) + cross(e, d) * std::sin(angle) + d * (dot(d, e) * (1.0 - std::cos(angle))));
}

::testing::AssertionResult near(const core::vector3df& actual, const core::vector3df& expected)
{
	// A NaN compares false, so a broken vector ends in the failure below.
	if (std::fabs(actual.X - expected.X) <= Tolerance && std::fabs(actual.Y - expected.Y) <= Tolerance
			&& std::fabs(actual.Z - expected.Z) <= Tolerance)
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << "(" << actual.X << ", " << actual.Y << ", " << actual.Z
			<< ") is not (" << expected.X << ", " << expected.Y << ", " << expected.Z << ")";
}

//! setViewAngles, with the animator's mouse position at the known cursor.
void setViewAngles(IrrlichtDevice* device, CMyCameraAnimator* animator, f32 pitch, f32 yaw)
{
	animator->setViewAngles(pitch, yaw);
#ifdef _WIN32
	// There the null device's cursor is the desktop's own, which a test
	// cannot place (under Wine it stays where the X server has it): a move
	// with no button held puts the mouse position where the cases expect it.
	postMouseMove(device, CursorX, CursorY);
#else
	(void)device;
#endif
}

// A camera set up as the bench sets up its test camera, with a known cursor.
class CameraAnimatorTest : public NullDeviceTest
{
protected:
	virtual void SetUp()
	{
		NullDeviceTest::SetUp();
		m_pDevice->getCursorControl()->setPosition(CursorX, CursorY);
		// The last argument makes it the active camera, which is what brings posted input to its
		// animator.
		m_pCamera = m_pSmgr->addCameraSceneNode(0, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), -1, true);
		m_pAnimator = new CMyCameraAnimator(m_pDevice);
		m_pCamera->addAnimator(m_pAnimator);
		// This call tells the animator which camera it steers. Until then it ignores input, so it
		// comes before the angles and the home view.
		m_pAnimator->animateNode(m_pCamera, 0);
		setViewAngles(m_pDevice, m_pAnimator, SetUpPitch, SetUpYaw);
		// Taken after the angles are set: the Home key comes back to pitch -23 and yaw 308.5, not
		// to the view along +Z.
		m_pAnimator->setHomeView();
		m_pAnimator->drop(); // the camera holds it
		m_fSetUpFar = m_pCamera->getFarValue();
	}

	// A difference, so that a camera that has moved is judged by its direction alone.
	core::vector3df lookDirection() const { return m_pCamera->getTarget() - m_pCamera->getPosition(); }

	scene::ICameraSceneNode* m_pCamera = nullptr;
	CMyCameraAnimator* m_pAnimator = nullptr; // owned by m_pCamera
	f32 m_fSetUpFar = 0.0f;
};

TEST_F(CameraAnimatorTest, SetUpLooksAlongPitchAndYawFromTheOrigin)
{
	EXPECT_FLOAT_EQ(m_pCamera->getTarget().X, -0.7203946f);
	EXPECT_FLOAT_EQ(m_pCamera->getTarget().Y, -0.3907311f);
	EXPECT_FLOAT_EQ(m_pCamera->getTarget().Z, 0.5730277f);
	EXPECT_EQ(m_pCamera->getPosition(), core::vector3df(0, 0, 0));
	EXPECT_EQ(m_pCamera->getUpVector(), core::vector3df(0, 1, 0));
}

TEST_F(CameraAnimatorTest, IsAnEventReceivingAnimatorThatCannotBeCloned)
{
	EXPECT_TRUE(m_pAnimator->isEventReceiverEnabled());
	EXPECT_EQ(m_pAnimator->createClone(m_pCamera, m_pSmgr), nullptr);
	EXPECT_EQ(m_pAnimator->getType(), scene::ESNAT_UNKNOWN);
}

// Every event goes on to later receivers, including those the camera acted on.
TEST_F(CameraAnimatorTest, NeverAbsorbsAnEvent)
{
	// Slots 0 to 3 are mouse events, 4 to 6 keys, 7 and 8 neither. OnEvent is called directly
	// because its return value is what counts here.
	std::vector<SEvent> events(9);
	const EMOUSE_INPUT_EVENT mouse[] = { EMIE_LMOUSE_PRESSED_DOWN, EMIE_MOUSE_MOVED, EMIE_MOUSE_WHEEL, EMIE_LMOUSE_LEFT_UP };
	for (int i = 0; i < 4; ++i)
	{
		events[i].EventType = EET_MOUSE_INPUT_EVENT;
		events[i].MouseInput.Event = mouse[i];
		events[i].MouseInput.X = 120;
		events[i].MouseInput.Y = 90;
		events[i].MouseInput.Wheel = 1.0f;
	}
	const EKEY_CODE keys[] = { KEY_SPACE, KEY_RETURN, KEY_KEY_A };
	for (int i = 0; i < 3; ++i)
	{
		events[4 + i].EventType = EET_KEY_INPUT_EVENT;
		events[4 + i].KeyInput.Key = keys[i];
		events[4 + i].KeyInput.PressedDown = true;
	}
	events[7].EventType = EET_USER_EVENT;
	events[8].EventType = EET_LOG_TEXT_EVENT;

	for (size_t i = 0; i < events.size(); ++i)
		EXPECT_FALSE(m_pAnimator->OnEvent(events[i])) << "event " << i;
}

TEST_F(CameraAnimatorTest, IgnoresEventsUntilItKnowsItsCamera)
{
	// As the new active camera it gets the posted input in place of the fixture's.
	scene::ICameraSceneNode* camera = m_pSmgr->addCameraSceneNode(0, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), -1, true);
	CMyCameraAnimator* animator = new CMyCameraAnimator(m_pDevice);
	camera->addAnimator(animator);
	animator->drop();
	animator->animateNode(m_pSmgr->addEmptySceneNode(), 0); // not a camera

	postMouseButton(m_pDevice, ETMB_LEFT, true, 0, 0);
	postMouseMove(m_pDevice, 50, 60);
	postMouseWheel(m_pDevice, 1.0f, 50, 60);
	EXPECT_EQ(camera->getTarget(), core::vector3df(0, 0, 100));
	EXPECT_EQ(camera->getPosition(), core::vector3df(0, 0, 0));

	// The move above left no trace: this drag starts from (0, 0), at pitch and yaw 0.
	animator->animateNode(camera, 0);
	// The press at (10, 0) does not move the drag's start. From (0, 0) the move is 10 pixels, and
	// at half a degree each yaw becomes 5. Had the ignored move to (50, 60) been remembered, the
	// drag would count 40 pixels to the left and 60 up.
	postMouseButton(m_pDevice, ETMB_LEFT, true, 10, 0);
	postMouseMove(m_pDevice, 10, 0);
	EXPECT_TRUE(near(camera->getTarget(), toF32(viewDirection(0.0, 5.0))));
}

// Without a cursor to read, the view angles still turn the camera and the
// next drag starts from the last known mouse position.
TEST_F(CameraAnimatorTest, SetsViewAnglesWithoutACursorControl)
{
	scene::ICameraSceneNode* camera = m_pSmgr->addCameraSceneNode(0, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), -1, true);
	CMyCameraAnimator* animator = new CMyCameraAnimator(nullptr);
	camera->addAnimator(animator);
	animator->drop();
	animator->animateNode(camera, 0);
	animator->setViewAngles(SetUpPitch, SetUpYaw);
	EXPECT_TRUE(near(camera->getTarget(), toF32(SetUpDirection)));

	postMouseButton(m_pDevice, ETMB_LEFT, true, 10, 0);
	postMouseMove(m_pDevice, 10, 0);
	EXPECT_TRUE(near(camera->getTarget(), toF32(viewDirection(SetUpPitch, SetUpYaw + 5.0))));
}

// The bench's own camera, with the bench as the device's receiver.
TEST_F(NullDeviceTest, BenchCameraLooksAroundWithTheLeftButton)
{
	COrbelixShaderTest bench(m_pDevice);
	scene::ICameraSceneNode* camera = bench.getCamera();
	ASSERT_NE(camera, nullptr);
	EXPECT_TRUE(near(camera->getTarget() - camera->getPosition(), toF32(SetUpDirection)));

	// No button is held yet, so this only sets where the drag starts. The next move then counts
	// 920 - 900 = 20 pixels, or 10 degrees.
	postMouseMove(m_pDevice, 900, 600);
	postMouseButton(m_pDevice, ETMB_LEFT, true, 900, 600);
	postMouseMove(m_pDevice, 920, 600);
	EXPECT_TRUE(near(camera->getTarget() - camera->getPosition(), toF32(viewDirection(SetUpPitch, SetUpYaw + 10.0))));
}

// ---------------------------------------------------------------------------
// Input sequences and the camera they leave, starting from the set-up camera
// at the origin with the cursor at (CursorX, CursorY).

typedef void (*InputSequence)(IrrlichtDevice* device, CMyCameraAnimator* animator);

// A sequence and the state it must leave. Values that the input should not touch are stated too,
// so a side effect fails the case.
struct SCameraCase
{
	const char* name;
	InputSequence input;
	core::vector3df position;
	core::vector3df direction; // target - position
	core::vector3df up;
	f32 farChange;
	// The whole output of the sequence; an empty string means that nothing may be printed.
	const char* printed;
};

// Button and wheel events carry the set-up position even after a move, and this does not disturb a
// drag. In MoveWithoutButtonOnlySetsTheDragStart the press follows a move to (50, 70), and the
// drag to (52, 70) still counts 2 pixels, or 1 degree.
void press(IrrlichtDevice* device, ETestMouseButton button) { postMouseButton(device, button, true, CursorX, CursorY); }
void release(IrrlichtDevice* device, ETestMouseButton button) { postMouseButton(device, button, false, CursorX, CursorY); }
// A move by (dx, dy) from the cursor's set-up position.
void moveTo(IrrlichtDevice* device, s32 dx, s32 dy) { postMouseMove(device, CursorX + dx, CursorY + dy); }
void wheel(IrrlichtDevice* device, f32 steps) { postMouseWheel(device, steps, CursorX, CursorY); }

const core::vector3df Origin(0, 0, 0);
const core::vector3df Up(0, 1, 0);
const core::vector3df Forward = toF32(SetUpDirection);

// Look drags turn half a degree per pixel, right and up being positive: (10, -10) gives pitch -23
// + 5 = -18 and yaw 308.5 + 5 = 313.5. Pitch stops at 80 and -80, and the excess is forgotten: 79
// + 5 stops at 80, and 2 pixels back give 79, not 83. Yaw goes round: 200 pixels give 408.5, the
// same as 48.5, and -700 give -41.5, the same as 318.5.
std::vector<SCameraCase> cameraCases()
{
	// A roll turns 0.15 degrees per horizontal pixel, so 20 pixels give 3. Right and middle drags
	// move the camera by one length of the set-up vectors per pixel. A wheel step changes the far
	// value by 2.5 while the right button is held, with or without the left, and moves the camera
	// 5 units along the view with the middle button or Space. In a drag the left button goes
	// before the right, and the right before the middle.
	return {
		{ "LeftDragLooksUpAndRight",
			[](IrrlichtDevice* d, CMyCameraAnimator*) { press(d, ETMB_LEFT); moveTo(d, 10, -10); },
			Origin, toF32(viewDirection(-18.0, 313.5)), Up, 0.0f, "" },
		{ "PitchStopsAt80",
			[](IrrlichtDevice* d, CMyCameraAnimator* a) { setViewAngles(d, a, 79.0f, SetUpYaw); press(d, ETMB_LEFT); moveTo(d, 0, -10); },
			Origin, toF32(viewDirection(80.0, SetUpYaw)), Up, 0.0f, "" },
		{ "PitchStopsAtMinus80",
			[](IrrlichtDevice* d, CMyCameraAnimator* a) { setViewAngles(d, a, -79.0f, SetUpYaw); press(d, ETMB_LEFT); moveTo(d, 0, 10); },
			Origin, toF32(viewDirection(-80.0, SetUpYaw)), Up, 0.0f, "" },
		{ "StoppedPitchIsWhereTheNextDragStarts",
			[](IrrlichtDevice* d, CMyCameraAnimator* a) { setViewAngles(d, a, 79.0f, SetUpYaw); press(d, ETMB_LEFT); moveTo(d, 0, -10); moveTo(d, 0, -8); },
			Origin, toF32(viewDirection(79.0, SetUpYaw)), Up, 0.0f, "" },
		{ "YawPastAFullTurn",
			[](IrrlichtDevice* d, CMyCameraAnimator*) { press(d, ETMB_LEFT); moveTo(d, 200, 0); },
			Origin, toF32(viewDirection(SetUpPitch, 48.5)), Up, 0.0f, "" },
		{ "YawBelowZero",
			[](IrrlichtDevice* d, CMyCameraAnimator*) { press(d, ETMB_LEFT); moveTo(d, -700, 0); },
			Origin, toF32(viewDirection(SetUpPitch, 318.5)), Up, 0.0f, "" },
		{ "SpaceWithLeftButtonRollsInsteadOfLooking",
			[](IrrlichtDevice* d, CMyCameraAnimator*) { postKey(d, KEY_SPACE, true); press(d, ETMB_LEFT); moveTo(d, 20, 30); },
			Origin, Forward, rolledRight(3.0), 0.0f, "" },
		{ "SpaceReleasedEndsRoll",
			[](IrrlichtDevice* d, CMyCameraAnimator*) { postKeyStroke(d, KEY_SPACE); press(d, ETMB_LEFT); moveTo(d, 10, 0); },
			Origin, toF32(viewDirection(SetUpPitch, 313.5)), Up, 0.0f, "" },
		{ "RightDragMovesForwardAndRight",
			[](IrrlichtDevice* d, CMyCameraAnimator*) { press(d, ETMB_RIGHT); moveTo(d, 3, -4); },
			toF32(SetUpDirection * 4.0 + SetUpRight * 3.0), Forward, Up, 0.0f, "" },
		{ "LeftButtonWinsOverRight",
			[](IrrlichtDevice* d, CMyCameraAnimator*) { press(d, ETMB_RIGHT); press(d, ETMB_LEFT); moveTo(d, 10, -10); },
			Origin, toF32(viewDirection(-18.0, 313.5)), Up, 0.0f, "" },
		{ "MiddleDragPansRightAndDown",
			[](IrrlichtDevice* d, CMyCameraAnimator*) { press(d, ETMB_MIDDLE); moveTo(d, 3, 4); },
			toF32(SetUpRight * 3.0 + SetUpViewUp * -4.0), Forward, Up, 0.0f, "" },
		{ "RightButtonWinsOverMiddle",
			[](IrrlichtDevice* d, CMyCameraAnimator*) { press(d, ETMB_MIDDLE); press(d, ETMB_RIGHT); moveTo(d, 3, -4); },
			toF32(SetUpDirection * 4.0 + SetUpRight * 3.0), Forward, Up, 0.0f, "" },
		{ "ReleasedButtonStopsTheDrag",
			[](IrrlichtDevice* d, CMyCameraAnimator*) { press(d, ETMB_LEFT); release(d, ETMB_LEFT); moveTo(d, 50, 50); },
			Origin, Forward, Up, 0.0f, "" },
		{ "MoveWithoutButtonOnlySetsTheDragStart",
			[](IrrlichtDevice* d, CMyCameraAnimator*) { moveTo(d, 50, 70); press(d, ETMB_LEFT); moveTo(d, 52, 70); },
			Origin, toF32(viewDirection(SetUpPitch, 309.5)), Up, 0.0f, "" },
		{ "WheelWithRightButtonChangesOnlyTheFarValue",
			[](IrrlichtDevice* d, CMyCameraAnimator*) { press(d, ETMB_RIGHT); wheel(d, 1.0f); },
			Origin, Forward, Up, 2.5f, "Far : 3002.50\n" },
		{ "FarValueLinePerWheelStep",
			[](IrrlichtDevice* d, CMyCameraAnimator*) { press(d, ETMB_RIGHT); wheel(d, -1.0f); wheel(d, -3.0f); },
			Origin, Forward, Up, -10.0f, "Far : 2997.50\nFar : 2990.00\n" },
		{ "WheelWithLeftButtonDoesNothing",
			[](IrrlichtDevice* d, CMyCameraAnimator*) { press(d, ETMB_LEFT); wheel(d, 1.0f); },
			Origin, Forward, Up, 0.0f, "" },
		{ "WheelWithLeftAndRightButtonsChangesOnlyTheFarValue",
			[](IrrlichtDevice* d, CMyCameraAnimator*) { press(d, ETMB_LEFT); press(d, ETMB_RIGHT); wheel(d, -1.0f); },
			Origin, Forward, Up, -2.5f, "Far : 2997.50\n" },
		{ "WheelWithMiddleButtonDolliesBack",
			[](IrrlichtDevice* d, CMyCameraAnimator*) { press(d, ETMB_MIDDLE); wheel(d, -1.0f); },
			toF32(SetUpDirection * -5.0), Forward, Up, 0.0f, "" },
		{ "WheelWithSpaceDolliesForward",
			[](IrrlichtDevice* d, CMyCameraAnimator*) { postKey(d, KEY_SPACE, true); wheel(d, 2.0f); },
			toF32(SetUpDirection * 10.0), Forward, Up, 0.0f, "" },
		{ "ReturnResetsTheRolledUpVector",
			[](IrrlichtDevice* d, CMyCameraAnimator*) { postKey(d, KEY_SPACE, true); moveTo(d, 20, 0); postKey(d, KEY_RETURN, true); },
			Origin, Forward, Up, 0.0f, "" },
		{ "HomeUndoesMovesDragsRollAndFar",
			[](IrrlichtDevice* d, CMyCameraAnimator*) {
				// The far value goes up by 4 * 2.5 = 10, which prints 3010.00. It is the only line
				// expected, so neither the wheel without a button nor the return to the home view
				// may print one.
				press(d, ETMB_RIGHT); moveTo(d, 30, -40); wheel(d, 4.0f); release(d, ETMB_RIGHT);
				// Counted from the last move, to (30, -40): 30 pixels right and 60 down, so yaw
				// 323.5 and pitch -53.
				press(d, ETMB_LEFT); moveTo(d, 60, 20); release(d, ETMB_LEFT);
				press(d, ETMB_MIDDLE); moveTo(d, 70, 30); release(d, ETMB_MIDDLE);
				wheel(d, -3.0f);
				// Space alone is enough for a roll; no button is held here.
				postKey(d, KEY_SPACE, true); moveTo(d, 90, 30); postKey(d, KEY_SPACE, false);
				postKeyStroke(d, KEY_HOME); },
			Origin, Forward, Up, 0.0f, "Far : 3010.00\n" },
		{ "LookDragAfterHomeTurnsFromTheHomeView",
			[](IrrlichtDevice* d, CMyCameraAnimator*) {
				press(d, ETMB_LEFT); moveTo(d, 60, 20); release(d, ETMB_LEFT);
				postKeyStroke(d, KEY_HOME);
				// Home puts the angles back but not the mouse position, which is still (60, 20),
				// so this drag counts 10 pixels. Angles left at yaw 338.5 would make it end at
				// 343.5.
				press(d, ETMB_LEFT); moveTo(d, 70, 20); },
			Origin, toF32(viewDirection(SetUpPitch, SetUpYaw + 5.0)), Up, 0.0f, "" },
		{ "ReturnReleasedDoesNothing",
			[](IrrlichtDevice* d, CMyCameraAnimator*) { postKey(d, KEY_SPACE, true); postKey(d, KEY_RETURN, true); moveTo(d, 20, 0); postKey(d, KEY_RETURN, false); },
			Origin, Forward, rolledRight(3.0), 0.0f, "" },
	};
}

// gtest finds this by argument lookup and prints the name; without it a report would show the
// bytes of the struct.
void PrintTo(const SCameraCase& c, std::ostream* os)
{
	*os << c.name;
}

// gtest builds a new fixture for each case, so a sequence starts from an untouched camera.
class CameraInputTest : public CameraAnimatorTest, public ::testing::WithParamInterface<SCameraCase>
{
};

TEST_P(CameraInputTest, LeavesTheCameraAsExpected)
{
	const SCameraCase& c = GetParam();
	::testing::internal::CaptureStdout();
	c.input(m_pDevice, m_pAnimator);
	const std::string printed = ::testing::internal::GetCapturedStdout();

	EXPECT_TRUE(near(m_pCamera->getPosition(), c.position)) << "position";
	EXPECT_TRUE(near(lookDirection(), c.direction)) << "target - position";
	EXPECT_TRUE(near(m_pCamera->getUpVector(), c.up)) << "up vector";
	// Compared exactly: steps of 2.5 at a value near 3000 need no rounding in f32.
	EXPECT_EQ(m_pCamera->getFarValue(), m_fSetUpFar + c.farChange);
	EXPECT_EQ(printed, c.printed);
}

// gtest accepts only letters, digits and underscores here and wants each name once, which binds
// the names in the table.
INSTANTIATE_TEST_SUITE_P(Camera, CameraInputTest, ::testing::ValuesIn(cameraCases()),
		[](const ::testing::TestParamInfo<SCameraCase>& info) { return std::string(info.param.name); });

} // end anonymous namespace
