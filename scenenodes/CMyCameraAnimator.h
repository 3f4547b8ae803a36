// Turns mouse and keyboard input into moves of the test camera.
#ifndef ORBELIX_C_MY_CAMERA_ANIMATOR_H
#define ORBELIX_C_MY_CAMERA_ANIMATOR_H

#include <irrlicht.h>

namespace orbelix
{
namespace scenenodes
{

class CMyCameraAnimator : public irr::scene::ISceneNodeAnimator
{
public:
	//! device: used for its cursor control only; not grabbed.
	CMyCameraAnimator(irr::IrrlichtDevice* device);

	virtual void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs);
	virtual irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node, irr::scene::ISceneManager* newManager = 0);
	virtual bool isEventReceiverEnabled() const;
	virtual bool OnEvent(const irr::SEvent& event);

	//! Pitch and yaw in degrees.
	void setViewAngles(irr::f32 pitch, irr::f32 yaw);

private:
	irr::core::position2di m_cMousePos;
	irr::core::vector3df m_vDirection;
	irr::IrrlichtDevice* m_pDevice;
	bool m_bLeftButton;
	bool m_bRightButton;
	bool m_bMiddleButton;
	bool m_bRoll;
	irr::f32 m_fPitch;
	irr::f32 m_fYaw;
	irr::scene::ICameraSceneNode* m_pCamera;
};

} // end namespace scenenodes
} // end namespace orbelix

#endif
