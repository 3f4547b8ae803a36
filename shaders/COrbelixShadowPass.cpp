// The per-frame shadow pass: fit the light cameras to the viewer and draw
// the registered nodes into the shadow maps.
#include "COrbelixShaders.h"

#include <cfloat>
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
//! Pixels added around a projected box, against rounding.
const s32 FootprintMargin = 1;
//! From this share of a map on, the region to clear is cleared with the
//! whole map: llvmpipe clears a scissored region as a drawn quad, at about
//! three times a whole clear's CPU cost per pixel, so the two cost the same
//! at 29 to 30 % of the map from 1024 to 4096 (the benchmark's probe table).
const f32 WholeClearShare = 0.3f;

bool isEmpty(const core::recti& rect)
{
	return rect.getWidth() <= 0 || rect.getHeight() <= 0;
}

core::recti unite(const core::recti& a, const core::recti& b)
{
	if (isEmpty(a))
		return b;
	if (isEmpty(b))
		return a;
	return core::recti(core::min_(a.UpperLeftCorner.X, b.UpperLeftCorner.X), core::min_(a.UpperLeftCorner.Y, b.UpperLeftCorner.Y),
			core::max_(a.LowerRightCorner.X, b.LowerRightCorner.X), core::max_(a.LowerRightCorner.Y, b.LowerRightCorner.Y));
}

//! The map pixels a box's corners span in a light camera's clip space, with
//! rows from the bottom as OpenGL rasterises; the whole map if a corner lies
//! behind a perspective camera.
core::recti findFootprint(const core::matrix4& toClip, const core::vector3df* corners, s32 side)
{
	f32 low[2] = { FLT_MAX, FLT_MAX };
	f32 high[2] = { -FLT_MAX, -FLT_MAX };
	for (s32 i = 0; i < 8; ++i)
	{
		f32 clip[4] = { corners[i].X, corners[i].Y, corners[i].Z, 1.0f };
		toClip.multiplyWith1x4Matrix(clip);
		if (clip[3] <= 0.0f)
			return core::recti(0, 0, side, side);
		for (s32 axis = 0; axis < 2; ++axis)
		{
			low[axis] = core::min_(low[axis], clip[axis] / clip[3]);
			high[axis] = core::max_(high[axis], clip[axis] / clip[3]);
		}
	}
	s32 pixels[4];
	for (s32 axis = 0; axis < 2; ++axis)
	{
		const f32 from = core::clamp((low[axis] * 0.5f + 0.5f) * side, -1.0f, side + 1.0f);
		const f32 to = core::clamp((high[axis] * 0.5f + 0.5f) * side, -1.0f, side + 1.0f);
		pixels[axis] = core::clamp(static_cast<s32>(std::floor(from)) - FootprintMargin, 0, side);
		pixels[axis + 2] = core::clamp(static_cast<s32>(std::ceil(to)) + FootprintMargin, 0, side);
	}
	return core::recti(pixels[0], pixels[1], pixels[2], pixels[3]);
}

//! Half the depth of the window a depth map is shown over, in ranges of its
//! cascade: a flat ground that fills the map under the default light spans
//! about 0.65 on either side of the middle.
const f32 DepthWindowHalfRanges = 0.75f;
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

core::vector2df COrbelixShaders::getDepthWindow(EShadowMap map) const
{
	// Centred on the light camera's target, where the map's scene lies.
	const f32 halfDepth = DepthWindowHalfRanges * (map < ESMAP_FAR_SOLID ? m_fNearRange : m_fFarRange);
	const f32 toDepth = 1.0f / (LightFarPlane - LightNearPlane);
	return core::vector2df((LightCameraDistance - halfDepth - LightNearPlane) * toDepth,
			(LightCameraDistance + halfDepth - LightNearPlane) * toDepth);
}

void COrbelixShaders::renderCascade(s32 pass, scene::ICameraSceneNode* lightCamera, EShadowMap solidMap)
{
	m_pCallback->setRenderPass(pass);
	lightCamera->render();
	m_pSmgr->setActiveCamera(lightCamera);
	findNodesInView(lightCamera, static_cast<s32>(m_aShadowMaps[solidMap]->getSize().Width));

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

// Only the nodes that can leave a mark go in, and only what they marked last
// time and may mark now is cleared: elsewhere the map still holds its clear
// colour. A map that nothing marks and nothing marked is not touched at all.
void COrbelixShaders::renderMap(EShadowMap map, video::SColor clearColor, s32 SMaterialEntry::*mapType)
{
	m_abDrawn[map] = true;
	setMaterialTypes(mapType);
	const core::recti footprint = findCasters();
	const s32 side = static_cast<s32>(m_aShadowMaps[map]->getSize().Width);
	const core::recti whole(0, 0, side, side);
	const core::recti stale = unite(m_abMarkedKnown[map] ? m_aMarked[map] : whole, footprint);
	if (isEmpty(stale))
		return;

	if (clearsWhole(stale, side))
		orbelix::engine::setRenderTarget(m_pDriver, m_aShadowMaps[map], ClearColorDepth, clearColor, 1.0f, 0);
	else
	{
		orbelix::engine::setRenderTarget(m_pDriver, m_aShadowMaps[map], orbelix::engine::ECBF_NONE, clearColor, 1.0f, 0);
		orbelix::engine::clearRegion(m_pDriver, stale, ClearColorDepth, clearColor, 1.0f);
	}
	if (m_pMapObserver)
		m_pMapObserver->beginCasters(map);
	for (size_t i = 0; i < m_vNodes.size(); ++i)
	{
		if (m_abNodeCasts[i])
			m_vNodes[i].node->render();
	}
	if (m_pMapObserver)
		m_pMapObserver->endCasters(map);
	m_aMarked[map] = footprint;
	m_abMarkedKnown[map] = true;
}

// Outside the region the map holds its clear colour already, so a whole
// clear leaves the same map.
bool COrbelixShaders::clearsWhole(const core::recti& region, s32 side)
{
	const f64 mapPixels = static_cast<f64>(side) * side;
	return static_cast<f64>(region.getWidth()) * region.getHeight() >= WholeClearShare * mapPixels;
}

// Every registered node is placed, seen or not, and invisible ones too. The
// near plane is left out of the test: OpenGL keeps what lies between it and
// as far again behind the camera, and the depth programs write it as depth 0.
void COrbelixShaders::findNodesInView(const scene::ICameraSceneNode* lightCamera, s32 side)
{
	static const s32 ClippingPlanes[] = { scene::SViewFrustum::VF_FAR_PLANE, scene::SViewFrustum::VF_LEFT_PLANE,
		scene::SViewFrustum::VF_RIGHT_PLANE, scene::SViewFrustum::VF_BOTTOM_PLANE, scene::SViewFrustum::VF_TOP_PLANE };
	const scene::SViewFrustum* frustum = lightCamera->getViewFrustum();
	const core::matrix4 toClip = lightCamera->getProjectionMatrix() * lightCamera->getViewMatrix();

	m_abNodeInView.resize(m_vNodes.size());
	m_aNodeFootprints.resize(m_vNodes.size());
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
		m_aNodeFootprints[i] = findFootprint(toClip, corners, side);
	}
}

core::recti COrbelixShaders::findCasters()
{
	core::recti footprint(0, 0, 0, 0);
	for (size_t i = 0; i < m_vNodes.size(); ++i)
	{
		m_abNodeCasts[i] = m_abNodeInView[i] && drawsInto(m_vNodes[i]);
		if (m_abNodeCasts[i])
			footprint = unite(footprint, m_aNodeFootprints[i]);
	}
	return footprint;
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
		{
			// A map program the engine could not build at all (no GLSL) is
			// no type: such a material is left out of that map.
			const s32 value = material.*type;
			entry.node->getMaterial(material.materialIndex).MaterialType =
					value < 0 ? SkippedInMap : static_cast<video::E_MATERIAL_TYPE>(value);
		}
	}
}

} // end namespace shaders
} // end namespace orbelix
