#include "CMyCameraAnimator.h"
// placeholder until implemented
using namespace irr;
namespace orbelix { namespace scenenodes {
CMyCameraAnimator::CMyCameraAnimator(IrrlichtDevice* device) : m_pDevice(device), m_bLeftButton(false), m_bRightButton(false), m_bMiddleButton(false), m_bRoll(false), m_fPitch(0), m_fYaw(0), m_pCamera(0) {}
void CMyCameraAnimator::animateNode(scene::ISceneNode*, u32) {}
scene::ISceneNodeAnimator* CMyCameraAnimator::createClone(scene::ISceneNode*, scene::ISceneManager*) { return 0; }
bool CMyCameraAnimator::isEventReceiverEnabled() const { return true; }
bool CMyCameraAnimator::OnEvent(const SEvent&) { return false; }
void CMyCameraAnimator::setViewAngles(f32, f32) {}
}}
