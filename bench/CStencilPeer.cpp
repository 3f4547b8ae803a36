#include "CStencilPeer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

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
//! A volume reaches this much past the lowest point of the scene below its
//! caster, against rounding and the light's rays not being quite parallel.
const f32 ExtrusionMargin = 1.02f;
const f32 ExtrusionSlack = 2.0f;

//! Every node's absolute transformation, from the root down, as a frame's
//! animation would place them before they are drawn.
void updatePositions(scene::ISceneNode* node)
{
	node->updateAbsolutePosition();
	const core::list<scene::ISceneNode*>& children = node->getChildren();
	for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
		updatePositions(*it);
}

//! How far along the ray (direction of length 1) from origin it leaves the
//! box; 0 if it misses it or the box lies behind.
f32 findExit(const core::vector3df& origin, const core::vector3df& direction, const core::aabbox3df& box)
{
	f32 enter = 0.0f;
	f32 exit = FLT_MAX;
	const f32 from[3] = { origin.X, origin.Y, origin.Z };
	const f32 along[3] = { direction.X, direction.Y, direction.Z };
	const f32 low[3] = { box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z };
	const f32 high[3] = { box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z };
	for (s32 axis = 0; axis < 3; ++axis)
	{
		if (std::fabs(along[axis]) < 1e-6f)
		{
			if (from[axis] < low[axis] || from[axis] > high[axis])
				return 0.0f;
			continue;
		}
		f32 near = (low[axis] - from[axis]) / along[axis];
		f32 far = (high[axis] - from[axis]) / along[axis];
		if (near > far)
			std::swap(near, far);
		enter = core::max_(enter, near);
		exit = core::min_(exit, far);
	}
	return exit >= enter ? exit : 0.0f;
}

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
	m_pSmgr(0),
	m_uZFailVolumes(0),
	m_fShortestExtrusion(0.0f),
	m_fLongestExtrusion(0.0f)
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
	core::vector3df towardsLight(lightDirection);
	towardsLight.normalize();
	if (withVolumes)
		addShadowVolumes(pose, towardsLight);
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

void CStencilPeer::findCasters(scene::ISceneNode* node, std::vector<scene::IMeshSceneNode*>& casters) const
{
	if (node->getType() == scene::ESNT_MESH && isShownInScene(node, m_pSmgr->getRootSceneNode())
			&& castsShadowInApplication(node))
		casters.push_back(static_cast<scene::IMeshSceneNode*>(node));

	const core::list<scene::ISceneNode*>& children = node->getChildren();
	for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
		findCasters(*it, casters);
}

void CStencilPeer::addShadowVolumes(const SCameraPose& pose, const core::vector3df& towardsLight)
{
	updatePositions(m_pSmgr->getRootSceneNode());
	std::vector<scene::IMeshSceneNode*> casters;
	findCasters(m_pSmgr->getRootSceneNode(), casters);

	std::vector<core::aabbox3df> boxes;
	for (scene::IMeshSceneNode* caster : casters)
		boxes.push_back(caster->getTransformedBoundingBox());

	m_uZFailVolumes = 0;
	for (scene::IMeshSceneNode* caster : casters)
	{
		// Just past the scene below the caster: the farthest any ray from a
		// corner of its box, away from the light, runs until it leaves the
		// last box it goes through.
		const core::aabbox3df box = caster->getTransformedBoundingBox();
		core::vector3df corners[8];
		box.getEdges(corners);
		f32 reach = 0.0f;
		for (const core::vector3df& corner : corners)
		{
			for (const core::aabbox3df& receiver : boxes)
				reach = core::max_(reach, findExit(corner, -towardsLight, receiver));
		}
		const f32 extrusion = reach * ExtrusionMargin + ExtrusionSlack;

		// The volume lies within the box swept from the caster's box along
		// its extrusion; a camera outside that, by more than its near plane,
		// sees every volume from outside, where z-pass counts right.
		core::aabbox3df swept = box;
		swept.addInternalBox(core::aabbox3df(box.MinEdge - towardsLight * extrusion, box.MaxEdge - towardsLight * extrusion));
		const f32 nearReach = pose.nearValue * 2.0f + 1.0f;
		swept.MinEdge -= core::vector3df(nearReach, nearReach, nearReach);
		swept.MaxEdge += core::vector3df(nearReach, nearReach, nearReach);
		const bool zFail = swept.isPointInside(pose.position);

		scene::IShadowVolumeSceneNode* volume = caster->addShadowVolumeSceneNode(0, -1, zFail, extrusion);
		if (!volume)
			continue;
		m_aVolumes.push_back(volume);
		m_uZFailVolumes += zFail ? 1 : 0;
		m_fShortestExtrusion = m_aVolumes.size() == 1 ? extrusion : core::min_(m_fShortestExtrusion, extrusion);
		m_fLongestExtrusion = core::max_(m_fLongestExtrusion, extrusion);
	}
}

std::string CStencilPeer::describe() const
{
	char line[160];
	const u32 volumes = (u32)m_aVolumes.size();
	const u32 zPass = volumes - m_uZFailVolumes;
	std::string method = m_uZFailVolumes == 0 ? "z-pass" : zPass == 0 ? "z-fail"
			: "z-pass for " + std::to_string(zPass) + ", z-fail for " + std::to_string(m_uZFailVolumes) + " (the camera inside)";
	std::snprintf(line, sizeof(line), "peer: %s, extrusion %.0f to %.0f units, %u volumes", method.c_str(),
			m_fShortestExtrusion, m_fLongestExtrusion, volumes);
	return line;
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
