// Observes a stepped frame of the application and changes only what one
// quality figure needs: the light cameras fitted to a test camera moved a
// little (the main view itself stays), or shadow maps cleared to depth 0
// after the pass; then reads the main view back before the swap.
#ifndef ORBELIX_BENCH_C_FRAME_VARIANT_H
#define ORBELIX_BENCH_C_FRAME_VARIANT_H

#include <irrlicht.h>
#include <vector>

#include "COrbelixShaders.h"
#include "IFrameStepObserver.h"

namespace orbelix
{
namespace bench
{

//! A frame read back: top-down rows of RGB bytes.
struct SFrame
{
	irr::u32 width = 0;
	irr::u32 height = 0;
	std::vector<irr::u8> rgb;

	const irr::u8* at(irr::u32 x, irr::u32 y) const { return &rgb[(y * width + x) * 3]; }
	int sum(irr::u32 x, irr::u32 y) const { const irr::u8* p = at(x, y); return p[0] + p[1] + p[2]; }
};

//! How the light cameras' fit sees the test camera.
enum ECameraNudge
{
	ECN_NONE = 0,
	ECN_SIDEWAYS,  //!< moved along its right axis
	ECN_YAW,       //!< turned about the vertical
	ECN_FORWARD,   //!< moved along its view
	ECN_COUNT
};

class CFrameVariant : public IFrameStepObserver
{
public:
	CFrameVariant(irr::video::IVideoDriver* driver, shaders::COrbelixShaders* shaders,
			irr::scene::ICameraSceneNode* camera);

	//! The shadow pass fits the light cameras to the camera nudged by amount
	//! (world units, or radians for the yaw).
	void nudgeCamera(ECameraNudge nudge, double amount);
	//! After the shadow pass, the map is cleared to depth 0: all in shadow.
	void darkenMap(shaders::EShadowMap map);

	virtual void beginStep(EFrameStep step);
	virtual void endStep(EFrameStep step);

	const SFrame& getFrame() const { return m_cFrame; }

private:
	irr::video::IVideoDriver* m_pDriver;        // the device's
	shaders::COrbelixShaders* m_pShaders;       // the application's
	irr::scene::ICameraSceneNode* m_pCamera;    // the scene manager's
	ECameraNudge m_eNudge;
	double m_fAmount;
	std::vector<shaders::EShadowMap> m_aDarkMaps;
	irr::core::vector3df m_vPosition;
	irr::core::vector3df m_vTarget;
	SFrame m_cFrame;
};

} // end namespace bench
} // end namespace orbelix

#endif
