// The peer a user of this engine would pick instead of shadow maps: the
// engine's own stencil shadow volumes on the same scene, seen from the same
// camera, lit from the same direction, drawn by a scene manager of its own
// on the application's device, so both draw into the same window.
#ifndef ORBELIX_BENCH_C_STENCIL_PEER_H
#define ORBELIX_BENCH_C_STENCIL_PEER_H

#include <irrlicht.h>
#include <string>
#include <vector>

namespace orbelix
{
namespace bench
{

//! The pose and lens of a camera, copied from the test application.
struct SCameraPose
{
	irr::core::vector3df position;
	irr::core::vector3df target;
	irr::core::vector3df up;
	irr::f32 fov;
	irr::f32 nearValue;
	irr::f32 farValue;
};

class CStencilPeer
{
public:
	CStencilPeer();
	//! Drops its scene manager, and with it its whole scene.
	~CStencilPeer();

	//! On the device (which needs a stencil buffer for the volumes): makes a
	//! scene manager of its own, loads the scene, adds the camera and a light
	//! from lightDirection (from the scene towards the light) and, with
	//! withVolumes, gives every mesh node that the test application would
	//! shadow a shadow volume. False without a scene manager.
	bool open(irr::IrrlichtDevice* device, const irr::io::path& scene,
			const SCameraPose& pose, const irr::core::vector3df& lightDirection, bool withVolumes);

	irr::u32 getShadowVolumeCount() const { return (irr::u32)m_aVolumes.size(); }
	//! How the volumes are set up, one line starting "peer:".
	std::string describe() const;

	//! One frame: events, the scene with its shadow volumes, swap. With a
	//! screenshot path the back buffer is written there before the swap.
	//! False once the device has stopped.
	bool renderFrame(const irr::io::path& screenshotPath = irr::io::path());

private:
	CStencilPeer(const CStencilPeer&);
	CStencilPeer& operator=(const CStencilPeer&);

	//! The shown mesh nodes the test application would shadow.
	void findCasters(irr::scene::ISceneNode* node, std::vector<irr::scene::IMeshSceneNode*>& casters) const;
	//! Each caster's volume as a user of the engine tunes it: z-pass where the
	//! camera stands outside it, and extruded just past the scene below it.
	void addShadowVolumes(const SCameraPose& pose, const irr::core::vector3df& towardsLight);
	void addCamera(const SCameraPose& pose);
	void addLight(const SCameraPose& pose, const irr::core::vector3df& lightDirection);

	irr::IrrlichtDevice* m_pDevice;     // the caller's
	irr::scene::ISceneManager* m_pSmgr; // owned: created in open, dropped in the destructor
	std::vector<irr::scene::IShadowVolumeSceneNode*> m_aVolumes; // owned by their mesh nodes
	irr::u32 m_uZFailVolumes;
	irr::f32 m_fShortestExtrusion;
	irr::f32 m_fLongestExtrusion;
};

} // end namespace bench
} // end namespace orbelix

#endif
