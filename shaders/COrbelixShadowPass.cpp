// The per-frame shadow pass: fit the light cameras to the viewer, draw the
// registered nodes into the shadow maps, and frame the main draw.
#include "COrbelixShaders.h"

#include <cmath>

#include "OrbelixEngine.h"
#include "ShadowConstants.h"

using namespace irr;

namespace orbelix
{
namespace shaders
{

namespace
{
const u16 ClearColorDepth = orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH;
//! Depth maps start at the far end of the light depth range.
const video::SColor DepthMapClear(255, 255, 255, 255);
//! Transparent-colour maps start as white that lets all light through.
const video::SColor ColorMapClear(0, 255, 255, 255);
const video::SColor FrameBufferClear(255, 0, 0, 0);

//! Distance of a light camera from the middle of its range, towards the light.
const f32 LightCameraDistance = 1000.0f;
} // end anonymous namespace

void COrbelixShaders::renderShadowMaps()
{
	if (m_eDrawnMode == ESM_OFF)
		return;

	m_pActiveCamera = m_pSmgr->getActiveCamera();
	updateLightCamera(m_pLightCamNear, m_fNearRange);
	updateLightCamera(m_pLightCamFar, m_fFarRange);
	// A mode other than Off came through setShadowMode, which made the callback.
	m_pCallback->captureNearCamera(m_pLightCamNear);
	m_pCallback->captureFarCamera(m_pLightCamFar);

	/* The near cascade's maps, then the far cascade's. */
	renderCascade(NearRenderPass, m_pLightCamNear, ESMAP_NEAR_SOLID);
	renderCascade(FarRenderPass, m_pLightCamFar, ESMAP_FAR_SOLID);

	/* Back to the viewer and the frame buffer. */
	if (m_pActiveCamera)
		m_pSmgr->setActiveCamera(m_pActiveCamera);
	// Even without a viewer (a scene reload runs one pass before its new test
	// camera exists): a map left bound as render target would dangle once a
	// quality change removes it.
	orbelix::engine::setRenderTarget(m_pDriver, 0, ClearColorDepth, FrameBufferClear, 1.0f, 0);
	m_pActiveCamera = 0;
	m_pCallback->setRenderPass(NearRenderPass);
}

void COrbelixShaders::updateLightCamera(scene::ICameraSceneNode* lightCamera, f32 range)
{
	if (!m_pActiveCamera)
	{
		lightCamera->setProjectionMatrix(buildLightProjection(DefaultLightViewSize, DefaultLightViewSize), true);
		lightCamera->setPosition(DefaultLightPosition);
		lightCamera->setTarget(DefaultLightTarget);
		lightCamera->updateAbsolutePosition();
		return;
	}

	// The range starts at the viewer; the map is as wide as the view there.
	core::vector3df dir = m_pActiveCamera->getTarget() - m_pActiveCamera->getAbsolutePosition();
	dir.normalize();
	const core::vector3df center = m_pActiveCamera->getAbsolutePosition() + dir * (range * 0.5f);
	const f32 halfWidth = range * std::tan(m_pActiveCamera->getFOV() * 0.5f);
	lightCamera->setProjectionMatrix(buildLightProjection(2.0f * halfWidth, range), true);

	m_vLightDir.normalize();
	lightCamera->setPosition(center + m_vLightDir * LightCameraDistance);
	lightCamera->setTarget(center);
	lightCamera->setUpVector(dir);
	lightCamera->updateAbsolutePosition();
}

void COrbelixShaders::renderCascade(s32 pass, scene::ICameraSceneNode* lightCamera, EShadowMap solidMap)
{
	m_pCallback->setRenderPass(pass);
	lightCamera->render();
	m_pSmgr->setActiveCamera(lightCamera);
	findNodesInView(lightCamera);

	/* Solid map: depth of the opaque materials. */
	renderMap(solidMap, DepthMapClear, &SMaterialEntry::solidMapType);
	if (m_eDrawnMode == ESM_SOLID)
		return;

	/* Transparent map: depth of the alpha-channel materials. */
	renderMap(static_cast<EShadowMap>(solidMap + 1), DepthMapClear, &SMaterialEntry::transMapType);
	if (m_eDrawnMode == ESM_SOLID_TRANSPARENT)
		return;

	/* Transparent-colour map: colour of the alpha-channel materials. */
	renderMap(static_cast<EShadowMap>(solidMap + 2), ColorMapClear, &SMaterialEntry::colorMapType);
}

// Only the nodes that can leave a mark go in. A map that nothing can mark
// and that still holds its clear colour is not touched at all: clearing it
// again would give the same texels.
void COrbelixShaders::renderMap(EShadowMap map, video::SColor clearColor, s32 SMaterialEntry::*mapType)
{
	setMaterialTypes(mapType);
	const bool casters = findCasters();
	if (!casters && m_abMapClear[map])
		return;

	orbelix::engine::setRenderTarget(m_pDriver, m_aShadowMaps[map], ClearColorDepth, clearColor, 1.0f, 0);
	for (size_t i = 0; i < m_vNodes.size(); ++i)
	{
		if (m_abNodeCasts[i])
			m_vNodes[i].node->render();
	}
	m_abMapClear[map] = !casters;
}

// Every registered node is placed, seen or not, and invisible ones too. The
// near plane is left out of the test: OpenGL keeps what lies between it and
// as far again behind the camera, and the depth programs write it as depth 0.
void COrbelixShaders::findNodesInView(const scene::ICameraSceneNode* lightCamera)
{
	static const s32 ClippingPlanes[] = { scene::SViewFrustum::VF_FAR_PLANE, scene::SViewFrustum::VF_LEFT_PLANE,
		scene::SViewFrustum::VF_RIGHT_PLANE, scene::SViewFrustum::VF_BOTTOM_PLANE, scene::SViewFrustum::VF_TOP_PLANE };
	const scene::SViewFrustum* frustum = lightCamera->getViewFrustum();

	m_abNodeInView.resize(m_vNodes.size());
	m_abNodeCasts.resize(m_vNodes.size());
	for (size_t i = 0; i < m_vNodes.size(); ++i)
	{
		scene::ISceneNode* node = m_vNodes[i].node;
		node->updateAbsolutePosition();
		core::vector3df corners[8];
		node->getTransformedBoundingBox().getEdges(corners);

		bool inView = true;
		for (s32 plane : ClippingPlanes)
		{
			bool inside = false;
			for (const core::vector3df& corner : corners)
				inside = inside || frustum->planes[plane].classifyPointRelation(corner) != core::ISREL3D_FRONT;
			inView = inView && inside;
		}
		m_abNodeInView[i] = inView;
	}
}

bool COrbelixShaders::findCasters()
{
	bool any = false;
	for (size_t i = 0; i < m_vNodes.size(); ++i)
	{
		m_abNodeCasts[i] = m_abNodeInView[i] && drawsInto(m_vNodes[i]);
		any = any || m_abNodeCasts[i];
	}
	return any;
}

// Called once the materials carry the map's types. Outside the scene
// manager's transparent pass a mesh node draws only its materials with a
// solid renderer; other nodes may draw anything.
bool COrbelixShaders::drawsInto(const SNodeEntry& entry) const
{
	scene::ISceneNode* node = entry.node;
	if (node->getType() != scene::ESNT_MESH || node->isDebugDataVisible())
		return true;

	for (u32 i = 0; i < node->getMaterialCount(); ++i)
	{
		const video::IMaterialRenderer* renderer = m_pDriver->getMaterialRenderer(node->getMaterial(i).MaterialType);
		if (!renderer || !renderer->isTransparent())
			return true;
	}
	return false;
}

void COrbelixShaders::applyRenderMaterials()
{
	showRegisteredNodes();
	setMaterialTypes(&SMaterialEntry::renderType);
}

void COrbelixShaders::restoreMaterials()
{
	showRegisteredNodes();
	setMaterialTypes(&SMaterialEntry::initialType);
}

void COrbelixShaders::showRegisteredNodes()
{
	for (SNodeEntry& entry : m_vNodes)
		entry.node->setVisible(entry.visible);
}

void COrbelixShaders::setMaterialTypes(s32 SMaterialEntry::*type)
{
	for (SNodeEntry& entry : m_vNodes)
	{
		for (const SMaterialEntry& material : entry.materials)
			entry.node->getMaterial(material.materialIndex).MaterialType =
					static_cast<video::E_MATERIAL_TYPE>(material.*type);
	}
}

} // end namespace shaders
} // end namespace orbelix
