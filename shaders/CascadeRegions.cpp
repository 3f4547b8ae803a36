#include "CascadeRegions.h"

#include <cfloat>

#include "ShadowConstants.h"

using namespace irr;

namespace orbelix
{
namespace shaders
{

namespace
{
//! Bounds in the near light camera's clip space (x and y from -1 to 1
//! across the map, depth from 0 to 1); Open leaves a side unbounded.
const f32 Open = FLT_MAX;
//! The inner region's edge: where the near map's weight reaches 1.
const f32 Inner = 1.0f - 2.0f * NearBlendBand;
//! How far each region is shrunk (near, far) or grown (both) past its
//! edge: more than the rounding of a position interpolated across a
//! clipped triangle, so the near and far builds only see points where
//! they are exact, and the regions of both cover the seams. No two regions
//! merely touch: OpenGL cuts a triangle at a plane from the vertex outside
//! it, so two regions on either side of one plane would cut the same edge
//! from its two ends, and the rounding of the two cuts can leave a pixel
//! between them.
const f32 Overlap = 1e-3f;
const f32 Grown = 2.0f * Overlap;

struct SRegionBounds
{
	EShadowCascades cascades;
	f32 low[3];
	f32 high[3];
};

const SRegionBounds RegionBounds[] = {
	// Inside the near map's inner region and its depth range.
	{ ESC_NEAR, { -Inner + Overlap, -Inner + Overlap, Overlap }, { Inner - Overlap, Inner - Overlap, 1.0f - Overlap } },
	// Beyond each side of the near map.
	{ ESC_FAR, { 1.0f + Overlap, -Open, -Open }, { Open, Open, Open } },
	{ ESC_FAR, { -Open, -Open, -Open }, { -1.0f - Overlap, Open, Open } },
	{ ESC_FAR, { -1.0f - Grown, 1.0f + Overlap, -Open }, { 1.0f + Grown, Open, Open } },
	{ ESC_FAR, { -1.0f - Grown, -Open, -Open }, { 1.0f + Grown, -1.0f - Overlap, Open } },
	// The blend band as four strips, and the inner region beyond the depth range.
	{ ESC_BOTH, { Inner - Grown, -1.0f - Grown, -Open }, { 1.0f + Grown, 1.0f + Grown, Open } },
	{ ESC_BOTH, { -1.0f - Grown, -1.0f - Grown, -Open }, { -Inner + Grown, 1.0f + Grown, Open } },
	{ ESC_BOTH, { -Inner, Inner - Grown, -Open }, { Inner, 1.0f + Grown, Open } },
	{ ESC_BOTH, { -Inner, -1.0f - Grown, -Open }, { Inner, -Inner + Grown, Open } },
	{ ESC_BOTH, { -Inner, -Inner, -Open }, { Inner, Inner, Grown } },
	{ ESC_BOTH, { -Inner, -Inner, 1.0f - Grown }, { Inner, Inner, Open } },
};

//! The world plane where a x + b y + c z + d w of clip space is 0, kept
//! where it is positive: (a b c d) times the matrix.
core::plane3df toWorld(const core::matrix4& toClip, const f32 (&clipPlane)[4])
{
	f32 world[4];
	for (s32 j = 0; j < 4; ++j)
	{
		world[j] = 0.0f;
		for (s32 i = 0; i < 4; ++i)
			world[j] += clipPlane[i] * toClip[4 * j + i];
	}
	return core::plane3df(core::vector3df(world[0], world[1], world[2]), world[3]);
}
} // end anonymous namespace

void findCascadeRegions(const core::matrix4& nearToClip, std::vector<SCascadeRegion>& regions)
{
	regions.clear();
	for (const SRegionBounds& bounds : RegionBounds)
	{
		SCascadeRegion region;
		region.cascades = bounds.cascades;
		region.planeCount = 0;
		for (s32 axis = 0; axis < 3; ++axis)
		{
			// coordinate >= low: coordinate - low w >= 0; <= high: high w - coordinate >= 0.
			if (bounds.low[axis] != -Open)
			{
				f32 plane[4] = { 0.0f, 0.0f, 0.0f, -bounds.low[axis] };
				plane[axis] = 1.0f;
				region.planes[region.planeCount++] = toWorld(nearToClip, plane);
			}
			if (bounds.high[axis] != Open)
			{
				f32 plane[4] = { 0.0f, 0.0f, 0.0f, bounds.high[axis] };
				plane[axis] = -1.0f;
				region.planes[region.planeCount++] = toWorld(nearToClip, plane);
			}
		}
		regions.push_back(region);
	}
}

bool reachesRegion(const SCascadeRegion& region, const core::vector3df* corners)
{
	for (u32 p = 0; p < region.planeCount; ++p)
	{
		bool reaches = false;
		for (s32 i = 0; i < 8 && !reaches; ++i)
			reaches = region.planes[p].Normal.dotProduct(corners[i]) + region.planes[p].D >= 0.0f;
		if (!reaches)
			return false;
	}
	return true;
}

} // end namespace shaders
} // end namespace orbelix
