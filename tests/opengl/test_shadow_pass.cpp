// The shadow pass: what lands in the maps, how they are cleared, and the
// state it leaves behind.
#include <gtest/gtest.h>

#include "COrbelixShaders.h"
#include "OrbelixEngine.h"
#include "ShadowTestScene.h"
#include "TestDevices.h"
#include "TestPixels.h"

using namespace irr;
using namespace orbelix::shaders;

namespace
{
const u16 ClearColorDepth = orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH;
const video::SColor OpaqueWhite(255, 255, 255, 255);
const video::SColor ClearWhite(0, 255, 255, 255);
const video::SColor Magenta(255, 255, 0, 255);

//! The light depth (0..1) a depth map holds in a texel.
f32 unpackDepth(video::SColor texel)
{
	return (texel.getRed() * 65536.0f + texel.getGreen() * 256.0f + texel.getBlue()) / 16777215.0f;
}

//! Where a world point falls in a light camera's map, and its light depth.
struct SMapPoint
{
	u32 x;
	u32 y;
	f32 depth;
};

SMapPoint toMap(scene::ICameraSceneNode* lightCamera, const core::vector3df& point, u32 side)
{
	orbelix::engine::updateMatrices(lightCamera);
	core::matrix4 light = lightCamera->getProjectionMatrix() * lightCamera->getViewMatrix();
	f32 clip[4] = { point.X, point.Y, point.Z, 1.0f };
	light.multiplyWith1x4Matrix(clip);
	const f32 u = clip[0] / clip[3] * 0.5f + 0.5f;
	const f32 v = clip[1] / clip[3] * 0.5f + 0.5f;
	// Images of render targets read back top row first, the map's v = 1 end.
	return SMapPoint{ static_cast<u32>(u * side), static_cast<u32>((1.0f - v) * side), clip[2] / clip[3] };
}

//! A box standing on the origin, seen from behind and above, lit from above.
class ShadowPassTest : public OpenGLTest
{
protected:
	void build(EShadowMode mode)
	{
		m_pScene = new CShadowTestScene(m_pDevice, mode, ESQ_POOR);
		m_pBox = m_pScene->addBox(20.0f, core::vector3df(0, 10, 0));
		m_pScene->registerNode(m_pBox);
		m_pScene->shaders()->initLightCameras();
		m_pScene->shaders()->setLightDirection(core::vector3df(0, 1, 0));
		m_pViewer = m_pScene->setViewer(core::vector3df(0, 120, -120), core::vector3df(0, 0, 0));
	}

	virtual void TearDown()
	{
		delete m_pScene;
		OpenGLTest::TearDown();
	}

	SPixels map(EShadowMap slot) const
	{
		return readTexture(m_pDriver, m_pScene->shaders()->getShadowMap(slot));
	}

	CShadowTestScene* m_pScene = nullptr;
	scene::IMeshSceneNode* m_pBox = nullptr;
	scene::ICameraSceneNode* m_pViewer = nullptr;
};
} // end anonymous namespace

TEST_F(ShadowPassTest, SolidMapsHoldTheCastersDepthAndWhiteElsewhere)
{
	build(ESM_SOLID);
	m_pBox->setVisible(false); // hidden after registration: still drawn into the maps
	m_pScene->renderFrame();
	EXPECT_TRUE(m_pBox->isVisible());

	struct SCase { EShadowMap slot; scene::ICameraSceneNode* camera; };
	const SCase cases[] = {
		{ ESMAP_NEAR_SOLID, m_pScene->shaders()->getLightCameraNear() },
		{ ESMAP_FAR_SOLID, m_pScene->shaders()->getLightCameraFar() },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.slot);
		const SPixels pixels = map(c.slot);
		ASSERT_EQ(pixels.width, 512u);

		// The box's top, which the light sees, at its depth within a
		// fraction of a world unit.
		const SMapPoint top = toMap(c.camera, core::vector3df(0, 20, 0), pixels.width);
		const video::SColor texel = pixels.at(top.x, top.y);
		EXPECT_EQ(texel.getAlpha(), 255u);
		EXPECT_NEAR(unpackDepth(texel), top.depth, 0.1f / 1995.0f);

		// Beside the box, and in the corners, the clear colour.
		const SMapPoint beside = toMap(c.camera, core::vector3df(40, 0, 0), pixels.width);
		EXPECT_EQ(pixels.at(beside.x, beside.y), OpaqueWhite);
		EXPECT_EQ(pixels.at(0, 0), OpaqueWhite);
		EXPECT_EQ(pixels.at(pixels.width - 1, pixels.height - 1), OpaqueWhite);
	}
}

TEST_F(ShadowPassTest, TransparentMapsHoldOnlyAlphaChannelCasters)
{
	build(ESM_TRANSPARENT_COLOR);
	scene::IMeshSceneNode* glass = m_pScene->addPane(20.0f, core::vector3df(50, 30, 0),
			m_pScene->makeTexture("glass", video::SColor(128, 40, 200, 90)));
	m_pScene->registerNode(glass);
	m_pScene->renderFrame();

	scene::ICameraSceneNode* nearCamera = m_pScene->shaders()->getLightCameraNear();
	const SMapPoint boxTop = toMap(nearCamera, core::vector3df(0, 20, 0), 512);
	const SMapPoint pane = toMap(nearCamera, core::vector3df(50, 30, 0), 512);

	// The solid map has the box and not the pane, the transparent maps the
	// other way round.
	const SPixels solid = map(ESMAP_NEAR_SOLID);
	EXPECT_NEAR(unpackDepth(solid.at(boxTop.x, boxTop.y)), boxTop.depth, 0.1f / 1995.0f);
	EXPECT_EQ(solid.at(pane.x, pane.y), OpaqueWhite);

	const SPixels trans = map(ESMAP_NEAR_TRANSPARENT);
	EXPECT_EQ(trans.at(boxTop.x, boxTop.y), OpaqueWhite);
	EXPECT_NEAR(unpackDepth(trans.at(pane.x, pane.y)), pane.depth, 0.1f / 1995.0f);
	EXPECT_EQ(trans.at(0, 0), OpaqueWhite);

	const SPixels colour = map(ESMAP_NEAR_TCOLOR);
	EXPECT_EQ(colour.at(boxTop.x, boxTop.y), ClearWhite);
	EXPECT_EQ(colour.at(0, 0), ClearWhite);
	const video::SColor glassTexel = colour.at(pane.x, pane.y);
	EXPECT_NEAR(glassTexel.getAlpha(), 128, 1);
	EXPECT_NEAR(glassTexel.getRed(), 40, 1);
	EXPECT_NEAR(glassTexel.getGreen(), 200, 1);
	EXPECT_NEAR(glassTexel.getBlue(), 90, 1);

	// The far camera's maps take the same casters.
	const SMapPoint farPane = toMap(m_pScene->shaders()->getLightCameraFar(), core::vector3df(50, 30, 0), 512);
	EXPECT_EQ(map(ESMAP_FAR_TCOLOR).at(farPane.x, farPane.y).getAlpha(), 128u);
	EXPECT_EQ(map(ESMAP_FAR_TCOLOR).at(0, 0), ClearWhite);
	EXPECT_EQ(map(ESMAP_FAR_TRANSPARENT).at(0, 0), OpaqueWhite);

	// Down to Solid: the transparent maps stay but are no longer drawn.
	glass->setPosition(core::vector3df(-50, 30, 0));
	m_pScene->shaders()->setShadowMode(ESM_SOLID, ESQ_POOR);
	m_pScene->renderFrame();
	EXPECT_EQ(map(ESMAP_NEAR_TCOLOR).colors, colour.colors);
	EXPECT_EQ(map(ESMAP_NEAR_TRANSPARENT).colors, trans.colors);
}

TEST_F(ShadowPassTest, ModeOffLeavesTargetCameraMaterialsAndMapsAlone)
{
	build(ESM_SOLID);
	m_pScene->renderFrame();
	m_pScene->shaders()->setShadowMode(ESM_OFF, ESQ_POOR);
	const SPixels before = map(ESMAP_NEAR_SOLID);

	video::ITexture* target = m_pDriver->addRenderTargetTexture(core::dimension2du(64, 64), "target", video::ECF_A8R8G8B8);
	orbelix::engine::beginScene(m_pDriver, ClearColorDepth, Magenta, 1.0f, 0, video::SExposedVideoData(), 0);
	orbelix::engine::setRenderTarget(m_pDriver, target, ClearColorDepth, video::SColor(255, 0, 255, 0), 1.0f, 0);
	m_pBox->getMaterial(0).MaterialType = video::EMT_LIGHTMAP;

	m_pScene->shaders()->renderShadowMaps();

	// Still drawing into the same target, with the same camera and materials.
	m_pDriver->draw2DRectangle(video::SColor(255, 255, 0, 0), core::recti(0, 0, 64, 32));
	EXPECT_EQ(m_pSmgr->getActiveCamera(), m_pViewer);
	EXPECT_EQ(m_pBox->getMaterial(0).MaterialType, video::EMT_LIGHTMAP);
	orbelix::engine::setRenderTarget(m_pDriver, 0, orbelix::engine::ECBF_NONE, Magenta, 1.0f, 0);
	const SPixels screen = readBackBuffer(m_pDriver);
	m_pDriver->endScene();

	const SPixels drawn = readTexture(m_pDriver, target);
	EXPECT_EQ(drawn.at(32, 16).getRed(), 255u);
	EXPECT_EQ(drawn.at(32, 16).getGreen(), 0u);
	EXPECT_EQ(drawn.at(32, 48).getGreen(), 255u);
	EXPECT_EQ(screen.at(512, 384), Magenta);
	EXPECT_EQ(map(ESMAP_NEAR_SOLID).colors, before.colors);
}

TEST_F(ShadowPassTest, AfterThePassTheViewerIsActiveAndTheFrameBufferBound)
{
	build(ESM_TRANSPARENT_COLOR);
	orbelix::engine::beginScene(m_pDriver, ClearColorDepth, Magenta, 1.0f, 0, video::SExposedVideoData(), 0);
	m_pScene->shaders()->renderShadowMaps();

	EXPECT_EQ(m_pSmgr->getActiveCamera(), m_pViewer);
	EXPECT_EQ(m_pScene->shaders()->getCallback()->getRenderPass(), 0);
	// The registered material still carries the type of the last map drawn.
	EXPECT_EQ(m_pBox->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ADD_COLOR);
	m_pDriver->draw2DRectangle(video::SColor(255, 255, 0, 0), core::recti(0, 0, 100, 100));
	const SPixels screen = readBackBuffer(m_pDriver);
	m_pDriver->endScene();

	EXPECT_EQ(screen.at(50, 50), video::SColor(255, 255, 0, 0));
	EXPECT_EQ(screen.at(512, 384), video::SColor(255, 0, 0, 0)); // cleared to opaque black
	EXPECT_EQ(map(ESMAP_FAR_TCOLOR).at(50, 50), ClearWhite); // the rectangle missed the last map
}

namespace
{
//! Texels that are not the given colour.
u32 countOther(const SPixels& pixels, video::SColor color)
{
	u32 other = 0;
	for (const video::SColor& texel : pixels.colors)
		other += texel == color ? 0 : 1;
	return other;
}
}

TEST_F(ShadowPassTest, TransparentMapsFollowTheirCastersIntoAndOutOfTheLightViews)
{
	build(ESM_TRANSPARENT_COLOR);
	const core::vector3df here(50, 30, 0);
	const core::vector3df there(-50, 30, 20);
	const core::vector3df outOfView(0, 30, 50000);
	scene::IMeshSceneNode* glass = m_pScene->addPane(20.0f, here,
			m_pScene->makeTexture("glass", video::SColor(128, 40, 200, 90)));
	m_pScene->registerNode(glass);

	// Each step's frames run in turn; wherever the pane is not, the maps
	// must hold their clear colour, however many frames pass.
	struct SStep { const char* what; core::vector3df pane; int frames; };
	const SStep steps[] = {
		{ "pane in view", here, 1 },
		{ "moved within the views", there, 1 },
		{ "gone from both views", outOfView, 1 },
		{ "still gone, frames later", outOfView, 3 },
		{ "back", here, 1 },
	};
	for (const SStep& step : steps)
	{
		SCOPED_TRACE(step.what);
		glass->setPosition(step.pane);
		for (int i = 0; i < step.frames; ++i)
			m_pScene->renderFrame();

		struct SMap { EShadowMap colour; EShadowMap trans; scene::ICameraSceneNode* camera; };
		const SMap maps[] = {
			{ ESMAP_NEAR_TCOLOR, ESMAP_NEAR_TRANSPARENT, m_pScene->shaders()->getLightCameraNear() },
			{ ESMAP_FAR_TCOLOR, ESMAP_FAR_TRANSPARENT, m_pScene->shaders()->getLightCameraFar() },
		};
		for (const SMap& m : maps)
		{
			SCOPED_TRACE(m.colour);
			const SPixels colour = map(m.colour);
			const SPixels trans = map(m.trans);
			for (const core::vector3df& place : { here, there })
			{
				const SMapPoint point = toMap(m.camera, place, 512);
				if (place == step.pane)
				{
					EXPECT_NEAR(colour.at(point.x, point.y).getAlpha(), 128, 1);
					EXPECT_NEAR(unpackDepth(trans.at(point.x, point.y)), point.depth, 0.1f / 1995.0f);
				}
				else
				{
					EXPECT_EQ(colour.at(point.x, point.y), ClearWhite);
					EXPECT_EQ(trans.at(point.x, point.y), OpaqueWhite);
				}
			}
			if (step.pane == outOfView)
			{
				EXPECT_EQ(countOther(colour, ClearWhite), 0u);
				EXPECT_EQ(countOther(trans, OpaqueWhite), 0u);
			}
		}
		// The box stays in the solid map throughout.
		const SMapPoint boxTop = toMap(m_pScene->shaders()->getLightCameraNear(), core::vector3df(0, 20, 0), 512);
		EXPECT_NEAR(unpackDepth(map(ESMAP_NEAR_SOLID).at(boxTop.x, boxTop.y)), boxTop.depth, 0.1f / 1995.0f);
	}
}

TEST_F(ShadowPassTest, MapsMadeAnewAreClearedEvenWithoutCasters)
{
	// The box casts only into the solid maps; the other four never have a
	// caster, yet must read as cleared after a quality change and after
	// leaving Off, which both make fresh maps.
	build(ESM_TRANSPARENT_COLOR);
	m_pScene->renderFrame();

	struct SChange { const char* what; EShadowMode mode; EShadowQuality quality; };
	const SChange changes[] = {
		{ "quality change", ESM_TRANSPARENT_COLOR, ESQ_LOW },
		{ "to Off", ESM_OFF, ESQ_LOW },
		{ "back from Off", ESM_TRANSPARENT_COLOR, ESQ_LOW },
	};
	for (const SChange& change : changes)
	{
		SCOPED_TRACE(change.what);
		m_pScene->shaders()->setShadowMode(change.mode, change.quality);
		m_pScene->renderFrame();
		m_pScene->renderFrame();
		for (EShadowMap slot : { ESMAP_NEAR_TRANSPARENT, ESMAP_FAR_TRANSPARENT })
			EXPECT_EQ(countOther(map(slot), OpaqueWhite), 0u) << slot;
		for (EShadowMap slot : { ESMAP_NEAR_TCOLOR, ESMAP_FAR_TCOLOR })
			EXPECT_EQ(countOther(map(slot), ClearWhite), 0u) << slot;
		EXPECT_GT(countOther(map(ESMAP_NEAR_SOLID), OpaqueWhite), 0u);
	}
}

TEST_F(ShadowPassTest, CastersAboveTheLightCameraStillCast)
{
	// The light is directional: a caster beyond the light camera, towards
	// the light, still stands between the light and the scene. OpenGL keeps
	// it, at light depth 0, up to as far again behind the camera.
	build(ESM_SOLID);
	scene::IMeshSceneNode* high = m_pScene->addBox(20.0f, core::vector3df(60, 1200, 0));
	m_pScene->registerNode(high);
	m_pScene->renderFrame();

	for (EShadowMap slot : { ESMAP_NEAR_SOLID, ESMAP_FAR_SOLID })
	{
		SCOPED_TRACE(slot);
		scene::ICameraSceneNode* camera = slot == ESMAP_NEAR_SOLID ? m_pScene->shaders()->getLightCameraNear()
				: m_pScene->shaders()->getLightCameraFar();
		ASSERT_LT(camera->getAbsolutePosition().Y, 1200.0f);
		const SMapPoint below = toMap(camera, core::vector3df(60, 0, 0), 512);
		EXPECT_EQ(map(slot).at(below.x, below.y), video::SColor(255, 0, 0, 0));
	}
}

TEST_F(ShadowPassTest, MapsAreCurrentOnceDrawnInTheirModeSinceTheLastLoad)
{
	build(ESM_TRANSPARENT_COLOR);
	COrbelixShaders* shaders = m_pScene->shaders();
	for (s32 map = 0; map < ESMAP_COUNT; ++map)
		EXPECT_FALSE(shaders->isMapCurrent((EShadowMap)map)) << "not drawn yet: " << map;

	// Each step, then a frame; which of near solid, trans, colour and far
	// solid, trans, colour are current after it.
	struct SStep
	{
		const c8* what;
		EShadowMode mode;
		bool forget;
		bool current[ESMAP_COUNT];
	};
	const SStep steps[] = {
		{ "drawn", ESM_TRANSPARENT_COLOR, false, { true, true, true, true, true, true } },
		{ "down to Solid, the others kept", ESM_SOLID, false, { true, false, false, true, false, false } },
		{ "Off keeps all, draws none", ESM_OFF, false, { false, false, false, false, false, false } },
		{ "scene forgotten in Off", ESM_OFF, true, { false, false, false, false, false, false } },
		// Leaving Off makes new maps, which the frame draws.
		{ "Solid / Transparent", ESM_SOLID_TRANSPARENT, false, { true, true, false, true, true, false } },
	};
	for (const SStep& step : steps)
	{
		SCOPED_TRACE(step.what);
		shaders->setShadowMode(step.mode, ESQ_POOR);
		if (step.forget)
		{
			// As a reload does, with the same node registered again.
			shaders->clearNodes();
			shaders->initLightCameras();
			m_pScene->registerNode(m_pBox);
		}
		m_pScene->renderFrame();
		for (s32 map = 0; map < ESMAP_COUNT; ++map)
		{
			EXPECT_EQ(shaders->isMapCurrent((EShadowMap)map), step.current[map]) << "map " << map;
			EXPECT_EQ(shaders->drawsMap((EShadowMap)map), step.current[map]) << "map " << map;
		}
	}

	// A scene forgotten in a mode that draws: nothing is current until the
	// next pass.
	shaders->clearNodes();
	EXPECT_FALSE(shaders->isMapCurrent(ESMAP_NEAR_SOLID));
	EXPECT_TRUE(shaders->drawsMap(ESMAP_NEAR_SOLID));
}
