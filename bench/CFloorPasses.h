// The floors a frame is measured against: the cheapest correct version of
// each shadow-map pass, drawn with the application's own casters, light
// cameras and map side into a render target of the benchmark's.
//
//   clear:               a clear of the map, colour and depth or depth alone
//   depth-only fill:     a depth clear, then the map's casters with colour
//                        writes off and the fixed-function program (texture
//                        lookup and alpha test only for cut-out casters)
//   packed-colour fill:  a colour and depth clear of the region the
//                        casters cover (the whole map where the shadow pass
//                        would clear it whole), then the casters writing one
//                        colour per pixel: what a map that has to hold colour
//                        (or depth packed into colour) must write
//
// The casters of a map are the registered materials of its kind: opaque
// ones for the solid maps, alpha-channel ones (with cut-outs) for the
// transparent and transparent-colour maps.
#ifndef ORBELIX_BENCH_C_FLOOR_PASSES_H
#define ORBELIX_BENCH_C_FLOOR_PASSES_H

#include <irrlicht.h>

#include "COrbelixShaders.h"

namespace orbelix
{
namespace bench
{

enum ECasterKind
{
	ECK_OPAQUE = 0,     //!< drawn into the solid maps
	ECK_ALPHA_CHANNEL   //!< drawn into the transparent and transparent-colour maps
};

class CFloorPasses
{
public:
	//! shaders: the application's shader manager, read for its registry.
	CFloorPasses(irr::video::IVideoDriver* driver, const shaders::COrbelixShaders* shaders);
	//! Removes the render target.
	~CFloorPasses();

	//! (Re)creates the render target with this side; false if the driver refuses.
	bool setSide(irr::u32 side);

	void clear(bool colour);
	//! A colour and depth clear of that region alone (scissored), in the
	//! target's pixels with rows from the bottom.
	void clearRegion(const irr::core::recti& region);
	void fillDepthOnly(irr::scene::ICameraSceneNode* lightCamera, ECasterKind kind);
	//! region: what the casters cover in the map, as the shadow pass marked it.
	void fillPackedColour(irr::scene::ICameraSceneNode* lightCamera, ECasterKind kind, const irr::core::recti& region);
	//! Back to the frame buffer, as the shadow pass ends.
	void endPasses();

	//! Registered materials of a kind (for the tables).
	irr::u32 countCasters(ECasterKind kind) const;

private:
	CFloorPasses(const CFloorPasses&);
	CFloorPasses& operator=(const CFloorPasses&);

	void drawCasters(irr::scene::ICameraSceneNode* lightCamera, ECasterKind kind, bool colourWrites);
	//! The engine does not switch colour writes back on for a clear; a draw
	//! that covers no pixel brings the engine and the context back in step.
	void restoreColourWrites();
	void removeTarget();

	irr::video::IVideoDriver* m_pDriver;             // the device's
	const shaders::COrbelixShaders* m_pShaders;      // the application's
	irr::video::ITexture* m_pTarget;                 // the driver's; we remove it
};

} // end namespace bench
} // end namespace orbelix

#endif
