// Loading a scene and handing its materials to the shader manager.
#include "COrbelixShaderTest.h"

#include "CMyCameraAnimator.h"
#include "COrbelixShaders.h"
#include "CSceneNodeCamFOV.h"

using namespace irr;
using orbelix::shaders::COrbelixShaders;

const c8* const COrbelixShaderTest::DefaultScene = "data/scenes/four_obstacles.xml";

namespace
{
//! The root itself, or a node that is visible together with every ancestor
//! below the root.
bool isShownInScene(scene::ISceneNode* node, scene::ISceneNode* root)
{
	// A null parent also ends the walk, so a node outside root's tree is judged by all its
	// ancestors.
	for (; node && node != root; node = node->getParent())
	{
		if (!node->isVisible())
			return false;
	}
	return true;
}
}

// loadSavedViews() comes last because it captures the camera createCamera() made, finds the views
// file through m_sSceneFile and copies the light and shadow settings rememberStartSettings()
// stored.
void COrbelixShaderTest::loadInitialScene()
{
	m_pSmgr->loadScene(DefaultScene);
	adjustNodeMaterials(m_pShaders, m_pSmgr->getRootSceneNode());
	m_pShaders->initLightCameras();
	createCamera();
	m_sSceneFile = DefaultScene;
	rememberStartSettings();
	loadSavedViews();
}

// Without a call to rememberStartSettings(), the new scene's start view keeps the light and shadow
// settings of the program's start.
void COrbelixShaderTest::reloadScene(const io::path& fileName)
{
	// The registry and the light cameras point into the scene about to go.
	m_pShaders->clearNodes();
	// The old camera goes too, so m_pCamera and m_pCameraAnimator must not be used until
	// createCamera() sets them again.
	m_pSmgr->clear();
	m_pSmgr->loadScene(fileName);
	adjustNodeMaterials(m_pShaders, m_pSmgr->getRootSceneNode());
	m_pShaders->initLightCameras();
	m_pShaders->renderShadowMaps();
	createCamera();
	refreshPreviews();
	m_sSceneFile = fileName;
	loadSavedViews();
}

void COrbelixShaderTest::adjustNodeMaterials(COrbelixShaders* shaders, scene::ISceneNode* node)
{
	if (!shaders)
		return;

	// Children of a hidden node are still visited, but each fails this same test through its
	// hidden ancestor.
	if (node->getType() == scene::ESNT_MESH && isShownInScene(node, m_pSmgr->getRootSceneNode()))
	{
		for (u32 i = 0; i < node->getMaterialCount(); ++i)
			adjustMaterial(shaders, node, i);
	}

	const core::list<scene::ISceneNode*>& children = node->getChildren();
	for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
		adjustNodeMaterials(shaders, *it);
}

void COrbelixShaderTest::adjustMaterial(COrbelixShaders* shaders, scene::ISceneNode* node, u32 materialIndex)
{
	using namespace orbelix::shaders;

	const video::SMaterial& material = node->getMaterial(materialIndex);
	const s32 type = material.MaterialType;
	// The manager's own solid materials count too, so a material that already carries one is
	// sorted afresh by its textures.
	const bool solid = type == video::EMT_SOLID
			|| type == shaders->getShaderMaterial(ESHM_SOLID_ONE_TEXTURE)
			|| type == shaders->getShaderMaterial(ESHM_SOLID_TWO_TEXTURES)
			|| type == shaders->getShaderMaterial(ESHM_SOLID_THREE_TEXTURES);

	if (!solid)
	{
		if (type == video::EMT_TRANSPARENT_ALPHA_CHANNEL)
			shaders->addNodeMaterial(node, materialIndex, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
		return;
	}

	s32 renderMaterial;
	// Unlit surfaces get the built-in solid material. The highest layer is asked first: textures
	// in layers 0 and 2 alone give the three-texture material, and no texture at all gives the
	// one-texture material.
	if (!material.Lighting)
		renderMaterial = video::EMT_SOLID;
	else if (material.TextureLayer[2].Texture)
		renderMaterial = shaders->getShaderMaterial(ESHM_SOLID_THREE_TEXTURES);
	else if (material.TextureLayer[1].Texture)
		renderMaterial = shaders->getShaderMaterial(ESHM_SOLID_TWO_TEXTURES);
	else
		renderMaterial = shaders->getShaderMaterial(ESHM_SOLID_ONE_TEXTURE);
	shaders->addNodeMaterial(node, materialIndex, renderMaterial);
}

void COrbelixShaderTest::createCamera()
{
	using orbelix::scenenodes::CMyCameraAnimator;
	using orbelix::scenenodes::CSceneNodeCamFOV;

	m_pCamera = m_pSmgr->addCameraSceneNode(0, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), -1, true);
	m_pCamera->setIsDebugObject(true);
	m_pCamera->setName("ShaderTestCamera");

	CMyCameraAnimator* animator = new CMyCameraAnimator(m_pDevice);
	m_pCamera->addAnimator(animator);
	animator->animateNode(m_pCamera, 0);
	animator->setViewAngles(-23.0f, 308.5f);
	animator->setHomeView();
	m_pCameraAnimator = animator;
	// The camera took its own reference in addAnimator(), so m_pCameraAnimator stays valid only as
	// long as the camera holds the animator.
	animator->drop();

	m_pSmgr->setActiveCamera(m_pCamera);

	CSceneNodeCamFOV* frustum = new CSceneNodeCamFOV(m_pCamera, m_pSmgr->getRootSceneNode(), m_pSmgr, -1);
	frustum->drop();
}
