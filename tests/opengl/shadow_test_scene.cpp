/*
 * Builds a small Irrlicht scene in code and draws it through the shader manager, handing each
 * frame back as pixels. The add functions create nodes with their textures and material types;
 * registerNode then reads those materials to choose what the manager is told, so a node has to be
 * complete before it is registered. Both render functions end in drawFrame, which makes the shadow
 * maps, swaps materials in, draws, restores them and reads the back buffer. A viewer has to be set
 * before drawing or projecting points.
 */
#include "ShadowTestScene.h"

#include "OrbelixEngine.h"

using namespace irr;
using namespace orbelix::shaders;

CShadowTestScene::CShadowTestScene(IrrlichtDevice* device, EShadowMode mode, EShadowQuality quality) :
	m_pDevice(device),
	m_pSmgr(device->getSceneManager()),
	m_pDriver(device->getVideoDriver()),
	m_pGrey(0),
	m_pShaders(new COrbelixShaders(device))
{
	m_pShaders->setShadowMode(mode, quality);
	// Needs m_pDriver, set in the initialiser list; the ground, box and sphere nodes all share
	// this one texture.
	m_pGrey = makeTexture("grey", video::SColor(255, 200, 200, 200));
}

CShadowTestScene::~CShadowTestScene()
{
	// Only the shader manager is deleted here; nodes and textures belong to the device's scene
	// manager and driver.
	delete m_pShaders;
}

scene::IMeshSceneNode* CShadowTestScene::addGround(f32 size, f32 y)
{
	scene::IMesh* mesh = m_pSmgr->getGeometryCreator()->createPlaneMesh(core::dimension2df(size, size));
	scene::IMeshSceneNode* node = m_pSmgr->addMeshSceneNode(mesh, 0, -1, core::vector3df(0, y, 0));
	// The node holds its own reference to the mesh, so the one from creation is given up here.
	mesh->drop();
	node->setMaterialTexture(0, m_pGrey);
	return node;
}

scene::IMeshSceneNode* CShadowTestScene::addBox(f32 side, const core::vector3df& centre)
{
	scene::IMesh* mesh = m_pSmgr->getGeometryCreator()->createCubeMesh(core::vector3df(side, side, side));
	scene::IMeshSceneNode* node = m_pSmgr->addMeshSceneNode(mesh, 0, -1, centre);
	mesh->drop();
	node->setMaterialTexture(0, m_pGrey);
	return node;
}

scene::IMeshSceneNode* CShadowTestScene::addSphere(f32 radius, const core::vector3df& centre)
{
	scene::IMesh* mesh = m_pSmgr->getGeometryCreator()->createSphereMesh(radius, 16, 16);
	scene::IMeshSceneNode* node = m_pSmgr->addMeshSceneNode(mesh, 0, -1, centre);
	mesh->drop();
	node->setMaterialTexture(0, m_pGrey);
	return node;
}

scene::IMeshSceneNode* CShadowTestScene::addPane(f32 side, const core::vector3df& centre, video::ITexture* texture)
{
	scene::IMesh* mesh = m_pSmgr->getGeometryCreator()->createPlaneMesh(core::dimension2df(side, side));
	scene::IMeshSceneNode* node = m_pSmgr->addMeshSceneNode(mesh, 0, -1, centre);
	mesh->drop();
	node->setMaterialTexture(0, texture);
	// registerNode looks at this type to register the pane as alpha-channel instead of solid.
	node->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	return node;
}

video::ITexture* CShadowTestScene::makeTexture(const io::path& name, video::SColor color)
{
	video::IImage* image = m_pDriver->createImage(video::ECF_A8R8G8B8, core::dimension2du(16, 16));
	image->fill(color);
	video::ITexture* texture = m_pDriver->addTexture(name, image);
	image->drop();
	return texture;
}

video::ITexture* CShadowTestScene::makeStripes(const io::path& name, u32 stripes, video::SColor bar)
{
	// Each stripe is 16 texels wide and the count includes the transparent ones: 4 stripes give a
	// 64 texel side, with bar at x 0..15 and 32..47 and alpha 0 between and after.
	const u32 side = 16 * stripes;
	video::IImage* image = m_pDriver->createImage(video::ECF_A8R8G8B8, core::dimension2du(side, side));
	for (u32 y = 0; y < side; ++y)
		for (u32 x = 0; x < side; ++x)
			image->setPixel(x, y, (x / 16) % 2 == 0 ? bar : video::SColor(0, 255, 255, 255));
	video::ITexture* texture = m_pDriver->addTexture(name, image);
	image->drop();
	return texture;
}

void CShadowTestScene::registerNode(scene::ISceneNode* node)
{
	for (u32 i = 0; i < node->getMaterialCount(); ++i)
	{
		const s32 type = node->getMaterial(i).MaterialType;
		if (type == video::EMT_TRANSPARENT_ALPHA_CHANNEL)
			m_pShaders->addNodeMaterial(node, i, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
		else
			m_pShaders->addNodeMaterial(node, i, m_pShaders->getShaderMaterial(ESHM_SOLID_ONE_TEXTURE));
	}
}

scene::ICameraSceneNode* CShadowTestScene::setViewer(const core::vector3df& position, const core::vector3df& target)
{
	scene::ICameraSceneNode* camera = m_pSmgr->addCameraSceneNode(0, position, target, -1, true);
	// No drawAll has updated the new camera yet, so its absolute position is computed here, ahead
	// of the matrices.
	camera->updateAbsolutePosition();
	orbelix::engine::updateMatrices(camera);
	return camera;
}

SPixels CShadowTestScene::renderFrame()
{
	return drawFrame(-1, -1);
}

SPixels CShadowTestScene::renderFrameWith(s32 renderType, s32 type)
{
	// A split node draws its parts with each region's own program, whatever
	// type its node's material holds: a reference frame draws every node whole.
	const bool splits = m_pShaders->getSplitsAcrossCascades();
	m_pShaders->setSplitsAcrossCascades(false);
	const SPixels pixels = drawFrame(renderType, type);
	// Puts back the setting found on entry, so a later renderFrame splits nodes as before.
	m_pShaders->setSplitsAcrossCascades(splits);
	return pixels;
}

SPixels CShadowTestScene::drawFrame(s32 renderType, s32 type)
{
	// Opaque magenta as background stands apart from the grey of the shared texture.
	orbelix::engine::beginScene(m_pDriver, orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH,
			video::SColor(255, 255, 0, 255), 1.0f, 0, video::SExposedVideoData(), 0);
	m_pShaders->renderShadowMaps();
	m_pShaders->applyRenderMaterials();
	// Runs after applyRenderMaterials, so the override lands on the types chosen for the main
	// draw, and after the shadow maps, which are thus drawn without it.
	for (const SNodeEntry& entry : m_pShaders->getNodes())
	{
		for (const SMaterialEntry& material : entry.materials)
		{
			// With type -1 nothing changes; with renderType 5 and type 7, only materials
			// registered with render type 5 are drawn as 7.
			if (type != -1 && (renderType == -1 || material.renderType == renderType))
				entry.node->getMaterial(material.materialIndex).MaterialType = static_cast<video::E_MATERIAL_TYPE>(type);
		}
	}
	m_pSmgr->drawAll();
	m_pShaders->restoreMaterials();
	// Presenting the frame in endScene may leave the back buffer undefined, so the pixels are
	// taken first.
	SPixels pixels = readBackBuffer(m_pDriver);
	m_pDriver->endScene();
	return pixels;
}

core::position2di CShadowTestScene::toScreen(const core::vector3df& point) const
{
	// No camera is passed, so the active one, set by setViewer, does the projection.
	return m_pSmgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(point);
}

core::recti around(const core::position2di& point, s32 radius)
{
	// The lower right corner is exclusive, hence the + 1: radius 2 around (100, 50) spans 98..102
	// by 48..52, 5 pixels a side.
	return core::recti(point.X - radius, point.Y - radius, point.X + radius + 1, point.Y + radius + 1);
}
