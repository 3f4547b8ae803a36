#include <gtest/gtest.h>
#include <vector>

#include "CascadeRegions.h"
#include "ShadowConstants.h"

using namespace irr;
using namespace orbelix::shaders;

namespace
{
//! A light camera as the shadow pass places one: orthographic, looking down
//! and slanted, its map 300 units across.
core::matrix4 makeNearToClip()
{
	core::matrix4 projection;
	projection.buildProjectionMatrixOrthoLH(300.0f, 300.0f, LightNearPlane, LightFarPlane);
	core::matrix4 view;
	view.buildCameraLookAtMatrixLH(core::vector3df(600, 800, 300), core::vector3df(0, 0, 100), core::vector3df(0, 0, 1));
	return projection * view;
}

//! The world point at a place of the light camera's clip space.
core::vector3df toWorld(const core::matrix4& toClip, f32 x, f32 y, f32 z)
{
	core::matrix4 fromClip;
	toClip.getInverse(fromClip);
	f32 point[4] = { x, y, z, 1.0f };
	fromClip.multiplyWith1x4Matrix(point);
	return core::vector3df(point[0], point[1], point[2]) / point[3];
}

//! Whether every plane of the region keeps the point by at least margin
//! (a plane's value is the distance in the light camera's clip space).
bool keeps(const SCascadeRegion& region, const core::vector3df& point, f32 margin = 0.0f)
{
	for (u32 p = 0; p < region.planeCount; ++p)
	{
		if (region.planes[p].Normal.dotProduct(point) + region.planes[p].D < margin)
			return false;
	}
	return true;
}

//! Less than the regions' overlap, more than rounding: a point lying this
//! far inside some region is drawn by it, wherever rounding puts a
//! clipped triangle's edge.
const f32 SeamMargin = 2e-4f;

//! The near map's weight at a place, as the scene programs take it: 1 in
//! the inner region, 0 outside the map or its depth range.
f32 nearWeight(f32 x, f32 y, f32 z)
{
	if (z < 0.0f || z > 1.0f)
		return 0.0f;
	const f32 u = x * 0.5f + 0.5f;
	const f32 v = y * 0.5f + 0.5f;
	return core::clamp(core::min_(core::min_(u, 1.0f - u), core::min_(v, 1.0f - v)) / NearBlendBand, 0.0f, 1.0f);
}
} // end anonymous namespace

TEST(CascadeRegionsTest, EveryPointLiesInARegionWhoseCascadesShadeIt)
{
	// Across and beyond the map, on and around every edge the regions meet
	// at (the inner region's at 0.8, the map's at 1, the depth range's ends):
	// each point lies well inside some region, so no seam between two
	// regions can drop a pixel; the near region holds only points of near
	// weight 1 and a far region only points of near weight 0; a point well
	// inside the inner region lies in the near region, so the split pays
	// off there.
	const core::matrix4 toClip = makeNearToClip();
	std::vector<SCascadeRegion> regions;
	findCascadeRegions(toClip, regions);

	std::vector<f32> across;
	for (f32 x = -1.5f; x <= 1.5f; x += 0.05f)
		across.push_back(x);
	for (f32 edge : { -1.0f, -0.8f, 0.8f, 1.0f })
		for (f32 offset = -3e-3f; offset <= 3e-3f; offset += 2.5e-4f)
			across.push_back(edge + offset);
	std::vector<f32> depths = { -0.3f, 0.5f, 1.3f };
	for (f32 end : { 0.0f, 1.0f })
		for (f32 offset = -3e-3f; offset <= 3e-3f; offset += 2.5e-4f)
			depths.push_back(end + offset);

	int outside = 0;
	int wrong = 0;
	int missedNear = 0;
	for (f32 x : across)
		for (f32 y : across)
			for (f32 z : depths)
			{
				const core::vector3df point = toWorld(toClip, x, y, z);
				const f32 weight = nearWeight(x, y, z);
				bool inAny = false;
				bool inNear = false;
				for (const SCascadeRegion& region : regions)
				{
					if (!keeps(region, point))
						continue;
					inAny = inAny || keeps(region, point, SeamMargin);
					inNear = inNear || region.cascades == ESC_NEAR;
					if ((region.cascades == ESC_NEAR && weight < 1.0f) || (region.cascades == ESC_FAR && weight > 0.0f))
						++wrong;
				}
				outside += inAny ? 0 : 1;
				const bool wellInside = core::abs_(x) < 0.79f && core::abs_(y) < 0.79f && z > 0.01f && z < 0.99f;
				missedNear += wellInside && !inNear ? 1 : 0;
			}
	EXPECT_EQ(outside, 0);
	EXPECT_EQ(wrong, 0);
	EXPECT_EQ(missedNear, 0);
}

TEST(CascadeRegionsTest, ABoxReachesTheRegionsItLiesIn)
{
	const core::matrix4 toClip = makeNearToClip();
	std::vector<SCascadeRegion> regions;
	findCascadeRegions(toClip, regions);
	struct SBoxCase
	{
		const char* name;
		f32 low[3];
		f32 high[3];
		bool near, far, both;
	};
	const SBoxCase cases[] = {
		{ "inside the inner region", { -0.5f, -0.5f, 0.4f }, { 0.5f, 0.5f, 0.6f }, true, false, false },
		{ "beyond the map", { 1.2f, -0.5f, 0.4f }, { 1.5f, 0.5f, 0.6f }, false, true, false },
		{ "in the band only", { 0.85f, -0.5f, 0.4f }, { 0.95f, 0.5f, 0.6f }, false, false, true },
		{ "across the map's edge", { -0.5f, -0.5f, 0.4f }, { 1.5f, 0.5f, 0.6f }, true, true, true },
	};
	for (const SBoxCase& box : cases)
	{
		SCOPED_TRACE(box.name);
		core::vector3df corners[8];
		for (int i = 0; i < 8; ++i)
			corners[i] = toWorld(toClip, (i & 1) ? box.high[0] : box.low[0], (i & 2) ? box.high[1] : box.low[1],
					(i & 4) ? box.high[2] : box.low[2]);
		bool reached[4] = { false, false, false, false };
		for (const SCascadeRegion& region : regions)
			reached[region.cascades] = reached[region.cascades] || reachesRegion(region, corners);
		EXPECT_EQ(reached[ESC_NEAR], box.near);
		EXPECT_EQ(reached[ESC_FAR], box.far);
		EXPECT_EQ(reached[ESC_BOTH], box.both);
	}
}
