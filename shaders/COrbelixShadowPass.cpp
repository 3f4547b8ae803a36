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
	/* The light cameras follow the viewer and the light direction in every
	   mode: the main draw is lit from the captured camera even without maps. */
	m_pActiveCamera = m_pSmgr->getActiveCamera();
	updateLightCamera(m_pLightCamNear, m_fNearRange);
	updateLightCamera(m_pLightCamFar, m_fFarRange);
	if (m_pCallback)
	{
		m_pCallback->captureNearCamera(m_pLightCamNear);
		m_pCallback->captureFarCamera(m_pLightCamFar);
	}
	if (m_eDrawnMode == ESM_OFF)
	{
		// No maps: the render target, the active camera and the material
		// types stay as they are.
		m_pActiveCamera = 0;
		return;
	}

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

	/* Solid map: depth of the opaque materials. */
	beginMap(solidMap, DepthMapClear, &SMaterialEntry::solidMapType);
	lightCamera->render();
	m_pSmgr->setActiveCamera(lightCamera);
	renderRegisteredNodes(true);
	if (m_eDrawnMode == ESM_SOLID)
		return;

	/* Transparent map: depth of the alpha-channel materials. */
	beginMap(static_cast<EShadowMap>(solidMap + 1), DepthMapClear, &SMaterialEntry::transMapType);
	renderRegisteredNodes(false);
	if (m_eDrawnMode == ESM_SOLID_TRANSPARENT)
		return;

	/* Transparent-colour map: colour of the alpha-channel materials. */
	beginMap(static_cast<EShadowMap>(solidMap + 2), ColorMapClear, &SMaterialEntry::colorMapType);
	renderRegisteredNodes(false);
}

void COrbelixShaders::beginMap(EShadowMap map, video::SColor clearColor, s32 SMaterialEntry::*mapType)
{
	orbelix::engine::setRenderTarget(m_pDriver, m_aShadowMaps[map], ClearColorDepth, clearColor, 1.0f, 0);
	setMaterialTypes(mapType);
}

// Straight to render: every registered node goes into every map, seen or not,
// and invisible ones too.
void COrbelixShaders::renderRegisteredNodes(bool updatePositions)
{
	for (SNodeEntry& entry : m_vNodes)
	{
		if (updatePositions)
			entry.node->updateAbsolutePosition();
		entry.node->render();
	}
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
