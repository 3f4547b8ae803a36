// The shadow quality figures on small synthetic views whose figures are
// worked out by hand: a 12 x 8 view of flat ground straight below the light,
// seen from above so that a world unit is a pixel. The 60 pixels inside the
// border are checked; Off is 200 and the dark frame 50 in every channel,
// so a frame of 50 + 150 L shows the light term L.
#include <gtest/gtest.h>

#include <cmath>

#include "CShadowFigures.h"

using namespace irr;
using namespace orbelix::bench;

namespace
{
const u32 Width = 12;
const u32 Height = 8;
const u8 OffLevel = 200;
const u8 DarkLevel = 50;
const double Tolerance = 1e-6;

//! Screen x is world X, screen y (down) is world Z: one unit a pixel.
core::matrix4 topDownCamera()
{
	core::matrix4 toClip;
	toClip.makeIdentity();
	toClip[0] = 2.0f / Width;
	toClip[5] = 0.0f;
	toClip[6] = 1.0f;
	toClip[9] = -2.0f / Height;
	toClip[10] = 0.0f;
	toClip[12] = -1.0f;
	toClip[13] = 1.0f;
	toClip[14] = 0.5f;
	return toClip;
}

//! An orthographic light straight above: its map spans world X from
//! centreX - halfX to centreX + halfX, Z likewise; the ground at depth 0.5.
//! One texel of a map of side s then covers 2 halfX / s pixels across.
core::matrix4 lightAbove(f32 centreX, f32 halfX, f32 centreZ, f32 halfZ)
{
	core::matrix4 toClip;
	toClip.makeIdentity();
	toClip[0] = 1.0f / halfX;
	toClip[5] = 0.0f;
	toClip[6] = 1.0f;
	toClip[9] = 1.0f / halfZ;
	toClip[10] = 0.0f;
	toClip[12] = -centreX / halfX;
	toClip[13] = -centreZ / halfZ;
	toClip[14] = 0.5f;
	return toClip;
}

SFrame flatFrame(u8 level)
{
	SFrame frame;
	frame.width = Width;
	frame.height = Height;
	frame.rgb.assign(Width * Height * 3, level);
	return frame;
}

//! The frame channel that shows light term L, rounded as a frame rounds it.
u8 levelOf(double light)
{
	return (u8)std::lround(DarkLevel + (OffLevel - DarkLevel) * light);
}

void setLight(SFrame& frame, u32 x, u32 y, double light)
{
	const u8 level = levelOf(light);
	for (int c = 0; c < 3; ++c)
		frame.rgb[(y * Width + x) * 3 + c] = level;
}

//! Every pixel sees the ground of one node at its centre, lit from above.
CShadowFigures groundView()
{
	CShadowFigures figures(topDownCamera(), core::vector3df(6.0f, 100.0f, 4.0f), Width, Height,
			core::vector3df(0.0f, 1.0f, 0.0f));
	for (u32 y = 0; y < Height; ++y)
	{
		for (u32 x = 0; x < Width; ++x)
		{
			const SSurfacePixel ground = { 0, true, core::vector3d<double>(x + 0.5, 0.0, y + 0.5),
				core::vector3d<double>(0.0, 1.0, 0.0) };
			figures.setSurface(x, y, ground);
		}
	}
	return figures;
}
}

// Truly lit left of x = 6, in shadow from it on; texels of half a pixel
// (a 48-texel map 24 units across), so pixels within 1.25 of the edge
// (columns 5 to 7) are near it, acne is looked for in columns 1 to 4 (24
// pixels) and leak in 8 to 10 (more than 0.25 + 1.5 from it, 18 pixels).
// The edge's pixels are its dark side, column 6: 6 of them.
TEST(ShadowFigures, ErrorEdgeErrorAcneLeakAndShimmerOfAHalfLitView)
{
	CShadowFigures figures = groundView();
	for (u32 y = 0; y < Height; ++y)
		for (u32 x = 6; x < Width; ++x)
			figures.setReference(x, y, core::vector3d<double>(0.0, 0.0, 0.0));

	SModeFrames frames;
	frames.side = 48;
	frames.nearLight = frames.farLight = lightAbove(6.0f, 12.0f, 4.0f, 12.0f);
	frames.dark = flatFrame(DarkLevel);
	frames.shadowed = flatFrame(OffLevel);
	for (u32 y = 0; y < Height; ++y)
		for (u32 x = 6; x < Width; ++x)
			setLight(frames.shadowed, x, y, 0.0);
	// Acne: 6 of the 24 lit pixels at 0.8 (|L - R| 0.2 each).
	for (u32 x = 1; x <= 4; ++x)
		setLight(frames.shadowed, x, 1, 0.8);
	setLight(frames.shadowed, 1, 2, 0.8);
	setLight(frames.shadowed, 2, 2, 0.8);
	// Leak: 9 of the 18 shadowed pixels at 0.2: mean 0.1.
	for (u32 y = 1; y <= 3; ++y)
		for (u32 x = 8; x <= 10; ++x)
			setLight(frames.shadowed, x, y, 0.2);
	// A soft edge: columns 5 and 6 at 0.5, 0.5 off on both sides.
	for (u32 y = 0; y < Height; ++y)
	{
		setLight(frames.shadowed, 5, y, 0.5);
		setLight(frames.shadowed, 6, y, 0.5);
	}
	// Shimmer: the sideways nudge changes 6 pixels by 3 in a channel and 6
	// more by only 2; the other nudges were not drawn.
	frames.nudged[ECN_SIDEWAYS] = frames.shadowed;
	for (u32 x = 1; x <= 6; ++x)
	{
		frames.nudged[ECN_SIDEWAYS].rgb[(4 * Width + x) * 3 + 1] += 3;
		frames.nudged[ECN_SIDEWAYS].rgb[(5 * Width + x) * 3 + 1] += 2;
	}

	const SFigures result = figures.measure(frames, flatFrame(OffLevel));
	EXPECT_EQ(result.checkedPixels, 60u);
	// |L - R|: acne 6 x 0.2, leak 9 x 0.2, edge columns 12 x 0.5: 9 in all.
	EXPECT_NEAR(result.meanError, 9.0 / 60.0, Tolerance);
	// Columns 5 to 7 near the edge: 12 x 0.5 over the edge's 6 pixels.
	EXPECT_NEAR(result.edgeError, 1.0, Tolerance);
	EXPECT_NEAR(result.acnePct, 100.0 * 6.0 / 24.0, Tolerance);
	EXPECT_NEAR(result.leakPermille, 1000.0 * (9.0 * 0.2) / 18.0, Tolerance);
	EXPECT_NEAR(result.shimmerPct[ECN_SIDEWAYS], 100.0 * 6.0 / 60.0, Tolerance);
	EXPECT_EQ(result.shimmerPct[ECN_YAW], -1.0);
	EXPECT_EQ(result.shimmerPct[ECN_FORWARD], -1.0);
	// No pixel in the near map's blend band: no seam to measure.
	EXPECT_EQ(result.seamPct, -1.0);
	EXPECT_NEAR(result.medianSpan, 0.5, Tolerance);
	EXPECT_EQ(result.aliasPct, 0.0);
	// What the error view tints: L and R of a pixel.
	EXPECT_NEAR(figures.lightAt(1, 1), 0.8, 0.002);
	EXPECT_EQ(figures.referenceAt(1, 1), 1.0);
	EXPECT_EQ(figures.referenceAt(9, 1), 0.0);
}

// All truly lit. The near map's edge runs just left of the view: its blend
// weight w rises from 0.405 at x = 1 by 0.04 a pixel, so every checked
// pixel lies in the band, and columns 4 to 10 (w from 0.525) take their
// texels from the near map: 0.5 pixel across (250 units, 500 texels), the
// far map's 1.2 (600 units) in columns 1 to 3. The near map alone lights
// every pixel fully; the far map alone gives 0.5 in rows 5 and 6: a seam.
TEST(ShadowFigures, SeamAliasingAndTexelSpanOfAViewAcrossTheNearMapsEdge)
{
	CShadowFigures figures = groundView();
	SModeFrames frames;
	frames.side = 500;
	frames.nearLight = lightAbove(116.375f, 125.0f, 4.0f, 62.5f);
	frames.farLight = lightAbove(6.0f, 300.0f, 4.0f, 150.0f);
	frames.dark = flatFrame(DarkLevel);
	frames.shadowed = flatFrame(OffLevel);
	frames.nearDark = flatFrame(OffLevel);
	for (u32 y = 0; y < Height; ++y)
	{
		for (u32 x = 0; x < Width; ++x)
		{
			// As the scene programs blend: w of the near light, 1 - w of the far.
			const double w = 0.525 + 0.04 * ((double)x - 4.0);
			const double farLight = y == 5 || y == 6 ? 0.5 : 1.0;
			setLight(frames.shadowed, x, y, w * 1.0 + (1.0 - w) * farLight);
			setLight(frames.nearDark, x, y, (1.0 - w) * farLight);
		}
	}

	const SFigures result = figures.measure(frames, flatFrame(OffLevel));
	EXPECT_EQ(result.checkedPixels, 60u);
	EXPECT_NEAR(result.seamPct, 100.0 * 20.0 / 60.0, Tolerance);
	EXPECT_NEAR(result.aliasPct, 100.0 * 18.0 / 60.0, Tolerance);
	// 42 spans of 0.5, 18 of 1.2.
	EXPECT_NEAR(result.medianSpan, 0.5, Tolerance);
	// Nothing truly in shadow: no leak to measure.
	EXPECT_EQ(result.leakPermille, -1.0);
}

TEST(ShadowFigures, AViewWithoutACheckedPixelHasNoFigures)
{
	CShadowFigures figures(topDownCamera(), core::vector3df(6.0f, 100.0f, 4.0f), Width, Height,
			core::vector3df(0.0f, 1.0f, 0.0f));
	SModeFrames frames;
	frames.side = 48;
	frames.nearLight = frames.farLight = lightAbove(6.0f, 12.0f, 4.0f, 12.0f);
	frames.dark = frames.shadowed = flatFrame(DarkLevel);
	const SFigures result = figures.measure(frames, flatFrame(OffLevel));
	EXPECT_EQ(result.checkedPixels, 0u);
	for (double figure : { result.meanError, result.edgeError, result.acnePct, result.leakPermille, result.seamPct,
			 result.aliasPct, result.medianSpan })
		EXPECT_EQ(figure, -1.0);
}
