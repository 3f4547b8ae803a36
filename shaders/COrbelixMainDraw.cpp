// The main draw's materials: each registered material on the scene program
// of the mode drawn and of the cascades that can shade it, and the nodes
// drawn in parts across the cascades' regions.
#include "COrbelixShaders.h"

#include "CCascadeSplitNode.h"
#include "ShadowConstants.h"

using namespace irr;

namespace orbelix
{
namespace shaders
{

namespace
{
//! Map coordinates (0 to 1) by which a box must clear a region's edge: a
//! fragment's light position, interpolated across its triangle, may stray
//! past the triangle's corners by rounding.
const f32 RegionMargin = 1e-4f;

//! Where the eight corners of a box lie in a light camera's view: every one
//! inside the map's part within band of its edges, and every one beyond one
//! edge of the map (or of its depth range). The cameras are orthographic, so
//! every point of the box lies between its corners.
struct SBoxInMap
{
	bool inside;
	bool outside;
};

SBoxInMap placeBox(const core::matrix4& toClip, const core::vector3df* corners, f32 band)
{
	SBoxInMap place = { true, false };
	// Per map axis (x, y, depth): corners below 0, above 1.
	s32 below[3] = { 0, 0, 0 };
	s32 above[3] = { 0, 0, 0 };
	for (s32 i = 0; i < 8; ++i)
	{
		f32 clip[4] = { corners[i].X, corners[i].Y, corners[i].Z, 1.0f };
		toClip.multiplyWith1x4Matrix(clip);
		const f32 coord[3] = { clip[0] / clip[3] * 0.5f + 0.5f, clip[1] / clip[3] * 0.5f + 0.5f, clip[2] / clip[3] };
		for (s32 axis = 0; axis < 3; ++axis)
		{
			const f32 edge = axis < 2 ? band : 0.0f;
			place.inside = place.inside && coord[axis] >= edge + RegionMargin && coord[axis] <= 1.0f - edge - RegionMargin;
			below[axis] += coord[axis] < -RegionMargin ? 1 : 0;
			above[axis] += coord[axis] > 1.0f + RegionMargin ? 1 : 0;
		}
	}
	for (s32 axis = 0; axis < 3; ++axis)
		place.outside = place.outside || below[axis] == 8 || above[axis] == 8;
	return place;
}

//! The world box of what one material of a node draws: its mesh buffer's
//! for a mesh node, the whole node's otherwise.
core::aabbox3df findMaterialBox(scene::ISceneNode* node, u32 materialIndex)
{
	if (node->getType() == scene::ESNT_MESH)
	{
		const scene::IMesh* mesh = static_cast<scene::IMeshSceneNode*>(node)->getMesh();
		if (mesh && materialIndex < mesh->getMeshBufferCount())
		{
			core::aabbox3df box = mesh->getMeshBuffer(materialIndex)->getBoundingBox();
			node->getAbsoluteTransformation().transformBoxEx(box);
			return box;
		}
	}
	return node->getTransformedBoundingBox();
}

} // end anonymous namespace

// The scene programs built for the mode drawn and for the cascades that can
// shade each material where it lies: they hold no lookup of a map that mode
// leaves unread, nor of a cascade whose weight is 0 all over the material.
// An overlay has programs of its own, over both cascades.
void COrbelixShaders::applyRenderMaterials()
{
	showRegisteredNodes();
	const bool splits = beginSplit();
	for (SNodeEntry& entry : m_vNodes)
	{
		for (const SMaterialEntry& material : entry.materials)
		{
			const EShadowCascades cascades = findCascades(entry.node, material.materialIndex);
			// A program the engine could not build at all (no GLSL): the
			// material draws as it came.
			s32 drawn = m_eOverlay != ESO_NONE ? m_pCallback->getOverlayMaterial(material.renderType, m_eOverlay)
					: m_pCallback->getDrawnMaterial(material.renderType, m_eDrawnMode, cascades);
			if (drawn < 0)
				drawn = material.initialType;
			entry.node->getMaterial(material.materialIndex).MaterialType = static_cast<video::E_MATERIAL_TYPE>(drawn);
		}
		if (splits)
			splitAcrossCascades(entry);
	}
	for (u32 i = 0; i < m_uSplitNodesUsed; ++i)
		m_pSmgr->getRootSceneNode()->addChild(m_vSplitNodes[i]);
}

EShadowCascades COrbelixShaders::findCascades(scene::ISceneNode* node, u32 materialIndex) const
{
	if (m_eDrawnMode == ESM_OFF || !m_pLightCamNear || !m_pLightCamFar)
		return ESC_BOTH;
	core::vector3df corners[8];
	findMaterialBox(node, materialIndex).getEdges(corners);
	const SBoxInMap nearPlace = placeBox(m_pLightCamNear->getProjectionMatrix() * m_pLightCamNear->getViewMatrix(),
			corners, NearBlendBand);
	if (nearPlace.inside)
		return ESC_NEAR;
	if (!nearPlace.outside)
		return ESC_BOTH;
	const SBoxInMap farPlace = placeBox(m_pLightCamFar->getProjectionMatrix() * m_pLightCamFar->getViewMatrix(),
			corners, 0.0f);
	return farPlace.outside ? ESC_NONE : ESC_FAR;
}

bool COrbelixShaders::beginSplit()
{
	detachSplitNodes();
	if (!m_bSplitsAcrossCascades || m_uClipPlanes < MaxRegionPlanes || m_eOverlay != ESO_NONE
			|| m_eDrawnMode == ESM_OFF || !m_pLightCamNear || !m_pLightCamFar)
		return false;
	findCascadeRegions(m_pLightCamNear->getProjectionMatrix() * m_pLightCamNear->getViewMatrix(), m_vRegions);
	return true;
}

// Where part of a material needs fewer lookups than both cascades', it is
// drawn in parts, one per region it reaches. Its node is drawn by the split
// node instead, so only a node the split node draws as the scene manager
// would is taken: an opaque mesh node with no children, animators or debug
// drawing, in view.
void COrbelixShaders::splitAcrossCascades(SNodeEntry& entry)
{
	scene::ISceneNode* node = entry.node;
	if (node->getType() != scene::ESNT_MESH || !node->isTrulyVisible() || node->isDebugDataVisible()
			|| !node->getChildren().empty() || !node->getAnimators().empty())
		return;
	scene::IMeshSceneNode* meshNode = static_cast<scene::IMeshSceneNode*>(node);
	const scene::IMesh* mesh = meshNode->getMesh();
	if (!mesh || meshNode->isReadOnlyMaterials() || mesh->getMeshBufferCount() != node->getMaterialCount()
			|| m_pSmgr->isCulled(node))
		return;
	for (u32 i = 0; i < node->getMaterialCount(); ++i)
	{
		const video::IMaterialRenderer* renderer = m_pDriver->getMaterialRenderer(node->getMaterial(i).MaterialType);
		if (renderer && renderer->isTransparent())
			return;
	}

	if (m_uSplitNodesUsed == m_vSplitNodes.size())
		m_vSplitNodes.push_back(new CCascadeSplitNode(m_pSmgr, m_vRegions));
	CCascadeSplitNode* split = m_vSplitNodes[m_uSplitNodesUsed];
	split->setNode(meshNode);
	for (const SMaterialEntry& material : entry.materials)
	{
		if (findCascades(node, material.materialIndex) != ESC_BOTH)
			continue;
		core::vector3df corners[8];
		findMaterialBox(node, material.materialIndex).getEdges(corners);
		u32 reached = 0;
		bool fewer = false;
		for (u32 r = 0; r < m_vRegions.size(); ++r)
		{
			if (!reachesRegion(m_vRegions[r], corners))
				continue;
			reached |= 1u << r;
			fewer = fewer || m_vRegions[r].cascades != ESC_BOTH;
		}
		if (!fewer)
			continue;
		for (u32 r = 0; r < m_vRegions.size(); ++r)
		{
			if (!(reached & (1u << r)))
				continue;
			s32 type = m_pCallback->getDrawnMaterial(material.renderType, m_eDrawnMode, m_vRegions[r].cascades);
			if (type < 0)
				type = material.initialType;
			const CCascadeSplitNode::SPart part = { material.materialIndex, material.renderType, type, r };
			split->addPart(part);
		}
	}
	if (split->getParts().empty())
	{
		split->setNode(0);
		return;
	}
	node->setVisible(false);
	++m_uSplitNodesUsed;
}

void COrbelixShaders::detachSplitNodes()
{
	for (u32 i = 0; i < m_uSplitNodesUsed; ++i)
	{
		m_vSplitNodes[i]->remove();
		m_vSplitNodes[i]->setNode(0);
	}
	m_uSplitNodesUsed = 0;
}

void COrbelixShaders::restoreMaterials()
{
	detachSplitNodes();
	showRegisteredNodes();
	setMaterialTypes(&SMaterialEntry::initialType);
}

} // end namespace shaders
} // end namespace orbelix
