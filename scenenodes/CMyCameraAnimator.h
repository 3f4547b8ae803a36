// Turns mouse and keyboard input into moves of the test camera.
#ifndef ORBELIX_C_MY_CAMERA_ANIMATOR_H
#define ORBELIX_C_MY_CAMERA_ANIMATOR_H

#include <irrlicht.h>

namespace orbelix
{
namespace scenenodes
{

//! Mouse and keyboard control of one camera: look (left button), move (right
//! button), pan (middle button), roll (Space held), up vector reset (Return),
//! dolly (wheel), far distance (right button and wheel) and back to the home
//! view (Home). Camera changes are made per event, not per frame; no event is
//! ever absorbed.
class CMyCameraAnimator : public irr::scene::ISceneNodeAnimator
{
public:
	//! device: used for its cursor control only; not grabbed.
	CMyCameraAnimator(irr::IrrlichtDevice* device);

	//! A camera node passed here becomes the camera driven; other nodes are ignored.
	virtual void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs);
	//! Not clonable: always null.
	virtual irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node, irr::scene::ISceneManager* newManager = 0);
	virtual bool isEventReceiverEnabled() const;
	//! Ignores every event until a camera is known; always returns false.
	virtual bool OnEvent(const irr::SEvent& event);

	//! Pitch and yaw in degrees, stored as given. With a camera, turns it to
	//! look that way and takes the cursor position as the start of the next drag.
	void setViewAngles(irr::f32 pitch, irr::f32 yaw);

	//! The camera's position, up vector and far value and the view angles,
	//! as they are now, become the view the Home key goes back to. Before
	//! the animator knows its camera this does nothing, and neither does Home.
	void setHomeView();

	//! The camera was placed from outside (a recalled view): the view
	//! angles follow the direction to its target, so the next drag turns
	//! and moves from there. The camera itself is left as it is.
	void followCamera();

private:
	void onKey(const irr::SEvent::SKeyInput& key);
	void onMouse(const irr::SEvent::SMouseInput& mouse);
	void onMouseMoved(irr::s32 x, irr::s32 y);
	void onWheel(irr::f32 wheel);
	void roll(irr::s32 dx);
	void look(irr::s32 dx, irr::s32 dy);
	void move(irr::s32 dx, irr::s32 dy);
	void pan(irr::s32 dx, irr::s32 dy);
	void goHome();
	//! Puts the camera there, looking along m_vDirection.
	void placeCamera(const irr::core::vector3df& position);

	irr::core::position2di m_cMousePos;
	irr::core::vector3df m_vDirection;
	irr::IrrlichtDevice* m_pDevice; // not owned
	bool m_bLeftButton;
	bool m_bRightButton;
	bool m_bMiddleButton;
	bool m_bRoll;
	irr::f32 m_fPitch;
	irr::f32 m_fYaw;
	irr::scene::ICameraSceneNode* m_pCamera; // not owned; the camera owns this animator

	// The view Home goes back to (setHomeView).
	bool m_bHomeSet;
	irr::core::vector3df m_vHomePosition;
	irr::core::vector3df m_vHomeUp;
	irr::f32 m_fHomeFar;
	irr::f32 m_fHomePitch;
	irr::f32 m_fHomeYaw;
};

} // end namespace scenenodes
} // end namespace orbelix

#endif
