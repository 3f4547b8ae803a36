#include "CSceneNodeCamFOV.h"

using namespace irr;

namespace orbelix
{
namespace scenenodes
{

namespace
{
const video::SColor LineColor(255, 255, 255, 255);
}

CSceneNodeCamFOV::CSceneNodeCamFOV(scene::ICameraSceneNode* camera, scene::ISceneNode* parent,
		scene::ISceneManager* smgr, s32 id)
	: scene::ISceneNode(parent, smgr, id,
			core::vector3df(0.0f, 0.0f, 0.0f), core::vector3df(0.0f, 0.0f, 0.0f), core::vector3df(1.0f, 1.0f, 1.0f)),
	  m_pCamera(camera),
	  m_cBox(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f)
{
	// Lines show their own colour, unlit.
	m_cMaterial.Wireframe = true;
	m_cMaterial.Lighting = false;
}

CSceneNodeCamFOV::~CSceneNodeCamFOV()
{
}

void CSceneNodeCamFOV::OnRegisterSceneNode()
{
	// No children of its own, so the call goes no further.
	if (IsVisible)
		SceneManager->registerNodeForRendering(this, scene::ESNRP_SOLID);
}

void CSceneNodeCamFOV::render()
{
	if (!m_pCamera)
		return;

	const scene::SViewFrustum* frustum = m_pCamera->getViewFrustum();
	const core::vector3df farLeftUp = frustum->getFarLeftUp();
	const core::vector3df farLeftDown = frustum->getFarLeftDown();
	const core::vector3df farRightUp = frustum->getFarRightUp();
	const core::vector3df farRightDown = frustum->getFarRightDown();
	const core::vector3df nearLeftUp = frustum->getNearLeftUp();
	const core::vector3df nearLeftDown = frustum->getNearLeftDown();
	const core::vector3df nearRightUp = frustum->getNearRightUp();
	const core::vector3df nearRightDown = frustum->getNearRightDown();

	// The box the engine culls with until the next draw.
	m_cBox.reset(farLeftUp);
	m_cBox.addInternalPoint(farRightDown);
	m_cBox.addInternalPoint(farLeftDown);
	m_cBox.addInternalPoint(farRightUp);
	m_cBox.addInternalPoint(nearLeftDown);
	m_cBox.addInternalPoint(nearLeftUp);
	m_cBox.addInternalPoint(nearRightDown);
	m_cBox.addInternalPoint(nearRightUp);

	// The corners are in world space, whatever this node's own transform is.
	video::IVideoDriver* driver = SceneManager->getVideoDriver();
	driver->setMaterial(m_cMaterial);
	driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);

	// Near rectangle, far rectangle, then the four edges joining them.
	driver->draw3DLine(nearLeftDown, nearLeftUp, LineColor);
	driver->draw3DLine(nearLeftUp, nearRightUp, LineColor);
	driver->draw3DLine(nearRightUp, nearRightDown, LineColor);
	driver->draw3DLine(nearRightDown, nearLeftDown, LineColor);

	driver->draw3DLine(farLeftDown, farLeftUp, LineColor);
	driver->draw3DLine(farLeftUp, farRightUp, LineColor);
	driver->draw3DLine(farRightUp, farRightDown, LineColor);
	driver->draw3DLine(farRightDown, farLeftDown, LineColor);

	driver->draw3DLine(nearLeftUp, farLeftUp, LineColor);
	driver->draw3DLine(nearLeftDown, farLeftDown, LineColor);
	driver->draw3DLine(nearRightUp, farRightUp, LineColor);
	driver->draw3DLine(nearRightDown, farRightDown, LineColor);
}

const core::aabbox3df& CSceneNodeCamFOV::getBoundingBox() const
{
	return m_cBox;
}

} // end namespace scenenodes
} // end namespace orbelix
