/*
 * Steers one camera from input events, keeping pitch, yaw and a unit view direction beside the
 * camera's own state. animateNode supplies the camera, and button events set flags from which each
 * mouse move picks roll, look, move or pan. Moves of the position go through placeCamera, which
 * carries the target along so the view direction holds. Code that places the camera itself has to
 * call followCamera or setViewAngles afterwards, or the next drag works from stale angles.
 */
#include "CMyCameraAnimator.h"

#include <cmath>
#include <cstdio>

#include "OrbelixEngine.h"

using namespace irr;

namespace orbelix
{
namespace scenenodes
{

namespace
{
// Mouse look: degrees per pixel, and the pitch kept short of the poles.
const f32 LookDegreesPerPixel = 0.5f;
// At 90 degrees the view would be parallel to an upright up vector, and the cross product that
// gives the sideways axis would vanish.
const f32 PitchLimit = 80.0f;
// Roll: degrees per pixel; negative so that dragging right tilts the up
// vector towards the camera's right.
const f32 RollDegreesPerPixel = -0.15f;
// Wheel: world units per step along the view direction, and far-plane units
// per step.
const f32 DollyUnitsPerStep = 5.0f;
const f32 FarUnitsPerStep = 2.5f;

// Angles are in degrees: pitch 0 and yaw 0 look along +Z, yaw 90 along +X, and positive pitch
// looks up. followCamera does the inverse, so both must keep the same convention.
core::vector3df directionFromAngles(f32 pitch, f32 yaw)
{
	const f64 pitchRad = (static_cast<f64>(pitch) * core::PI64) / 180.0;
	const f64 yawRad = (static_cast<f64>(yaw) * core::PI64) / 180.0;
	core::vector3df direction(
			static_cast<f32>(std::sin(yawRad) * std::cos(pitchRad)),
			static_cast<f32>(std::sin(pitchRad)),
			static_cast<f32>(std::cos(yawRad) * std::cos(pitchRad)));
	return direction.normalize();
}
} // end anonymous namespace

CMyCameraAnimator::CMyCameraAnimator(IrrlichtDevice* device)
	: m_cMousePos(0, 0),
	  m_vDirection(0.0f, 0.0f, 0.0f),
	  m_pDevice(device),
	  m_bLeftButton(false),
	  m_bRightButton(false),
	  m_bMiddleButton(false),
	  m_bRoll(false),
	  m_fPitch(0.0f),
	  m_fYaw(0.0f),
	  m_pCamera(0),
	  m_bHomeSet(false),
	  m_vHomePosition(0.0f, 0.0f, 0.0f),
	  m_vHomeUp(0.0f, 1.0f, 0.0f),
	  m_fHomeFar(0.0f),
	  m_fHomePitch(0.0f),
	  m_fHomeYaw(0.0f)
{
}

void CMyCameraAnimator::animateNode(scene::ISceneNode* node, u32 /*timeMs*/)
{
	if (node && node->getType() == scene::ESNT_CAMERA)
		m_pCamera = static_cast<scene::ICameraSceneNode*>(node);
}

scene::ISceneNodeAnimator* CMyCameraAnimator::createClone(scene::ISceneNode* /*node*/, scene::ISceneManager* /*newManager*/)
{
	return 0;
}

bool CMyCameraAnimator::isEventReceiverEnabled() const
{
	// The engine's camera node hands events only to animators that answer true here.
	return true;
}

bool CMyCameraAnimator::OnEvent(const SEvent& event)
{
	// The handlers below use m_pCamera without checks of their own and rely on this one.
	if (!m_pCamera)
		return false;

	if (event.EventType == EET_KEY_INPUT_EVENT)
		onKey(event.KeyInput);
	else if (event.EventType == EET_MOUSE_INPUT_EVENT)
		onMouse(event.MouseInput);

	// Never absorbed: the GUI and other receivers still see every event.
	return false;
}

void CMyCameraAnimator::setViewAngles(f32 pitch, f32 yaw)
{
	m_fPitch = pitch;
	m_fYaw = yaw;
	// Without a camera only the angles are stored; m_vDirection keeps its old value.
	if (!m_pCamera)
		return;

	m_vDirection = directionFromAngles(m_fPitch, m_fYaw);
	m_pCamera->setTarget(m_pCamera->getPosition() + m_vDirection);

	// Start the next drag from where the cursor is now, so it does not jump.
	// A device without a cursor control leaves the last known position.
	gui::ICursorControl* cursor = m_pDevice ? m_pDevice->getCursorControl() : 0;
	if (cursor)
		m_cMousePos = orbelix::engine::getCursorPosition(cursor, true);
}

void CMyCameraAnimator::setHomeView()
{
	if (!m_pCamera)
		return;
	m_bHomeSet = true;
	m_vHomePosition = m_pCamera->getPosition();
	m_vHomeUp = m_pCamera->getUpVector();
	m_fHomeFar = m_pCamera->getFarValue();
	// The angles come from this object, not from the camera, so after an outside placement
	// followCamera has to run before this.
	m_fHomePitch = m_fPitch;
	m_fHomeYaw = m_fYaw;
}

void CMyCameraAnimator::followCamera()
{
	if (!m_pCamera)
		return;
	const core::vector3df toTarget = m_pCamera->getTarget() - m_pCamera->getPosition();
	const core::vector3d<f64> direction = core::vector3d<f64>(toTarget.X, toTarget.Y, toTarget.Z).normalize();
	// Rounding can leave Y just beyond 1, where asin gives no number, hence the clamp. An offset
	// of (1, 1, 0) gives pitch 45 and yaw 90. PitchLimit is not applied here; a steeper view stays
	// until the next look drag clamps it.
	m_fPitch = static_cast<f32>(std::asin(core::clamp(direction.Y, -1.0, 1.0)) * 180.0 / core::PI64);
	m_fYaw = static_cast<f32>(std::atan2(direction.X, direction.Z) * 180.0 / core::PI64);
	m_vDirection.set(static_cast<f32>(direction.X), static_cast<f32>(direction.Y), static_cast<f32>(direction.Z));

	gui::ICursorControl* cursor = m_pDevice ? m_pDevice->getCursorControl() : 0;
	if (cursor)
		m_cMousePos = orbelix::engine::getCursorPosition(cursor, true);
}

void CMyCameraAnimator::onKey(const SEvent::SKeyInput& key)
{
	if (key.Key == KEY_SPACE)
		m_bRoll = key.PressedDown;
	else if (key.Key == KEY_RETURN && key.PressedDown)
		m_pCamera->setUpVector(core::vector3df(0.0f, 1.0f, 0.0f));
	else if (key.Key == KEY_HOME && key.PressedDown)
		goHome();
}

void CMyCameraAnimator::onMouse(const SEvent::SMouseInput& mouse)
{
	switch (mouse.Event)
	{
	case EMIE_LMOUSE_PRESSED_DOWN: m_bLeftButton = true; break;
	case EMIE_LMOUSE_LEFT_UP: m_bLeftButton = false; break;
	case EMIE_RMOUSE_PRESSED_DOWN: m_bRightButton = true; break;
	case EMIE_RMOUSE_LEFT_UP: m_bRightButton = false; break;
	case EMIE_MMOUSE_PRESSED_DOWN: m_bMiddleButton = true; break;
	case EMIE_MMOUSE_LEFT_UP: m_bMiddleButton = false; break;
	case EMIE_MOUSE_MOVED: onMouseMoved(mouse.X, mouse.Y); break;
	case EMIE_MOUSE_WHEEL: onWheel(mouse.Wheel); break;
	default: break;
	}
}

void CMyCameraAnimator::onMouseMoved(s32 x, s32 y)
{
	const s32 dx = x - m_cMousePos.X;
	const s32 dy = y - m_cMousePos.Y;

	// One mode per move, in this order of precedence.
	if (m_bRoll)
		roll(dx);
	else if (m_bLeftButton)
		look(dx, dy);
	else if (m_bRightButton)
		move(dx, dy);
	else if (m_bMiddleButton)
		pan(dx, dy);

	// Stored even when no mode is active, so a drag begins with the distance from the last move
	// and not from the last drag.
	m_cMousePos.X = x;
	m_cMousePos.Y = y;
}

void CMyCameraAnimator::onWheel(f32 wheel)
{
	if (m_bRightButton)
	{
		const f32 farValue = m_pCamera->getFarValue() + wheel * FarUnitsPerStep;
		m_pCamera->setFarValue(farValue);
		std::printf("Far : %.2f\n", m_pCamera->getFarValue());
	}

	// With the left or the right button held the wheel does not dolly.
	if (!m_bLeftButton && !m_bRightButton)
		placeCamera(m_pCamera->getPosition() + m_vDirection * (wheel * DollyUnitsPerStep));
}

void CMyCameraAnimator::roll(s32 dx)
{
	const core::vector3df up = m_pCamera->getUpVector();
	// With the view along +Z and up +Y this is -X, the camera's left. Crossing it with the
	// direction again gives an up vector free of any part along the view, so the roll turns it
	// purely within the view plane.
	const core::vector3df left = m_vDirection.crossProduct(up);
	const core::vector3df upInViewPlane = left.crossProduct(m_vDirection);

	const f32 angle = static_cast<f32>(dx) * RollDegreesPerPixel * core::DEGTORAD;
	core::quaternion rotation;
	// Takes radians and a unit axis, which m_vDirection is once set. Dragging 100 pixels right
	// gives -15 degrees.
	rotation.fromAngleAxis(angle, m_vDirection);

	m_pCamera->setUpVector(rotation * upInViewPlane);
}

void CMyCameraAnimator::look(s32 dx, s32 dy)
{
	// Screen Y grows downwards, so dragging down lowers the pitch: 20 pixels make 10 degrees. Yaw
	// is not limited, since sine and cosine repeat every 360 degrees.
	m_fPitch = m_fPitch - static_cast<f32>(dy) * LookDegreesPerPixel;
	m_fYaw = m_fYaw + static_cast<f32>(dx) * LookDegreesPerPixel;

	if (m_fPitch > PitchLimit)
		m_fPitch = PitchLimit;
	if (m_fPitch < -PitchLimit)
		m_fPitch = -PitchLimit;

	m_vDirection = directionFromAngles(m_fPitch, m_fYaw);
	m_pCamera->setTarget(m_pCamera->getPosition() + m_vDirection);
}

void CMyCameraAnimator::move(s32 dx, s32 dy)
{
	const core::vector3df up = m_pCamera->getUpVector();
	const core::vector3df left = m_vDirection.crossProduct(up);
	const core::vector3df position = m_pCamera->getPosition();

	// One pixel is one world unit along the view: dragging up 10 pixels goes 10 units forward, and
	// dragging right goes right.
	placeCamera(position - m_vDirection * static_cast<f32>(dy) - left * static_cast<f32>(dx));
}

void CMyCameraAnimator::pan(s32 dx, s32 dy)
{
	const core::vector3df up = m_pCamera->getUpVector();
	const core::vector3df left = m_vDirection.crossProduct(up);
	// Direction cross left points down in the view, so dragging down lowers the camera while its
	// distance along the view stays the same.
	const core::vector3df down = m_vDirection.crossProduct(left);
	const core::vector3df position = m_pCamera->getPosition();

	placeCamera(position - left * static_cast<f32>(dx) + down * static_cast<f32>(dy));
}

void CMyCameraAnimator::goHome()
{
	if (!m_bHomeSet)
		return;
	// The angles go back too, so the next look drag turns from the home view.
	m_fPitch = m_fHomePitch;
	m_fYaw = m_fHomeYaw;
	// Must come before placeCamera, which aims the target along m_vDirection.
	m_vDirection = directionFromAngles(m_fPitch, m_fYaw);
	m_pCamera->setUpVector(m_vHomeUp);
	m_pCamera->setFarValue(m_fHomeFar);
	placeCamera(m_vHomePosition);
}

void CMyCameraAnimator::placeCamera(const core::vector3df& position)
{
	// An Irrlicht camera's target is a point of its own that setPosition leaves behind; without
	// moving it too, the view would swing towards the old target.
	m_pCamera->setPosition(position);
	m_pCamera->setTarget(position + m_vDirection);
}

} // end namespace scenenodes
} // end namespace orbelix
