// The scene as the viewer sees it: shadows where the geometry puts them, and
// nowhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "CCascadeSplitNode.h"
#include "OrbelixEngine.h"

#include "ShadowConstants.h"
#include "ShadowTestScene.h"
#include "TestDevices.h"

using namespace irr;
using namespace orbelix::shaders;

namespace
{
const core::vector3df Overhead(0, 1, 0);
const core::vector3df Slanted(0.6f, 0.8f, 0.3f); // the bench's default light

const core::vector3df ViewerPosition(0, 120, -120);
const core::vector3df ViewerTarget(0, 0, 0);

//! Writes the frame of a failing case next to the test run, to look at.
void keepFrame(video::IVideoDriver* driver, const SPixels& frame, const std::string& name)
{
	if (::testing::Test::HasFailure())
		frame.writePng(driver, (name + ".png").c_str());
}

//! A frame whose nodes were split across the cascades' regions against the
//! same frame drawn whole: the same picture, but for the last bit of a
//! position interpolated across a clipped triangle (at most one level, on
//! at most one pixel in 10000).
void expectSamePictureButClipping(const SPixels& split, const SPixels& whole)
{
	ASSERT_FALSE(split.empty());
	ASSERT_EQ(split.colors.size(), whole.colors.size());
	size_t differing = 0;
	u32 largest = 0;
	for (size_t i = 0; i < split.colors.size(); ++i)
	{
		const u32 delta = channelDistance(split.colors[i], whole.colors[i]);
		differing += delta > 0 ? 1 : 0;
		largest = std::max(largest, delta);
	}
	EXPECT_LE(largest, 1u);
	EXPECT_LE(differing, split.colors.size() / 10000);
}

//! The first ground point (x, 0, z) ahead of z whose place in the light
//! camera's map lies within margin of the map's edge.
f32 firstGroundZ(scene::ICameraSceneNode* lightCamera, f32 x, f32 z, f32 margin)
{
	orbelix::engine::updateMatrices(lightCamera);
	const core::matrix4 light = lightCamera->getProjectionMatrix() * lightCamera->getViewMatrix();
	for (; z < 2000.0f; z += 0.5f)
	{
		f32 clip[4] = { x, 0.0f, z, 1.0f };
		light.multiplyWith1x4Matrix(clip);
		const f32 u = clip[0] * 0.5f + 0.5f;
		const f32 v = clip[1] * 0.5f + 0.5f;
		if (std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v)) <= margin)
			return z;
	}
	return z;
}

//! Largest bend of brightness between a pixel and its neighbours on either
//! side, across or down: smooth shading and filtered edges bend little,
//! acne speckles a lot.
f32 roughness(const SPixels& pixels, const core::recti& rect)
{
	f32 largest = 0.0f;
	for (s32 y = rect.UpperLeftCorner.Y + 1; y + 1 < rect.LowerRightCorner.Y; ++y)
		for (s32 x = rect.UpperLeftCorner.X + 1; x + 1 < rect.LowerRightCorner.X; ++x)
		{
			const f32 twice = 2.0f * luminance(pixels.at(x, y));
			largest = std::max(largest, std::abs(twice - luminance(pixels.at(x - 1, y)) - luminance(pixels.at(x + 1, y))));
			largest = std::max(largest, std::abs(twice - luminance(pixels.at(x, y - 1)) - luminance(pixels.at(x, y + 1))));
		}
	return largest;
}

//! Brightness of the grey ground lit by the light the callback holds.
f32 litGround(const CShadowTestScene& scene)
{
	return 200.0f * (0.35f + 0.65f * scene.shaders()->getCallback()->getLight().Y);
}

//! The grate of the cut-out tests: 40 units wide over x = -50 to -10, four
//! stripes of 10 units alternating between bar and hole.
const int GrateStripes = 4;

//! Brightness of the ground under the middle of each of the grate's stripes.
void measureGrateShadow(const CShadowTestScene& scene, const SPixels& frame, f32* stripes)
{
	for (int i = 0; i < GrateStripes; ++i)
		stripes[i] = frame.meanLuminance(around(scene.toScreen(core::vector3df(-45.0f + 10.0f * i, 0, 0)), 1));
}

std::string modeName(EShadowMode mode)
{
	return "mode" + std::to_string(static_cast<int>(mode));
}
} // end anonymous namespace

TEST_F(OpenGLTest, ABoxShadowsTheGroundBelowItInEveryShadowMode)
{
	struct SCase { EShadowMode mode; bool shadowed; };
	const SCase cases[] = {
		{ ESM_OFF, false }, { ESM_SOLID, true }, { ESM_SOLID_TRANSPARENT, true }, { ESM_TRANSPARENT_COLOR, true },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(modeName(c.mode));
		m_pSmgr->clear();
		CShadowTestScene scene(m_pDevice, c.mode, ESQ_LOMID);
		scene.registerNode(scene.addGround(2000.0f));
		scene.registerNode(scene.addBox(20.0f, core::vector3df(0, 30, 0))); // floating, so the ground below shows
		scene.shaders()->initLightCameras();
		scene.shaders()->setLightDirection(Overhead);
		scene.setViewer(ViewerPosition, ViewerTarget);
		const SPixels frame = scene.renderFrame();

		const f32 below = frame.meanLuminance(around(scene.toScreen(core::vector3df(0, 0, 0)), 3));
		const f32 open = frame.meanLuminance(around(scene.toScreen(core::vector3df(40, 0, 0)), 3));
		// Lit ground: 200 x (0.35 + 0.65 x facing); shadowed: 200 x 0.35. Off
		// draws no maps but is lit from the light set, as every mode.
		EXPECT_NEAR(open, litGround(scene), 4.0f);
		if (c.shadowed)
			EXPECT_NEAR(below, 70.0f, 4.0f);
		else
			EXPECT_NEAR(below, open, 1.0f);
		// The shadow ends with the box: just outside its outline the ground is lit.
		EXPECT_NEAR(frame.meanLuminance(around(scene.toScreen(core::vector3df(12, 0, 0)), 1)), open, 2.0f);
		keepFrame(m_pDriver, frame, "box_" + modeName(c.mode));
	}
}

TEST_F(OpenGLTest, ShadowsStartAtTheFootOfTheirCaster)
{
	for (EShadowQuality quality : { ESQ_LOMID, ESQ_POOR })
	{
		SCOPED_TRACE(quality);
		m_pSmgr->clear();
		CShadowTestScene scene(m_pDevice, ESM_SOLID, quality);
		scene.registerNode(scene.addGround(2000.0f));
		scene.registerNode(scene.addBox(20.0f, core::vector3df(0, 10, 0)));
		const core::vector3df marble(-30, 10, 40);
		scene.registerNode(scene.addSphere(10.0f, marble));
		scene.shaders()->initLightCameras();
		scene.shaders()->setLightDirection(core::vector3df(1, 1, 0)); // shadow falls towards -x
		scene.setViewer(core::vector3df(-60, 100, -120), ViewerTarget);
		const SPixels frame = scene.renderFrame();

		// Half a unit from the box's far side, and well into the shadow.
		const f32 atFoot = frame.meanLuminance(around(scene.toScreen(core::vector3df(-10.5f, 0, 0)), 0));
		const f32 inside = frame.meanLuminance(around(scene.toScreen(core::vector3df(-20, 0, 0)), 2));
		const f32 open = frame.meanLuminance(around(scene.toScreen(core::vector3df(-20, 0, 30)), 2));
		EXPECT_NEAR(inside, 70.0f, 4.0f);
		EXPECT_NEAR(atFoot, inside, 6.0f);
		EXPECT_GT(open, 150.0f);
		// No acne on the box's top, nor on its front face, which lies along
		// the light, though the cube's normals are smoothed over its corners.
		const core::vector3df faces[] = {
			core::vector3df(-6, 20, -6), core::vector3df(6, 20, -6), core::vector3df(-6, 20, 6), core::vector3df(6, 20, 6),
			core::vector3df(-6, 4, -10), core::vector3df(6, 4, -10), core::vector3df(-6, 16, -10), core::vector3df(6, 16, -10),
		};
		for (const core::vector3df& point : faces)
			EXPECT_LT(roughness(frame, around(scene.toScreen(point), 6)), 5.0f) << point.X << " " << point.Y << " " << point.Z;
		// Nor on a coarse marble, whose light fades into its shade smoothly.
		const core::position2di centre = scene.toScreen(marble);
		const s32 reach = (scene.toScreen(marble + core::vector3df(10, 0, 0)).X - centre.X) / 2;
		EXPECT_LT(roughness(frame, core::recti(centre.X - reach, centre.Y - reach, centre.X + reach, centre.Y + reach)), 8.0f);
		keepFrame(m_pDriver, frame, "foot_" + std::to_string(quality));
	}
}

TEST_F(OpenGLTest, ShadowEdgesAreFilteredAndSharpWhereTheNearMapCovers)
{
	struct SCase { EShadowQuality quality; f32 offset; f32 largestStep; };
	// At 2048 pixels the near map's texels are a fifth of a unit: the edge is
	// sharp. At 512 it is soft: no hard step between neighbouring pixels.
	const SCase cases[] = { { ESQ_LOMID, 0.75f, 255.0f }, { ESQ_POOR, 3.0f, 40.0f } };
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.quality);
		m_pSmgr->clear();
		CShadowTestScene scene(m_pDevice, ESM_SOLID, c.quality);
		scene.registerNode(scene.addGround(2000.0f));
		scene.registerNode(scene.addBox(20.0f, core::vector3df(0, 30, 0)));
		scene.shaders()->initLightCameras();
		scene.shaders()->setLightDirection(Overhead);
		scene.setViewer(ViewerPosition, ViewerTarget);
		const SPixels frame = scene.renderFrame();

		// The shadow's edge below the box's side at x = 10.
		EXPECT_NEAR(frame.meanLuminance(around(scene.toScreen(core::vector3df(10.0f - c.offset, 0, 0)), 0)), 70.0f, 6.0f);
		EXPECT_NEAR(frame.meanLuminance(around(scene.toScreen(core::vector3df(10.0f + c.offset, 0, 0)), 0)), 200.0f, 6.0f);
		const core::position2di inside = scene.toScreen(core::vector3df(5, 0, 0));
		const core::position2di outside = scene.toScreen(core::vector3df(15, 0, 0));
		EXPECT_LT(roughness(frame, core::recti(inside.X, inside.Y - 1, outside.X, inside.Y + 2)), c.largestStep);
		keepFrame(m_pDriver, frame, "edge_" + std::to_string(c.quality));
	}
}

TEST_F(OpenGLTest, CascadesBlendWithoutASeam)
{
	// A long slab floating along the view direction. At 512 pixels, two
	// units outside its shadow's edge the ground is lit in the near map and
	// partly shaded in the far one, whose texels are six times as wide.
	// Across the end of the near map the one fades into the other; it never
	// jumps.
	CShadowTestScene scene(m_pDevice, ESM_SOLID, ESQ_POOR);
	scene.registerNode(scene.addGround(4000.0f));
	scene::IMeshSceneNode* slab = scene.addBox(1.0f, core::vector3df(0, 10, 150));
	slab->setScale(core::vector3df(20, 1, 300)); // its shadow's edge runs along z at x = -10
	scene.registerNode(slab);
	scene.shaders()->initLightCameras();
	scene.shaders()->setLightDirection(Overhead);
	scene.setViewer(core::vector3df(-60, 60, -120), core::vector3df(-60, 0, 100));
	const SPixels frame = scene.renderFrame();

	const f32 x = -12.0f;
	const f32 bandStart = firstGroundZ(scene.shaders()->getLightCameraNear(), x, -60.0f, 0.1f);
	const f32 nearEnd = firstGroundZ(scene.shaders()->getLightCameraNear(), x, -60.0f, 0.0f);
	auto lightAt = [&](f32 z) { return frame.meanLuminance(around(scene.toScreen(core::vector3df(x, 0, z)), 1)); };
	EXPECT_GT(lightAt(bandStart - 5.0f), 195.0f);
	// The far map's softer edge: apart by more than the largest step allowed.
	EXPECT_LT(lightAt(nearEnd + 5.0f), lightAt(bandStart - 5.0f) - 15.0f);
	f32 largestStep = 0.0f;
	for (f32 z = bandStart - 10.0f; z < nearEnd + 5.0f; z += 1.0f)
		largestStep = std::max(largestStep, std::abs(lightAt(z + 1.0f) - lightAt(z)));
	EXPECT_LT(largestStep, 10.0f);
	// Scaled unevenly, the slab's top still faces the light.
	EXPECT_NEAR(frame.meanLuminance(around(scene.toScreen(core::vector3df(0, 10.5f, 60)), 2)), 200.0f, 4.0f);
	keepFrame(m_pDriver, frame, "seam");
}

TEST_F(OpenGLTest, LitGroundShowsNoAcneNearOrFar)
{
	struct SCase { core::vector3df light; EShadowQuality quality; };
	const SCase cases[] = {
		{ Overhead, ESQ_LOMID }, { Slanted, ESQ_LOMID }, { Slanted, ESQ_POOR },
		{ core::vector3df(0.2f, 0.25f, 1.0f), ESQ_LOW }, // grazing
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE("light (" + std::to_string(c.light.X) + ", " + std::to_string(c.light.Y) + ", "
				+ std::to_string(c.light.Z) + ") quality " + std::to_string(c.quality));
		m_pSmgr->clear();
		CShadowTestScene scene(m_pDevice, ESM_TRANSPARENT_COLOR, c.quality);
		scene.registerNode(scene.addGround(4000.0f));
		scene.shaders()->initLightCameras();
		scene.shaders()->setLightDirection(c.light);
		scene.setViewer(core::vector3df(0, 60, -120), core::vector3df(0, 0, 100));
		const SPixels frame = scene.renderFrame();

		// Near the viewer, in the band where the near map gives way to the
		// far one, and where the far map alone covers the ground.
		const f32 bandZ = firstGroundZ(scene.shaders()->getLightCameraNear(), 0.0f, -60.0f, 0.05f);
		const f32 farZ = firstGroundZ(scene.shaders()->getLightCameraNear(), 0.0f, -60.0f, 0.0f) + 100.0f;
		struct SRegion { const char* name; core::vector3df point; };
		const SRegion regions[] = {
			{ "near", core::vector3df(20, 0, -40) }, { "band", core::vector3df(0, 0, bandZ) }, { "far", core::vector3df(0, 0, farZ) },
		};
		core::vector3df light = c.light;
		light.normalize();
		const f32 lit = 200.0f * (0.35f + 0.65f * light.Y);
		for (const SRegion& region : regions)
		{
			const core::recti rect = around(scene.toScreen(region.point), 12);
			EXPECT_LT(frame.luminanceSpread(rect), 3.0f) << region.name;
			EXPECT_NEAR(frame.meanLuminance(rect), lit, 3.0f) << region.name;
		}
		keepFrame(m_pDriver, frame, "acne_" + std::to_string(c.quality));
	}
}

TEST_F(OpenGLTest, AlphaChannelCastersShadowByTheirTexture)
{
	// A grate with opaque bars and open stripes, and a pane of red glass, each
	// floating over the ground. Bars shadow from mode 2 on; the glass shadows
	// uncoloured in mode 2 and tints in mode 3.
	for (EShadowMode mode : { ESM_SOLID, ESM_SOLID_TRANSPARENT, ESM_TRANSPARENT_COLOR })
	{
		SCOPED_TRACE(modeName(mode));
		m_pSmgr->clear();
		CShadowTestScene scene(m_pDevice, mode, ESQ_LOMID);
		scene.registerNode(scene.addGround(2000.0f));
		scene.registerNode(scene.addPane(40.0f, core::vector3df(-30, 30, 0),
				scene.makeStripes("grate", GrateStripes, video::SColor(255, 90, 60, 30))));
		scene.registerNode(scene.addPane(20.0f, core::vector3df(30, 30, 0),
				scene.makeTexture("red glass", video::SColor(128, 255, 0, 0))));
		scene.shaders()->initLightCameras();
		scene.shaders()->setLightDirection(Overhead);
		scene.setViewer(ViewerPosition, ViewerTarget);
		const SPixels frame = scene.renderFrame();
		const f32 open = frame.meanLuminance(around(scene.toScreen(core::vector3df(0, 0, 0)), 3));

		// The grate's four stripes, 10 units each, alternate between bar and hole.
		f32 stripes[GrateStripes];
		measureGrateShadow(scene, frame, stripes);
		for (int i = 0; i < GrateStripes; ++i)
		{
			const bool bar = stripes[i] < stripes[i ^ 1];
			if (mode == ESM_SOLID)
				EXPECT_NEAR(stripes[i], open, 2.0f) << "stripe " << i;
			else
				EXPECT_NEAR(stripes[i], bar ? 70.0f : open, 4.0f) << "stripe " << i;
		}

		const video::SColor underGlass = frame.at(scene.toScreen(core::vector3df(30, 0, 0)).X,
				scene.toScreen(core::vector3df(30, 0, 0)).Y);
		const s32 red = underGlass.getRed();
		const s32 green = underGlass.getGreen();
		EXPECT_NEAR(green, underGlass.getBlue(), 2);
		if (mode == ESM_SOLID)
			EXPECT_NEAR(red, 200, 4);
		else if (mode == ESM_SOLID_TRANSPARENT)
			EXPECT_TRUE(red < 80 && std::abs(red - green) <= 2) << red << " " << green;
		else
			EXPECT_TRUE(red > green + 40 && green < 80) << red << " " << green;
		keepFrame(m_pDriver, frame, "alpha_" + modeName(mode));
	}
}

TEST_F(OpenGLTest, OpaqueCastersCutOutByTheirTextureAndPlainOnesCastWhole)
{
	// An opaque grate (bars and open stripes, drawn as a solid material) and
	// a plain box, each floating over the ground, in the solid maps only.
	CShadowTestScene scene(m_pDevice, ESM_SOLID, ESQ_LOMID);
	scene.registerNode(scene.addGround(2000.0f));
	scene::IMeshSceneNode* grate = scene.addPane(40.0f, core::vector3df(-30, 30, 0),
			scene.makeStripes("opaque grate", GrateStripes, video::SColor(255, 90, 60, 30)));
	grate->setMaterialType(video::EMT_SOLID);
	scene.registerNode(grate);
	scene::IMeshSceneNode* box = scene.addBox(10.0f, core::vector3df(30, 30, 0));
	scene.registerNode(box);
	ASSERT_EQ(scene.shaders()->getNodes().size(), 3u);
	EXPECT_EQ(scene.shaders()->getNodes()[1].materials[0].solidMapType, scene.shaders()->getShaderMaterial(ESHM_DEPTH));
	EXPECT_EQ(scene.shaders()->getNodes()[2].materials[0].solidMapType, scene.shaders()->getShaderMaterial(ESHM_DEPTH_NO));

	scene.shaders()->initLightCameras();
	scene.shaders()->setLightDirection(Overhead);
	scene.setViewer(ViewerPosition, ViewerTarget);
	const SPixels frame = scene.renderFrame();
	const f32 open = frame.meanLuminance(around(scene.toScreen(core::vector3df(0, 0, 0)), 3));

	f32 stripes[GrateStripes];
	measureGrateShadow(scene, frame, stripes);
	int bars = 0;
	for (int i = 0; i < GrateStripes; ++i)
	{
		const bool bar = stripes[i] < stripes[i ^ 1];
		bars += bar ? 1 : 0;
		EXPECT_NEAR(stripes[i], bar ? 70.0f : open, 4.0f) << "stripe " << i;
	}
	EXPECT_EQ(bars, 2) << "a grate shadows with holes, neither whole nor not at all";
	EXPECT_NEAR(frame.meanLuminance(around(scene.toScreen(core::vector3df(30, 0, 0)), 3)), 70.0f, 4.0f);
	keepFrame(m_pDriver, frame, "opaque_cut_out");
}

TEST_F(OpenGLTest, SceneMaterialsCombineAsManyTexturesAsTheyHave)
{
	// The ground's own second texture halves its colour, a third is never
	// combined: its layer carries the far colour map.
	struct SCase { EShaderMaterial material; EShadowMode mode; f32 expected; };
	const SCase cases[] = {
		{ ESHM_SOLID_ONE_TEXTURE, ESM_OFF, 200.0f },
		{ ESHM_SOLID_TWO_TEXTURES, ESM_OFF, 100.0f },
		{ ESHM_SOLID_THREE_TEXTURES, ESM_OFF, 100.0f },
		{ ESHM_SOLID_THREE_TEXTURES, ESM_TRANSPARENT_COLOR, 100.0f },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.material);
		m_pSmgr->clear();
		CShadowTestScene scene(m_pDevice, c.mode, ESQ_POOR);
		scene::IMeshSceneNode* ground = scene.addGround(2000.0f);
		video::ITexture* half = scene.makeTexture("half", video::SColor(255, 128, 128, 128));
		ground->setMaterialTexture(1, half);
		ground->setMaterialTexture(2, half);
		scene.shaders()->addNodeMaterial(ground, 0, scene.shaders()->getShaderMaterial(c.material));
		scene.shaders()->initLightCameras();
		scene.shaders()->setLightDirection(Overhead);
		scene.setViewer(ViewerPosition, ViewerTarget);
		const SPixels frame = scene.renderFrame();
		EXPECT_NEAR(frame.meanLuminance(around(scene.toScreen(core::vector3df(0, 0, 0)), 3)),
				c.expected * litGround(scene) / 200.0f, 3.0f);
	}
}

TEST_F(OpenGLTest, ProgramsOfOneGroupGetTheirUniformsWhicheverIsBoundFirst)
{
	// The depth program with the full uniform set is drawn before any scene
	// program; it declares far fewer uniforms than they do, and they must
	// still get all of theirs.
	CShadowTestScene scene(m_pDevice, ESM_SOLID, ESQ_LOMID);
	scene.registerNode(scene.addGround(2000.0f));
	scene.registerNode(scene.addBox(20.0f, core::vector3df(0, 30, 0)));
	scene::IMeshSceneNode* probe = scene.addBox(5.0f, core::vector3df(60, 5, 0));
	probe->setMaterialType(static_cast<video::E_MATERIAL_TYPE>(scene.shaders()->getShaderMaterial(ESHM_DEPTH_FULL)));
	scene.shaders()->initLightCameras();
	scene.shaders()->setLightDirection(Overhead);
	scene.setViewer(ViewerPosition, ViewerTarget);

	// First frame: the probe, not registered, is the only shader material drawn.
	orbelix::engine::beginScene(m_pDriver, orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH,
			video::SColor(255, 0, 0, 0), 1.0f, 0, video::SExposedVideoData(), 0);
	m_pSmgr->drawAll();
	m_pDriver->endScene();

	probe->setVisible(false);
	const SPixels frame = scene.renderFrame();
	EXPECT_NEAR(frame.meanLuminance(around(scene.toScreen(core::vector3df(0, 0, 0)), 3)), 70.0f, 4.0f);
	EXPECT_NEAR(frame.meanLuminance(around(scene.toScreen(core::vector3df(30, 0, 0)), 3)), 200.0f, 4.0f);
	keepFrame(m_pDriver, frame, "shared_uniforms");
}

TEST_F(OpenGLTest, BelowTheTopModeTheSceneDrawsWithItsModesProgramAndTheSamePixels)
{
	// Below mode 3 the scene programs are builds without the lookups of the
	// maps the mode leaves unread (in Off, without any): they draw what the
	// full program draws in that mode.
	for (EShadowMode mode : { ESM_OFF, ESM_SOLID, ESM_SOLID_TRANSPARENT, ESM_TRANSPARENT_COLOR })
	{
		SCOPED_TRACE(modeName(mode));
		CShadowTestScene scene(m_pDevice, mode, ESQ_LOW);
		scene::IMeshSceneNode* ground = scene.addGround(2000.0f);
		scene.registerNode(ground);
		scene.registerNode(scene.addBox(20.0f, core::vector3df(0, 30, 0)));
		const io::path glass = core::stringc("variant-glass-") + core::stringc(static_cast<s32>(mode));
		scene.registerNode(scene.addPane(30.0f, core::vector3df(40, 20, 0),
				scene.makeTexture(glass, video::SColor(128, 255, 64, 0))));
		scene.shaders()->initLightCameras();
		scene.shaders()->setLightDirection(Overhead);
		scene.setViewer(ViewerPosition, ViewerTarget);
		const s32 full = scene.shaders()->getShaderMaterial(ESHM_SOLID_ONE_TEXTURE);

		scene.shaders()->applyRenderMaterials();
		const s32 drawn = ground->getMaterial(0).MaterialType;
		scene.shaders()->restoreMaterials();
		if (mode == ESM_TRANSPARENT_COLOR)
		{
			EXPECT_EQ(drawn, full);
		}
		else
		{
			EXPECT_NE(drawn, full);
		}
		ASSERT_NE(m_pDriver->getMaterialRenderer(drawn), nullptr);

		const SPixels own = scene.renderFrame();

		// The same frame with every node drawn whole on the full program.
		const SPixels reference = scene.renderFrameWith(full, full);

		expectSamePictureButClipping(own, reference);
		// The frame shows the shadows the mode draws.
		if (mode != ESM_OFF)
		{
			EXPECT_LT(own.meanLuminance(around(scene.toScreen(core::vector3df(0, 0, 0)), 3)),
					0.5f * litGround(scene));
		}
		keepFrame(m_pDriver, own, "mode_program_" + modeName(mode));
		// The next mode's ground would lie in this one's plane.
		m_pSmgr->clear();
	}
}

TEST_F(OpenGLTest, ANodeWhollyInOneCascadeDrawsWithThatCascadesProgramAndTheSamePixels)
{
	// A box and its caster in the near map's inner region draw with the near
	// lookups only, a pair beyond the near map with the far ones only, the
	// ground across both with the program of both cascades (drawn in parts
	// by the split node); the frame is the one every node drawn whole with
	// every lookup gives. Moving the viewer back puts
	// the near pair beyond the near map.
	const core::vector3df viewer(0, 80, -150);
	const core::vector3df target(0, 0, 150);
	const core::vector3df backwards(0, 0, -400);
	for (EShadowMode mode : { ESM_SOLID, ESM_SOLID_TRANSPARENT, ESM_TRANSPARENT_COLOR })
	{
		SCOPED_TRACE(modeName(mode));
		CShadowTestScene scene(m_pDevice, mode, ESQ_LOW);
		scene::IMeshSceneNode* ground = scene.addGround(4000.0f);
		scene::IMeshSceneNode* nearBox = scene.addBox(20.0f, core::vector3df(0, 10, 0));
		scene::IMeshSceneNode* farBox = scene.addBox(80.0f, core::vector3df(0, -30, 250));
		for (scene::ISceneNode* node : { static_cast<scene::ISceneNode*>(ground), static_cast<scene::ISceneNode*>(nearBox),
				 static_cast<scene::ISceneNode*>(farBox) })
			scene.registerNode(node);
		scene.registerNode(scene.addBox(8.0f, core::vector3df(0, 40, 0)));
		scene.registerNode(scene.addBox(30.0f, core::vector3df(0, 50, 250)));
		scene.shaders()->initLightCameras();
		scene.shaders()->setLightDirection(Overhead);
		scene.setViewer(viewer, target);
		const s32 full = scene.shaders()->getShaderMaterial(ESHM_SOLID_ONE_TEXTURE);
		const COrbelixShaderCallback* callback = scene.shaders()->getCallback();
		const SPixels own = scene.renderFrame();
		const s32 both = callback->getDrawnMaterial(full, mode);
		const s32 nearOnly = callback->getDrawnMaterial(full, mode, ESC_NEAR);
		const s32 farOnly = callback->getDrawnMaterial(full, mode, ESC_FAR);
		ASSERT_NE(nearOnly, both);
		ASSERT_NE(farOnly, both);
		ASSERT_NE(nearOnly, farOnly);

		scene.shaders()->applyRenderMaterials();
		EXPECT_EQ(ground->getMaterial(0).MaterialType, both);
		EXPECT_EQ(nearBox->getMaterial(0).MaterialType, nearOnly);
		EXPECT_EQ(farBox->getMaterial(0).MaterialType, farOnly);
		scene.shaders()->restoreMaterials();

		// The same frame with every node drawn whole on the program of both cascades.
		const SPixels reference = scene.renderFrameWith(-1, both);

		expectSamePictureButClipping(own, reference);
		// Both boxes' tops carry their caster's shadow, so each program looked its maps up.
		for (const core::vector3df& top : { core::vector3df(0, 20, 0), core::vector3df(0, 10, 250) })
		{
			EXPECT_LT(own.meanLuminance(around(scene.toScreen(top), 1)), 0.5f * litGround(scene));
		}
		keepFrame(m_pDriver, own, "cascade_programs_" + modeName(mode));

		scene.setViewer(viewer + backwards, target + backwards);
		scene.renderFrame();
		scene.shaders()->applyRenderMaterials();
		EXPECT_EQ(nearBox->getMaterial(0).MaterialType, farOnly);
		scene.shaders()->restoreMaterials();
		m_pSmgr->clear();
	}
}

TEST_F(OpenGLTest, AGroundAcrossTheNearMapsEdgeDrawsInPartsWithEachRegionsProgramAndTheSamePicture)
{
	// The ground reaches from under the viewer to far beyond the near map:
	// the main draw hides it and draws it in parts clipped to the cascades'
	// regions, the inner one with the near lookups only, those beyond the
	// near map with the far ones only, the band with both; afterwards the
	// ground is back and nothing is left in the scene. The frame is the one
	// the ground drawn whole gives, but for the last bit of a position
	// interpolated across a clipped triangle. An overlay splits nothing.
	const core::vector3df viewer(0, 80, -150);
	const core::vector3df target(0, 0, 150);
	for (EShadowMode mode : { ESM_SOLID, ESM_SOLID_TRANSPARENT, ESM_TRANSPARENT_COLOR })
	{
		SCOPED_TRACE(modeName(mode));
		CShadowTestScene scene(m_pDevice, mode, ESQ_LOW);
		scene::IMeshSceneNode* ground = scene.addGround(4000.0f);
		scene.registerNode(ground);
		scene.shaders()->initLightCameras();
		scene.shaders()->setLightDirection(Overhead);
		scene.setViewer(viewer, target);
		scene.renderFrame();
		// Casters over the inner region, the blend band and beyond the near
		// map, the far one large enough for its shadow to show far away.
		const f32 bandZ = firstGroundZ(scene.shaders()->getLightCameraNear(), 0.0f, 0.0f, 0.5f * NearBlendBand);
		const core::vector3df shaded[] = { core::vector3df(-50, 0, 0), core::vector3df(0, 0, bandZ), core::vector3df(-60, 0, 250) };
		const f32 casterSides[] = { 16.0f, 16.0f, 40.0f };
		for (int i = 0; i < 3; ++i)
			scene.registerNode(scene.addBox(casterSides[i], shaded[i] + core::vector3df(0, 40, 0)));
		const io::path glass = core::stringc("split-glass-") + core::stringc(static_cast<s32>(mode));
		scene.registerNode(scene.addPane(30.0f, core::vector3df(40, 20, bandZ), scene.makeTexture(glass, video::SColor(128, 255, 64, 0))));
		const SPixels split = scene.renderFrame();

		const s32 full = scene.shaders()->getShaderMaterial(ESHM_SOLID_ONE_TEXTURE);
		const COrbelixShaderCallback* callback = scene.shaders()->getCallback();
		const size_t rootChildren = m_pSmgr->getRootSceneNode()->getChildren().size();
		scene.shaders()->applyRenderMaterials();
		ASSERT_EQ(scene.shaders()->getSplitNodeCount(), 1u);
		const CCascadeSplitNode* splitNode = scene.shaders()->getSplitNode(0);
		EXPECT_EQ(splitNode->getNode(), ground);
		EXPECT_FALSE(ground->isVisible());
		std::set<s32> partTypes;
		for (const CCascadeSplitNode::SPart& part : splitNode->getParts())
			partTypes.insert(part.type);
		const std::set<s32> regionTypes = { callback->getDrawnMaterial(full, mode, ESC_NEAR),
			callback->getDrawnMaterial(full, mode, ESC_FAR), callback->getDrawnMaterial(full, mode, ESC_BOTH) };
		EXPECT_EQ(partTypes, regionTypes);
		scene.shaders()->restoreMaterials();
		EXPECT_TRUE(ground->isVisible());
		EXPECT_EQ(m_pSmgr->getRootSceneNode()->getChildren().size(), rootChildren);

		scene.shaders()->setSplitsAcrossCascades(false);
		const SPixels whole = scene.renderFrame();
		expectSamePictureButClipping(split, whole);
		// Every part looked its maps up: the ground is shaded under each caster.
		for (const core::vector3df& under : shaded)
		{
			EXPECT_LT(split.meanLuminance(around(scene.toScreen(under), 1)), 0.5f * litGround(scene));
		}
		keepFrame(m_pDriver, split, "cascade_split_" + modeName(mode));

		scene.shaders()->setSplitsAcrossCascades(true);
		scene.shaders()->setOverlay(ESO_CASCADES);
		scene.shaders()->applyRenderMaterials();
		EXPECT_EQ(scene.shaders()->getSplitNodeCount(), 0u);
		scene.shaders()->restoreMaterials();
		// The next mode's ground would lie in this one's plane.
		m_pSmgr->clear();
	}
}

TEST_F(OpenGLTest, ASplitNodeKeepsItsNodesPlaceInTheDrawingOrder)
{
	// Where two opaque surfaces meet at equal depth, the one drawn later
	// shows; the scene manager orders opaque nodes by their first texture's
	// name. A second, unregistered node with the ground's own mesh, lit
	// without lights (black), sorts before the ground: the ground shows,
	// split or not, in the triangles wholly inside the near map's inner
	// region that no clip plane cuts.
	CShadowTestScene scene(m_pDevice, ESM_SOLID, ESQ_LOW);
	video::ITexture* textures[2] = { scene.makeTexture("order-a", video::SColor(255, 200, 200, 200)),
		scene.makeTexture("order-b", video::SColor(255, 200, 200, 200)) };
	scene::IMesh* mesh = m_pSmgr->getGeometryCreator()->createPlaneMesh(core::dimension2df(100, 100), core::dimension2du(40, 40));
	scene::IMeshSceneNode* ground = m_pSmgr->addMeshSceneNode(mesh);
	scene::IMeshSceneNode* twin = m_pSmgr->addMeshSceneNode(mesh);
	mesh->drop();
	ground->setMaterialTexture(0, textures[1]);
	twin->setMaterialTexture(0, textures[0]);
	twin->setMaterialFlag(video::EMF_LIGHTING, true);
	scene.registerNode(ground);
	scene.shaders()->initLightCameras();
	scene.shaders()->setLightDirection(Overhead);
	scene.setViewer(core::vector3df(0, 80, -150), core::vector3df(0, 0, 150));
	scene.renderFrame();

	const SPixels split = scene.renderFrame();
	scene.shaders()->applyRenderMaterials();
	EXPECT_EQ(scene.shaders()->getSplitNodeCount(), 1u);
	scene.shaders()->restoreMaterials();
	scene.shaders()->setSplitsAcrossCascades(false);
	const SPixels whole = scene.renderFrame();
	const core::recti inner = around(scene.toScreen(core::vector3df(50, 0, -50)), 3);
	EXPECT_GT(whole.meanLuminance(inner), 0.5f * litGround(scene));
	EXPECT_EQ(split.meanLuminance(inner), whole.meanLuminance(inner));
	keepFrame(m_pDriver, split, "split_drawing_order");
	m_pSmgr->clear();
}
