#include "CStencilPeer.h"

#include "CDummySceneNodeFactory.h"
#include "OrbelixEngine.h"
#include "Screenshot.h"

namespace orbelix
{
namespace bench
{

using namespace irr;

namespace
{
const video::SColor ClearBlack(255, 0, 0, 0);
const u16 ClearAll = engine::ECBF_COLOR | engine::ECBF_DEPTH | engine::ECBF_STENCIL;
const video::SColorf AmbientLight(0.3f, 0.3f, 0.3f);
//! The light stands this far from the middle of the near view, towards the
//! light, so its rays are nearly parallel like the shadow maps' light.
const f32 LightDistance = 2000.0f;
//! Middle of the test application's near shadow range ahead of the viewer.
const f32 LightCentreAhead = 125.0f;
//! Volumes are extruded this far: past the ground, within the camera's far value.
const f32 VolumeLength = 1000.0f;

bool isShownInScene(scene::ISceneNode* node, scene::ISceneNode* root)
{
	for (; node && node != root; node = node->getParent())
	{
		if (!node->isVisible())
			return false;
	}
	return true;
}

//! Mesh nodes with a solid or alpha-channel material: the ones the test
//! application registers for shadowing.
bool castsShadowInApplication(scene::ISceneNode* node)
{
	for (u32 i = 0; i < node->getMaterialCount(); ++i)
	{
		const video::E_MATERIAL_TYPE type = node->getMaterial(i).MaterialType;
		if (type == video::EMT_SOLID || type == video::EMT_TRANSPARENT_ALPHA_CHANNEL)
			return true;
	}
	return false;
}
}

CStencilPeer::CStencilPeer() :
	m_pDevice(0),
	m_pSmgr(0)
{
}

CStencilPeer::~CStencilPeer()
{
	if (m_pSmgr)
		m_pSmgr->drop();
}

bool CStencilPeer::open(IrrlichtDevice* device, const io::path& scene,
		const SCameraPose& pose, const core::vector3df& lightDirection, bool withVolumes)
{
	m_pDevice = device;
	// Shares the driver, the mesh cache and the textures with the application.
	m_pSmgr = device->getSceneManager()->createNewSceneManager(false);
	if (!m_pSmgr)
		return false;

	CDummySceneNodeFactory* factory = new CDummySceneNodeFactory(m_pSmgr);
	m_pSmgr->registerSceneNodeFactory(factory);
	factory->drop();

	m_pSmgr->loadScene(scene);
	if (withVolumes)
		addShadowVolumes(m_pSmgr->getRootSceneNode());
	addCamera(pose);
	addLight(pose, lightDirection);
	m_pSmgr->setAmbientLight(AmbientLight);
	return true;
}

bool CStencilPeer::renderFrame(const io::path& screenshotPath)
{
	if (!m_pSmgr || !m_pDevice->run())
		return false;
	video::IVideoDriver* driver = m_pDevice->getVideoDriver();
	engine::beginScene(driver, ClearAll, ClearBlack, 1.0f, 0, video::SExposedVideoData(), 0);
	m_pSmgr->drawAll();
	if (!screenshotPath.empty())
		writeBackBuffer(driver, screenshotPath);
	driver->endScene();
	return true;
}

void CStencilPeer::addShadowVolumes(scene::ISceneNode* node)
{
	if (node->getType() == scene::ESNT_MESH && isShownInScene(node, m_pSmgr->getRootSceneNode())
			&& castsShadowInApplication(node))
	{
		scene::IShadowVolumeSceneNode* volume =
				static_cast<scene::IMeshSceneNode*>(node)->addShadowVolumeSceneNode(0, -1, true, VolumeLength);
		if (volume)
			m_aVolumes.push_back(volume);
	}

	const core::list<scene::ISceneNode*>& children = node->getChildren();
	for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
		addShadowVolumes(*it);
}

void CStencilPeer::addCamera(const SCameraPose& pose)
{
	scene::ICameraSceneNode* camera = m_pSmgr->addCameraSceneNode(0, pose.position, pose.target, -1, true);
	camera->setUpVector(pose.up);
	camera->setFOV(pose.fov);
	camera->setNearValue(pose.nearValue);
	camera->setFarValue(pose.farValue);
}

void CStencilPeer::addLight(const SCameraPose& pose, const core::vector3df& lightDirection)
{
	// The engine's volumes extrude from the light's position, so the light is
	// directional for shading and stands far off towards the light for the volumes.
	core::vector3df towardsLight(lightDirection);
	towardsLight.normalize();
	core::vector3df ahead(pose.target - pose.position);
	ahead.normalize();
	const core::vector3df centre = pose.position + ahead * LightCentreAhead;

	scene::ILightSceneNode* light = m_pSmgr->addLightSceneNode(0, centre + towardsLight * LightDistance,
			video::SColorf(1.0f, 1.0f, 1.0f), LightDistance * 2.0f);
	light->setLightType(video::ELT_DIRECTIONAL);
	light->setRotation((-towardsLight).getHorizontalAngle());
	light->enableCastShadow(true);
}

} // end namespace bench
} // end namespace orbelix
