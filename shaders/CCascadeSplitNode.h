// Draws a mesh node the main draw hides: each material of it that lies
// across the near map's edge as parts clipped to the cascades' regions,
// each part with the program that holds only the lookups of its region's
// cascades; the node's other materials as the node draws them. On a CPU
// rasteriser every lookup a program holds costs, taken or not, so a ground
// across both maps would otherwise pay both cascades' filters on every pixel.
#ifndef ORBELIX_C_CASCADE_SPLIT_NODE_H
#define ORBELIX_C_CASCADE_SPLIT_NODE_H

#include <irrlicht.h>
#include <vector>

#include "CascadeRegions.h"

namespace orbelix
{
namespace shaders
{

class CCascadeSplitNode : public irr::scene::ISceneNode
{
public:
	//! A material of the hidden node drawn where a region's planes keep it.
	struct SPart
	{
		irr::u32 materialIndex;
		//! The material's registered main-draw type, and the type it draws with here.
		irr::s32 renderType;
		irr::s32 type;
		//! Index into the regions.
		irr::u32 region;
	};

	//! Created without a parent: the shader manager attaches it to the
	//! scene for the main draw only. regions: the shader manager's, which
	//! outlive the node.
	CCascadeSplitNode(irr::scene::ISceneManager* smgr, const std::vector<SCascadeRegion>& regions);

	//! The node to draw (the scene manager's), null for none; forgets the parts.
	void setNode(irr::scene::IMeshSceneNode* node);
	irr::scene::IMeshSceneNode* getNode() const { return m_pNode; }
	void addPart(const SPart& part) { m_vParts.push_back(part); }
	std::vector<SPart>& getParts() { return m_vParts; }
	const std::vector<SPart>& getParts() const { return m_vParts; }

	virtual void OnRegisterSceneNode();
	virtual void render();
	virtual const irr::core::aabbox3df& getBoundingBox() const { return m_cBox; }
	//! The hidden node's first material, and only that: the scene manager
	//! orders its solid nodes by their first material's texture, and so
	//! draws this one where it would have drawn the hidden node (which
	//! settles ties of equal depth as before).
	virtual irr::u32 getMaterialCount() const { return m_pNode ? 1 : 0; }
	virtual irr::video::SMaterial& getMaterial(irr::u32 num);

private:
	void drawBuffer(irr::u32 index) const;
	//! Enables the region's planes and no others (null: none).
	void setClipPlanes(const SCascadeRegion* region) const;

	const std::vector<SCascadeRegion>& m_vRegions;
	irr::scene::IMeshSceneNode* m_pNode;
	std::vector<SPart> m_vParts;
	irr::core::aabbox3df m_cBox;
};

} // end namespace shaders
} // end namespace orbelix

#endif
