/*
 * Draws bare versions of the shadow-map passes into a render target of its own, to give their
 * times a lower bound. setSide must have succeeded first, since the passes work on the target it
 * creates. A fill binds and clears that target, then loads the light camera and draws the
 * registered materials of one kind; endPasses returns to the frame buffer. The shader manager is
 * only read, for its list of nodes and materials.
 */
#include "CFloorPasses.h"

#include <string>

#include "OrbelixEngine.h"

namespace orbelix
{
namespace bench
{

using namespace irr;

namespace
{
const c8* const FloorTargetName = "__benchFloorTarget_";
// The shadow pass's clear colours: opaque white for depth, white with alpha 0 for colour.
const video::SColor DepthClear(255, 255, 255, 255);
const video::SColor ColourClear(0, 255, 255, 255);
const video::SColor FrameBufferClear(255, 0, 0, 0);
const u16 ClearColourDepth = engine::ECBF_COLOR | engine::ECBF_DEPTH;
const u16 ClearDepth = engine::ECBF_DEPTH;

// Every type other than alpha-channel counts as opaque, so a material belongs to exactly one of
// the two kinds.
bool isKind(const shaders::SMaterialEntry& entry, ECasterKind kind)
{
	const bool alpha = entry.renderType == video::EMT_TRANSPARENT_ALPHA_CHANNEL;
	return alpha == (kind == ECK_ALPHA_CHANNEL);
}

//! The least a caster of this kind needs: its culling, and for cut-outs its
//! texture and the alpha test.
video::SMaterial floorMaterial(const video::SMaterial& caster, ECasterKind kind, bool colourWrites)
{
	video::SMaterial material;
	material.Lighting = false;
	material.FogEnable = false;
	material.BackfaceCulling = caster.BackfaceCulling;
	material.FrontfaceCulling = caster.FrontfaceCulling;
	// With ECP_NONE the draw writes depth alone, and the mask stays off until fillDepthOnly
	// restores it.
	material.ColorMask = colourWrites ? video::ECP_ALL : video::ECP_NONE;
	if (kind == ECK_ALPHA_CHANNEL)
	{
		material.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF;
		material.setTexture(0, caster.getTexture(0));
	}
	else
		material.MaterialType = video::EMT_SOLID;
	return material;
}
}

CFloorPasses::CFloorPasses(video::IVideoDriver* driver, const shaders::COrbelixShaders* shaders) :
	m_pDriver(driver),
	m_pShaders(shaders),
	m_pTarget(0)
{
}

CFloorPasses::~CFloorPasses()
{
	removeTarget();
}

// The target is square, so comparing the width is enough to reuse it. If the driver refuses a new
// one, the old one is already gone and m_pTarget is null.
bool CFloorPasses::setSide(u32 side)
{
	if (m_pTarget && m_pTarget->getSize().Width == side)
		return true;
	removeTarget();
	const std::string name = FloorTargetName + std::to_string(side);
	m_pTarget = m_pDriver->addRenderTargetTexture(core::dimension2du(side, side), name.c_str(), video::ECF_A8R8G8B8);
	return m_pTarget != 0;
}

// Also binds the target, which the draws that follow rely on. With depth alone the colour passed
// here has no effect.
void CFloorPasses::clear(bool colour)
{
	engine::setRenderTarget(m_pDriver, m_pTarget, colour ? ClearColourDepth : ClearDepth,
			colour ? ColourClear : DepthClear, 1.0f, 0);
}

void CFloorPasses::clearRegion(const core::recti& region)
{
	// Binds without clearing, so pixels outside the region keep their content.
	engine::setRenderTarget(m_pDriver, m_pTarget, engine::ECBF_NONE, ColourClear, 1.0f, 0);
	engine::clearRegion(m_pDriver, region, ClearColourDepth, ColourClear, 1.0f);
}

void CFloorPasses::fillDepthOnly(scene::ICameraSceneNode* lightCamera, ECasterKind kind)
{
	clear(false);
	drawCasters(lightCamera, kind, false);
	restoreColourWrites();
}

void CFloorPasses::fillPackedColour(scene::ICameraSceneNode* lightCamera, ECasterKind kind, const core::recti& region)
{
	if (shaders::COrbelixShaders::clearsWhole(region, static_cast<s32>(m_pTarget->getSize().Width)))
		clear(true);
	else
		clearRegion(region);
	drawCasters(lightCamera, kind, true);
}

void CFloorPasses::endPasses()
{
	// This clears the frame buffer's colour and depth as well as binding it.
	engine::setRenderTarget(m_pDriver, 0, ClearColourDepth, FrameBufferClear, 1.0f, 0);
}

// Counts registry entries, not draws: drawCasters skips nodes that are not meshes and indices
// without a mesh buffer.
u32 CFloorPasses::countCasters(ECasterKind kind) const
{
	u32 count = 0;
	for (const shaders::SNodeEntry& entry : m_pShaders->getNodes())
	{
		for (const shaders::SMaterialEntry& material : entry.materials)
		{
			if (isKind(material, kind))
				++count;
		}
	}
	return count;
}

// Expects the target to be bound and cleared already, and draws straight from the registry without
// sorting.
void CFloorPasses::drawCasters(scene::ICameraSceneNode* lightCamera, ECasterKind kind, bool colourWrites)
{
	// Loads the light camera's view and projection into the driver.
	lightCamera->render();
	for (const shaders::SNodeEntry& entry : m_pShaders->getNodes())
	{
		if (entry.node->getType() != scene::ESNT_MESH)
			continue;
		scene::IMesh* mesh = static_cast<scene::IMeshSceneNode*>(entry.node)->getMesh();
		if (!mesh)
			continue;
		m_pDriver->setTransform(video::ETS_WORLD, entry.node->getAbsoluteTransformation());
		for (const shaders::SMaterialEntry& material : entry.materials)
		{
			// The index comes from the registry, not from this mesh, so it is checked against the
			// buffer count before the lookup.
			scene::IMeshBuffer* buffer = material.materialIndex < mesh->getMeshBufferCount()
					? mesh->getMeshBuffer(material.materialIndex) : 0;
			if (!buffer || !isKind(material, kind))
				continue;
			m_pDriver->setMaterial(floorMaterial(entry.node->getMaterial(material.materialIndex), kind, colourWrites));
			m_pDriver->drawMeshBuffer(buffer);
		}
	}
}

void CFloorPasses::restoreColourWrites()
{
	video::SMaterial material;
	material.Lighting = false;
	m_pDriver->setMaterial(material);
	// Default vertices all lie at the origin, so the triangle has no area; the draw is there to
	// make the driver apply the material.
	const video::S3DVertex vertices[3];
	const u16 indices[3] = { 0, 1, 2 };
	m_pDriver->drawVertexPrimitiveList(vertices, 3, indices, 1, video::EVT_STANDARD, scene::EPT_TRIANGLES, video::EIT_16BIT);
}

void CFloorPasses::removeTarget()
{
	if (!m_pTarget)
		return;
	// The frame buffer first: a removed target must not stay bound.
	endPasses();
	m_pDriver->removeTexture(m_pTarget);
	// Reset so that a later setSide or the destructor does not remove the texture twice.
	m_pTarget = 0;
}

} // end namespace bench
} // end namespace orbelix
