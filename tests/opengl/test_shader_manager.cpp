// The shader manager: its maps as mode and quality change, the registry, the
// light cameras and the light direction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "COrbelixShaders.h"
#include "OrbelixEngine.h"
#include "ShadowTestScene.h"
#include "TestDevices.h"

using namespace irr;
using namespace orbelix::shaders;

namespace
{
const char* const NoMap = "";

std::string nameOf(video::ITexture* texture)
{
	return texture ? std::string(texture->getName().getPath().c_str()) : std::string(NoMap);
}

u32 countCameras(scene::ISceneNode* root)
{
	u32 count = 0;
	const core::list<scene::ISceneNode*>& children = root->getChildren();
	for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
		count += (*it)->getType() == scene::ESNT_CAMERA ? 1 : 0;
	return count;
}

const u32 ShadowLayers[ESMAP_COUNT] = { 7, 6, 5, 4, 3, 2 };
} // end anonymous namespace

TEST_F(OpenGLTest, ShadowMapsFollowModeAndQuality)
{
	// One manager through a series of changes; after each, the six slots,
	// the maps' side, how many maps the driver holds, and which slots still
	// hold the very texture of the step before.
	struct SStep
	{
		EShadowMode mode;
		s32 quality;
		const char* names[ESMAP_COUNT];
		u32 side;
		u32 mapsHeld;
		bool kept[ESMAP_COUNT];
	};
	const SStep steps[] = {
		{ ESM_SOLID, ESQ_LOMID,
			{ "__shadow1TextureNearRtt_3", NoMap, NoMap, "__shadow1TextureFarRtt_3", NoMap, NoMap }, 2048, 2,
			{ false, true, true, false, true, true } },
		// The same again: both found by name, nothing created.
		{ ESM_SOLID, ESQ_LOMID,
			{ "__shadow1TextureNearRtt_3", NoMap, NoMap, "__shadow1TextureFarRtt_3", NoMap, NoMap }, 2048, 2,
			{ true, true, true, true, true, true } },
		// Up to Transparent Color: the solid maps stay, four are added.
		{ ESM_TRANSPARENT_COLOR, ESQ_LOMID,
			{ "__shadow1TextureNearRtt_3", "__shadow2TextureNearRtt_3", "__shadow3TextureNearRtt_3",
			  "__shadow1TextureFarRtt_3", "__shadow2TextureFarRtt_3", "__shadow3TextureFarRtt_3" }, 2048, 6,
			{ true, false, false, true, false, false } },
		// Off keeps every map.
		{ ESM_OFF, ESQ_LOMID,
			{ "__shadow1TextureNearRtt_3", "__shadow2TextureNearRtt_3", "__shadow3TextureNearRtt_3",
			  "__shadow1TextureFarRtt_3", "__shadow2TextureFarRtt_3", "__shadow3TextureFarRtt_3" }, 2048, 6,
			{ true, true, true, true, true, true } },
		// Leaving Off removes all six and makes the two of Solid anew.
		{ ESM_SOLID, ESQ_LOMID,
			{ "__shadow1TextureNearRtt_3", NoMap, NoMap, "__shadow1TextureFarRtt_3", NoMap, NoMap }, 2048, 2,
			{ false, false, false, false, false, false } },
		// A lower mode keeps the maps of the higher one.
		{ ESM_SOLID_TRANSPARENT, ESQ_LOMID,
			{ "__shadow1TextureNearRtt_3", "__shadow2TextureNearRtt_3", NoMap,
			  "__shadow1TextureFarRtt_3", "__shadow2TextureFarRtt_3", NoMap }, 2048, 4,
			{ true, false, true, true, false, true } },
		{ ESM_SOLID, ESQ_LOMID,
			{ "__shadow1TextureNearRtt_3", "__shadow2TextureNearRtt_3", NoMap,
			  "__shadow1TextureFarRtt_3", "__shadow2TextureFarRtt_3", NoMap }, 2048, 4,
			{ true, true, true, true, true, true } },
		// A quality change removes every map, the kept transparent ones too.
		{ ESM_SOLID, ESQ_LOW,
			{ "__shadow1TextureNearRtt_4", NoMap, NoMap, "__shadow1TextureFarRtt_4", NoMap, NoMap }, 1024, 2,
			{ false, false, true, false, false, true } },
		// A value past the table: 512 pixels under its own number.
		{ ESM_SOLID_TRANSPARENT, 7,
			{ "__shadow1TextureNearRtt_7", "__shadow2TextureNearRtt_7", NoMap,
			  "__shadow1TextureFarRtt_7", "__shadow2TextureFarRtt_7", NoMap }, 512, 4,
			{ false, false, true, false, false, true } },
		// Off with another quality: every map goes and none is made.
		{ ESM_OFF, ESQ_POOR, { NoMap, NoMap, NoMap, NoMap, NoMap, NoMap }, 512, 0,
			{ false, false, true, false, false, true } },
	};

	COrbelixShaders shaders(m_pDevice);
	const u32 texturesBefore = m_pDriver->getTextureCount();
	// The maps of the step before are held here, so a new map can never take
	// the address of a removed one.
	video::ITexture* previous[ESMAP_COUNT] = {};
	for (size_t s = 0; s < sizeof(steps) / sizeof(steps[0]); ++s)
	{
		const SStep& step = steps[s];
		SCOPED_TRACE("step " + std::to_string(s));
		for (video::ITexture* map : previous)
			if (map)
				map->grab();
		shaders.setShadowMode(step.mode, static_cast<EShadowQuality>(step.quality));

		EXPECT_EQ(m_pDriver->getTextureCount(), texturesBefore + step.mapsHeld);
		EXPECT_EQ(shaders.getCallback()->getRttSize(), static_cast<s32>(step.side));
		EXPECT_EQ(shaders.getCallback()->getShadowMode(), step.mode);
		for (s32 i = 0; i < ESMAP_COUNT; ++i)
		{
			video::ITexture* map = shaders.getShadowMap(static_cast<EShadowMap>(i));
			EXPECT_EQ(nameOf(map), step.names[i]) << "slot " << i;
			EXPECT_EQ(map == previous[i], step.kept[i]) << "slot " << i;
			if (map)
			{
				EXPECT_EQ(map->getSize(), core::dimension2du(step.side, step.side)) << "slot " << i;
				EXPECT_EQ(map->getColorFormat(), video::ECF_A8R8G8B8) << "slot " << i;
				EXPECT_TRUE(map->isRenderTarget()) << "slot " << i;
			}
			if (previous[i])
				previous[i]->drop();
			previous[i] = map;
		}
	}
}

TEST_F(OpenGLTest, EveryShaderMaterialIsBuiltInTableOrder)
{
	COrbelixShaders shaders(m_pDevice);
	shaders.setShadowMode(ESM_TRANSPARENT_COLOR, ESQ_POOR);

	// Creation order: depth, full depth, depth without cut-outs, colour, then the scene materials.
	const EShaderMaterial order[] = { ESHM_DEPTH, ESHM_DEPTH_FULL, ESHM_DEPTH_NO, ESHM_TRANSPARENT_COLOR,
		ESHM_SOLID_ONE_TEXTURE, ESHM_SOLID_TWO_TEXTURES, ESHM_SOLID_THREE_TEXTURES, ESHM_TRANSPARENT };
	s32 last = video::EMT_ONETEXTURE_BLEND;
	for (EShaderMaterial material : order)
	{
		const s32 id = shaders.getShaderMaterial(material);
		EXPECT_GT(id, last) << "material " << material << " failed to build or is out of order";
		last = id;
		// Only the vertex-alpha material blends.
		video::IMaterialRenderer* renderer = m_pDriver->getMaterialRenderer(id);
		ASSERT_NE(renderer, nullptr);
		EXPECT_EQ(renderer->isTransparent(), material == ESHM_TRANSPARENT) << "material " << material;
	}
	for (s32 unused : { 5, 8, 9 })
		EXPECT_EQ(shaders.getShaderMaterial(static_cast<EShaderMaterial>(unused)), -1);

	// Later calls build nothing more.
	const u32 renderers = m_pDriver->getMaterialRendererCount();
	shaders.setShadowMode(ESM_SOLID, ESQ_LOW);
	EXPECT_EQ(m_pDriver->getMaterialRendererCount(), renderers);
}

TEST_F(OpenGLTest, RegisteredMaterialsCarryTheMapsOnLayersSevenToTwo)
{
	CShadowTestScene scene(m_pDevice, ESM_SOLID, ESQ_POOR);
	COrbelixShaders* shaders = scene.shaders();
	scene::IMeshSceneNode* box = scene.addBox(10.0f, core::vector3df(0, 0, 0));
	video::ITexture* own = scene.makeTexture("own", video::SColor(255, 10, 20, 30));
	box->setMaterialTexture(1, own);
	box->setMaterialTexture(2, own); // a third texture: its layer is taken by the far colour map
	scene.registerNode(box);

	const video::SMaterial& material = box->getMaterial(0);
	for (s32 i = 0; i < ESMAP_COUNT; ++i)
		EXPECT_EQ(material.getTexture(ShadowLayers[i]), shaders->getShadowMap(static_cast<EShadowMap>(i))) << i;
	EXPECT_EQ(material.getTexture(6), nullptr);
	EXPECT_EQ(material.getTexture(2), nullptr);
	EXPECT_NE(material.getTexture(7), nullptr);
	EXPECT_EQ(material.getTexture(1), own);
	// Maps are read texel by texel: filtering would blend packed depths.
	for (s32 i = 0; i < ESMAP_COUNT; ++i)
	{
		const video::SMaterialLayer& layer = material.TextureLayer[ShadowLayers[i]];
		EXPECT_FALSE(layer.BilinearFilter || layer.TrilinearFilter || layer.AnisotropicFilter > 1) << i;
	}
	EXPECT_TRUE(material.TextureLayer[1].BilinearFilter) << "the material's own textures keep theirs";

	// A mode change rebinds every registered material.
	shaders->setShadowMode(ESM_TRANSPARENT_COLOR, ESQ_POOR);
	for (s32 i = 0; i < ESMAP_COUNT; ++i)
	{
		EXPECT_NE(material.getTexture(ShadowLayers[i]), nullptr) << i;
		EXPECT_EQ(material.getTexture(ShadowLayers[i]), shaders->getShadowMap(static_cast<EShadowMap>(i))) << i;
	}
	EXPECT_EQ(material.getTexture(1), own);

	// Removed maps leave no stale pointer behind on the materials.
	shaders->setShadowMode(ESM_SOLID, ESQ_LOW);
	for (s32 i = 0; i < ESMAP_COUNT; ++i)
		EXPECT_EQ(material.getTexture(ShadowLayers[i]), shaders->getShadowMap(static_cast<EShadowMap>(i))) << i;
}

TEST_F(OpenGLTest, RegistryChoosesMapTypesByKindAndKeepsOneEntryPerMaterial)
{
	CShadowTestScene scene(m_pDevice, ESM_TRANSPARENT_COLOR, ESQ_POOR);
	COrbelixShaders* shaders = scene.shaders();
	const s32 depth = shaders->getShaderMaterial(ESHM_DEPTH);
	const s32 depthNoCutOut = shaders->getShaderMaterial(ESHM_DEPTH_NO);
	const s32 colour = shaders->getShaderMaterial(ESHM_TRANSPARENT_COLOR);
	const s32 solidShader = shaders->getShaderMaterial(ESHM_SOLID_ONE_TEXTURE);

	scene::IMeshSceneNode* box = scene.addBox(10.0f, core::vector3df(0, 0, 0));
	scene::IMeshSceneNode* pane = scene.addPane(10.0f, core::vector3df(0, 20, 0), scene.makeTexture("glass", video::SColor(128, 0, 0, 255)));
	pane->setVisible(false);
	shaders->addNodeMaterial(box, 0, solidShader);
	shaders->addNodeMaterial(pane, 0, video::EMT_TRANSPARENT_ALPHA_CHANNEL);

	ASSERT_EQ(shaders->getNodes().size(), 2u);
	const SNodeEntry& boxEntry = shaders->getNodes()[0];
	const SNodeEntry& paneEntry = shaders->getNodes()[1];
	EXPECT_EQ(boxEntry.node, box);
	EXPECT_TRUE(boxEntry.visible);
	EXPECT_FALSE(paneEntry.visible);

	struct SExpected { const SMaterialEntry& entry; s32 solid, trans, color, render, initial; };
	const SExpected expected[] = {
		// The box's opaque grey cannot cut anything out.
		{ boxEntry.materials[0], depthNoCutOut, video::EMT_TRANSPARENT_ADD_COLOR, video::EMT_TRANSPARENT_ADD_COLOR, solidShader, video::EMT_SOLID },
		{ paneEntry.materials[0], video::EMT_TRANSPARENT_ADD_COLOR, depth, colour, video::EMT_TRANSPARENT_ALPHA_CHANNEL, video::EMT_TRANSPARENT_ALPHA_CHANNEL },
	};
	for (const SExpected& e : expected)
	{
		EXPECT_EQ(e.entry.materialIndex, 0u);
		EXPECT_EQ(e.entry.solidMapType, e.solid);
		EXPECT_EQ(e.entry.transMapType, e.trans);
		EXPECT_EQ(e.entry.colorMapType, e.color);
		EXPECT_EQ(e.entry.renderType, e.render);
		EXPECT_EQ(e.entry.initialType, e.initial);
	}

	// Registering again: one entry, new types, the type it carries now as its
	// initial one, and the layers as they are.
	box->getMaterial(0).MaterialType = video::EMT_LIGHTMAP;
	box->getMaterial(0).setTexture(7, 0);
	shaders->addNodeMaterial(box, 0, video::EMT_SOLID);
	ASSERT_EQ(shaders->getNodes()[0].materials.size(), 1u);
	const SMaterialEntry& again = shaders->getNodes()[0].materials[0];
	EXPECT_EQ(again.renderType, video::EMT_SOLID);
	EXPECT_EQ(again.solidMapType, depthNoCutOut);
	EXPECT_EQ(again.initialType, video::EMT_LIGHTMAP);
	EXPECT_EQ(box->getMaterial(0).getTexture(7), nullptr);
	EXPECT_EQ(shaders->getNodes().size(), 2u);

	// The main-draw bracket: render types in, initial types back, and the
	// visibility each node had when it was registered.
	box->setVisible(false);
	pane->setVisible(true);
	shaders->applyRenderMaterials();
	EXPECT_EQ(box->getMaterial(0).MaterialType, video::EMT_SOLID);
	EXPECT_EQ(pane->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	EXPECT_TRUE(box->isVisible());
	EXPECT_FALSE(pane->isVisible());
	box->setVisible(false);
	shaders->restoreMaterials();
	EXPECT_EQ(box->getMaterial(0).MaterialType, video::EMT_LIGHTMAP);
	EXPECT_TRUE(box->isVisible());

	shaders->initLightCameras();
	shaders->clearNodes();
	EXPECT_TRUE(shaders->getNodes().empty());
	EXPECT_EQ(shaders->getLightCameraNear(), nullptr);
	EXPECT_EQ(shaders->getLightCameraFar(), nullptr);
	EXPECT_EQ(countCameras(m_pSmgr->getRootSceneNode()), 2u); // forgotten, not removed
}

TEST_F(OpenGLTest, OpaqueMaterialsTakeTheCutOutDepthProgramOnlyWhereTheirTextureCanCut)
{
	// The cut-out drops texels whose alpha is below 0.1, that is 25 of 255 and less.
	CShadowTestScene scene(m_pDevice, ESM_SOLID, ESQ_POOR);
	COrbelixShaders* shaders = scene.shaders();
	const s32 depth = shaders->getShaderMaterial(ESHM_DEPTH);
	const s32 depthNoCutOut = shaders->getShaderMaterial(ESHM_DEPTH_NO);

	// 16-bit texels (one bit of alpha) are read through the engine's image.
	auto make16Bit = [this](const io::path& name, bool oneCut) {
		video::IImage* image = m_pDriver->createImage(video::ECF_A1R5G5B5, core::dimension2du(16, 16));
		image->fill(video::SColor(255, 200, 200, 200));
		if (oneCut)
			image->setPixel(7, 9, video::SColor(0, 200, 200, 200));
		const bool always32 = m_pDriver->getTextureCreationFlag(video::ETCF_ALWAYS_32_BIT);
		m_pDriver->setTextureCreationFlag(video::ETCF_ALWAYS_32_BIT, false);
		video::ITexture* texture = m_pDriver->addTexture(name, image);
		m_pDriver->setTextureCreationFlag(video::ETCF_ALWAYS_32_BIT, always32);
		image->drop();
		EXPECT_EQ(texture->getColorFormat(), video::ECF_A1R5G5B5);
		return texture;
	};
	struct SCase { const char* name; video::ITexture* texture; video::E_TEXTURE_CLAMP wrap; s32 expected; };
	const SCase cases[] = {
		{ "16 bits, opaque", make16Bit("16 bits opaque", false), video::ETC_REPEAT, depthNoCutOut },
		{ "16 bits, one texel cut", make16Bit("16 bits cut", true), video::ETC_REPEAT, depth },
		{ "opaque", scene.makeTexture("opaque", video::SColor(255, 200, 200, 200)), video::ETC_REPEAT, depthNoCutOut },
		{ "no texture", 0, video::ETC_REPEAT, depthNoCutOut },
		{ "lowest alpha kept", scene.makeTexture("alpha 26", video::SColor(26, 200, 200, 200)), video::ETC_REPEAT, depthNoCutOut },
		{ "highest alpha cut", scene.makeTexture("alpha 25", video::SColor(25, 200, 200, 200)), video::ETC_REPEAT, depth },
		{ "one stripe cut", scene.makeStripes("stripes", 2, video::SColor(255, 90, 60, 30)), video::ETC_REPEAT, depth },
		// Filtering at the edge blends in the border colour, whose alpha is 0.
		{ "opaque, clamped to the border", scene.makeTexture("opaque clamped", video::SColor(255, 200, 200, 200)), video::ETC_CLAMP, depth },
	};
	for (const SCase& c : cases)
	{
		scene::IMeshSceneNode* box = scene.addBox(10.0f, core::vector3df(0, 0, 0));
		box->setMaterialTexture(0, c.texture);
		box->getMaterial(0).TextureLayer[0].TextureWrapU = c.wrap;
		shaders->addNodeMaterial(box, 0, shaders->getShaderMaterial(ESHM_SOLID_ONE_TEXTURE));
		const SMaterialEntry& entry = shaders->getNodes().back().materials[0];
		EXPECT_EQ(entry.solidMapType, c.expected) << c.name;
		EXPECT_EQ(entry.transMapType, video::EMT_TRANSPARENT_ADD_COLOR) << c.name;
	}

	// Alpha-channel materials keep the cut-out in their own maps, whatever their texture.
	scene::IMeshSceneNode* pane = scene.addPane(10.0f, core::vector3df(0, 20, 0), scene.makeTexture("opaque blue", video::SColor(255, 0, 0, 255)));
	shaders->addNodeMaterial(pane, 0, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	EXPECT_EQ(shaders->getNodes().back().materials[0].transMapType, depth);
}

TEST_F(OpenGLTest, LightCamerasStartInTheDefaultPose)
{
	COrbelixShaders shaders(m_pDevice);
	shaders.setShadowMode(ESM_SOLID, ESQ_POOR);
	EXPECT_EQ(shaders.getLightCameraNear(), nullptr);
	shaders.initLightCameras();

	scene::ICameraSceneNode* nearCamera = shaders.getLightCameraNear();
	scene::ICameraSceneNode* farCamera = shaders.getLightCameraFar();
	ASSERT_NE(nearCamera, nullptr);
	ASSERT_NE(farCamera, nullptr);
	EXPECT_EQ(m_pSmgr->getActiveCamera(), nullptr);
	EXPECT_EQ(nearCamera->getParent(), m_pSmgr->getRootSceneNode());
	EXPECT_STREQ(nearCamera->getName(), "__OrbelixShaderLightCamera");
	EXPECT_STREQ(farCamera->getName(), "LightCameraFar");
	EXPECT_TRUE(nearCamera->isDebugObject());
	EXPECT_TRUE(farCamera->isDebugObject());
	EXPECT_EQ(farCamera->getPosition(), core::vector3df(0, 0, 0));

	const core::matrix4& projection = nearCamera->getProjectionMatrix();
	for (s32 i = 0; i < 16; ++i)
	{
		f32 expected = 0.0f;
		if (i == 0 || i == 5)
			expected = 2.0f / 1460.0f;
		else if (i == 10)
			expected = 1.0f / 1995.0f;
		else if (i == 14)
			expected = -5.0f / 1995.0f;
		else if (i == 15)
			expected = 1.0f;
		EXPECT_NEAR(projection[i], expected, 1e-9f) << "element " << i;
	}
	EXPECT_FALSE(nearCamera->isOrthogonal());

	// The callback took the near camera: the light comes from the default pose.
	core::vector3df towardsLight = core::vector3df(366, 859, -410) - core::vector3df(312.5f, 738.1f, -350);
	towardsLight.normalize();
	EXPECT_TRUE(shaders.getCallback()->getLight().equals(towardsLight));

	// A second call makes no camera and puts the near one back.
	nearCamera->setPosition(core::vector3df(1, 2, 3));
	nearCamera->setTarget(core::vector3df(4, 5, 6));
	shaders.initLightCameras();
	EXPECT_EQ(shaders.getLightCameraNear(), nearCamera);
	EXPECT_EQ(shaders.getLightCameraFar(), farCamera);
	EXPECT_EQ(countCameras(m_pSmgr->getRootSceneNode()), 2u);
	EXPECT_EQ(nearCamera->getPosition(), core::vector3df(366, 859, -410));
	EXPECT_EQ(nearCamera->getTarget(), core::vector3df(312.5f, 738.1f, -350));
}

TEST_F(OpenGLTest, LightDirectionIsNormalisedWhenSetOrUsed)
{
	CShadowTestScene scene(m_pDevice, ESM_SOLID, ESQ_POOR);
	COrbelixShaders* shaders = scene.shaders();
	EXPECT_EQ(shaders->getLightDirection(), core::vector3df(0.6f, 0.8f, 0.3f)); // as stored

	shaders->setLightDirection(core::vector3df(0, 0, 0));
	EXPECT_EQ(shaders->getLightDirection(), core::vector3df(0, 0, 0));
	shaders->setLightDirection(core::vector3df(0, 4, 3));
	EXPECT_TRUE(shaders->getLightDirection().equals(core::vector3df(0, 0.8f, 0.6f)));
}

TEST_F(OpenGLTest, ShadowPassFitsBothLightCamerasToTheViewer)
{
	CShadowTestScene scene(m_pDevice, ESM_SOLID, ESQ_POOR);
	COrbelixShaders* shaders = scene.shaders();
	scene.registerNode(scene.addBox(10.0f, core::vector3df(0, 0, 0)));
	shaders->initLightCameras();
	scene::ICameraSceneNode* viewer = scene.setViewer(core::vector3df(10, 50, -100), core::vector3df(10, 0, 0));
	viewer->setFOV(1.0f);
	scene.renderFrame();

	core::vector3df dir = core::vector3df(0, -50, 100);
	dir.normalize();
	core::vector3df light(0.6f, 0.8f, 0.3f);
	light.normalize();
	EXPECT_TRUE(shaders->getLightDirection().equals(light)); // normalised by the pass

	// Each light camera looks along the light, and its map holds the part of
	// the viewer's view up to the camera's range: the view axis up to it and
	// the view's horizontal edges short of it (at the range itself a corner
	// may lie beyond the map's side, as the light comes in at a slant), in
	// front of the camera. Twice as far along the axis lies beyond the map.
	const core::vector3df eye(10, 50, -100);
	core::vector3df side = dir.crossProduct(core::vector3df(0, 1, 0));
	side.normalize();
	const f32 halfWidth = std::tan(0.5f);
	struct SCase { scene::ICameraSceneNode* camera; f32 range; };
	const SCase cases[] = { { shaders->getLightCameraNear(), 250.0f }, { shaders->getLightCameraFar(), 1500.0f } };
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.range);
		EXPECT_TRUE(c.camera->isOrthogonal());
		core::vector3df looks = c.camera->getTarget() - c.camera->getAbsolutePosition();
		looks.normalize();
		EXPECT_TRUE(looks.equals(-light, 1e-4f));
		orbelix::engine::updateMatrices(c.camera);
		core::matrix4 toMap = c.camera->getProjectionMatrix();
		toMap *= c.camera->getViewMatrix();
		const auto inMap = [&toMap](const core::vector3df& point) {
			f32 clip[4] = { point.X, point.Y, point.Z, 1.0f };
			toMap.multiplyWith1x4Matrix(clip);
			return std::fabs(clip[0]) <= clip[3] && std::fabs(clip[1]) <= clip[3] && clip[2] >= 0.0f && clip[2] <= clip[3];
		};
		for (f32 part : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
		{
			const f32 distance = part * c.range;
			const core::vector3df onAxis = eye + dir * distance;
			EXPECT_TRUE(inMap(onAxis)) << "axis at " << distance;
			if (part == 1.0f)
				continue;
			EXPECT_TRUE(inMap(onAxis + side * (distance * halfWidth))) << "right edge at " << distance;
			EXPECT_TRUE(inMap(onAxis - side * (distance * halfWidth))) << "left edge at " << distance;
		}
		EXPECT_FALSE(inMap(eye + dir * (2.0f * c.range)));
	}
	EXPECT_EQ(m_pSmgr->getActiveCamera(), viewer);
	EXPECT_EQ(shaders->getCallback()->getRenderPass(), 0);
}

TEST_F(OpenGLTest, AModesCascadeProgramsAreBuiltOnceARegisteredTypeIsDrawnInIt)
{
	// Each program built holds driver memory: a type gets the near and far
	// programs of the modes it is drawn in, from the registration in the
	// mode drawn or from the change to a mode; a type no node registers,
	// and a mode never chosen, get none (they would draw with the program
	// of both cascades).
	CShadowTestScene scene(m_pDevice, ESM_SOLID, ESQ_POOR);
	COrbelixShaders* shaders = scene.shaders();
	const COrbelixShaderCallback* callback = shaders->getCallback();
	const s32 one = shaders->getShaderMaterial(ESHM_SOLID_ONE_TEXTURE);
	const s32 two = shaders->getShaderMaterial(ESHM_SOLID_TWO_TEXTURES);
	auto built = [callback](s32 type, s32 mode) {
		const s32 nearOnly = callback->getDrawnMaterial(type, mode, ESC_NEAR);
		const s32 farOnly = callback->getDrawnMaterial(type, mode, ESC_FAR);
		const s32 both = callback->getDrawnMaterial(type, mode, ESC_BOTH);
		return nearOnly != both && farOnly != both && nearOnly != farOnly;
	};
	EXPECT_FALSE(built(one, ESM_SOLID));

	scene.registerNode(scene.addBox(10.0f, core::vector3df(0, 0, 0)));
	EXPECT_TRUE(built(one, ESM_SOLID));
	for (s32 mode : { ESM_SOLID_TRANSPARENT, ESM_TRANSPARENT_COLOR })
		EXPECT_FALSE(built(one, mode)) << mode;

	shaders->setShadowMode(ESM_TRANSPARENT_COLOR, ESQ_POOR);
	EXPECT_TRUE(built(one, ESM_TRANSPARENT_COLOR));
	EXPECT_FALSE(built(one, ESM_SOLID_TRANSPARENT));
	EXPECT_NE(callback->getDrawnMaterial(one, ESM_TRANSPARENT_COLOR, ESC_NEAR), callback->getDrawnMaterial(one, ESM_SOLID, ESC_NEAR));
	shaders->setShadowMode(ESM_OFF, ESQ_POOR);
	for (s32 mode : { ESM_SOLID, ESM_SOLID_TRANSPARENT, ESM_TRANSPARENT_COLOR })
		EXPECT_FALSE(built(two, mode)) << mode;
}
