/*
 * Replays one mesh node buffer by buffer. A buffer with parts is drawn once for each, under that
 * part's clip planes and material type; one without parts is drawn once, unclipped. Parts must be
 * added after setNode, which empties the list, and each part's region must be a valid index into
 * the shared regions.
 */
#include "CCascadeSplitNode.h"

using namespace irr;

namespace orbelix
{
namespace shaders
{

CCascadeSplitNode::CCascadeSplitNode(scene::ISceneManager* smgr, const std::vector<SCascadeRegion>& regions) :
	scene::ISceneNode(0, smgr, -1),
	m_vRegions(regions),
	m_pNode(0),
	m_cBox(0, 0, 0, 0, 0, 0)
{
	// Its node was placed against the view before it was handed over.
	setAutomaticCulling(scene::EAC_OFF);
	setIsDebugObject(true);
}

void CCascadeSplitNode::setNode(scene::IMeshSceneNode* node)
{
	m_pNode = node;
	// The old parts refer to materials of the previous node by index.
	m_vParts.clear();
}

video::SMaterial& CCascadeSplitNode::getMaterial(u32 num)
{
	return m_pNode ? m_pNode->getMaterial(0) : ISceneNode::getMaterial(num);
}

void CCascadeSplitNode::OnRegisterSceneNode()
{
	if (IsVisible && m_pNode)
		SceneManager->registerNodeForRendering(this, scene::ESNRP_SOLID);
	ISceneNode::OnRegisterSceneNode();
}

void CCascadeSplitNode::render()
{
	if (!m_pNode)
		return;
	SceneManager->getVideoDriver()->setTransform(video::ETS_WORLD, m_pNode->getAbsoluteTransformation());
	for (u32 i = 0; i < m_pNode->getMesh()->getMeshBufferCount(); ++i)
		drawBuffer(i);
	// Planes stay enabled in the driver, so nodes drawn later would be cut too.
	setClipPlanes(0);
}

void CCascadeSplitNode::drawBuffer(u32 index) const
{
	video::IVideoDriver* driver = SceneManager->getVideoDriver();
	scene::IMeshBuffer* buffer = m_pNode->getMesh()->getMeshBuffer(index);
	if (!buffer)
		return;
	video::SMaterial& material = m_pNode->getMaterial(index);
	bool split = false;
	for (const SPart& part : m_vParts)
	{
		if (part.materialIndex != index)
			continue;
		split = true;
		setClipPlanes(&m_vRegions[part.region]);
		// The engine hands the enabled planes to OpenGL, as world planes,
		// when the world transform is set.
		driver->setTransform(video::ETS_WORLD, m_pNode->getAbsoluteTransformation());
		const video::E_MATERIAL_TYPE own = material.MaterialType;
		// The type is changed only for setMaterial and put back at once, so the node's material
		// keeps its own type for later draws.
		material.MaterialType = static_cast<video::E_MATERIAL_TYPE>(part.type);
		driver->setMaterial(material);
		material.MaterialType = own;
		driver->drawMeshBuffer(buffer);
	}
	if (split)
		return;
	// A split buffer before this one may have left its planes on.
	setClipPlanes(0);
	driver->setMaterial(material);
	driver->drawMeshBuffer(buffer);
}

void CCascadeSplitNode::setClipPlanes(const SCascadeRegion* region) const
{
	video::IVideoDriver* driver = SceneManager->getVideoDriver();
	const u32 count = region ? region->planeCount : 0;
	for (u32 p = 0; p < MaxRegionPlanes; ++p)
	{
		// After a region of three planes, one of two switches plane 2 off.
		if (p < count)
			driver->setClipPlane(p, region->planes[p], true);
		else
			driver->enableClipPlane(p, false);
	}
}

} // end namespace shaders
} // end namespace orbelix
