// The parts of the light's view that one scene program build can shade on
// its own: the near map's inner region (near lookups only), what lies
// outside the near map (far lookups only) and the band between (both).
#ifndef ORBELIX_CASCADE_REGIONS_H
#define ORBELIX_CASCADE_REGIONS_H

#include <irrlicht.h>
#include <vector>

#include "COrbelixShaderCallback.h"

namespace orbelix
{
namespace shaders
{

//! Most clip planes a region needs (the inner region: four sides and the
//! two ends of the depth range).
const irr::u32 MaxRegionPlanes = 6;

//! A convex part of the world bounded by planes (a point belongs to it
//! where every plane's distance is 0 or more, as OpenGL clips), with the
//! cascades a program needs to shade any point in it.
struct SCascadeRegion
{
	EShadowCascades cascades;
	irr::u32 planeCount;
	irr::core::plane3df planes[MaxRegionPlanes];
};

//! Regions that together cover the whole world, each overlapping its
//! neighbours by a hair so no pixel falls between two of them: a pixel
//! drawn by two is drawn the same by both. nearToClip: the near light
//! camera's projection x view.
void findCascadeRegions(const irr::core::matrix4& nearToClip, std::vector<SCascadeRegion>& regions);

//! Whether any of a box's eight corners lies on the kept side of every
//! plane of the region (the box can reach into it).
bool reachesRegion(const SCascadeRegion& region, const irr::core::vector3df* corners);

} // end namespace shaders
} // end namespace orbelix

#endif
