/*
 * Supplies nodes to the scene manager by type or by name, both through the same three-way choice:
 * a starting grid for its own type, null when another registered factory lists the request, and
 * otherwise an empty placeholder. The name overload hands a grid request to the type overload, so
 * grids are built in one place. The other factories are scanned afresh for each request that is
 * not a grid, so factories registered later also count.
 */
#include "CDummySceneNodeFactory.h"

#include <cstring>

#include "CStartingGridSceneNode.h"

using namespace irr;
using orbelix::scenenodes::CStartingGridSceneNode;
using orbelix::scenenodes::StartingGridNodeType;
using orbelix::scenenodes::StartingGridNodeTypeName;

namespace
{
//! The starting grid at index 0; the placeholders' ESNT_UNKNOWN entry at 1.
const u32 TypeCount = 2;
const u32 StartingGridIndex = 0;

//! A null name (another factory's unnamed entry) never matches.
bool isSameName(const c8* a, const c8* b)
{
	return a && b && std::strcmp(a, b) == 0;
}

//! Scans every registered factory but self for an entry that matches.
template <class TMatch>
bool isListedByOtherFactory(scene::ISceneManager* smgr, const scene::ISceneNodeFactory* self, TMatch matches)
{
	for (u32 i = 0; scene::ISceneNodeFactory* factory = smgr->getSceneNodeFactory(i); ++i)
	{
		// Its own ESNT_UNKNOWN entry would match a request for that type, which would then get
		// null instead of a placeholder.
		if (factory == self || factory->getCreatableSceneNodeTypeCount() == 0)
			continue;
		for (u32 j = 0; j < factory->getCreatableSceneNodeTypeCount(); ++j)
			if (matches(factory, j))
				return true;
	}
	return false;
}
}

CDummySceneNodeFactory::CDummySceneNodeFactory(scene::ISceneManager* smgr) :
	m_pSmgr(smgr)
{
}

scene::ISceneNode* CDummySceneNodeFactory::addSceneNode(scene::ESCENE_NODE_TYPE type, scene::ISceneNode* parent)
{
	if (type == StartingGridNodeType)
	{
		// The drop below gives up the constructor's reference, so a parent must hold the grid or
		// the returned pointer would dangle.
		if (!parent)
			parent = m_pSmgr->getRootSceneNode();
		CStartingGridSceneNode* grid = new CStartingGridSceneNode(parent, m_pSmgr, -1);
		grid->drop();
		return grid;
	}
	// Null lets the scene manager go on to the factory that does list the type.
	if (isListedElsewhere(type))
		return 0;
	return addPlaceholder(parent);
}

scene::ISceneNode* CDummySceneNodeFactory::addSceneNode(const c8* typeName, scene::ISceneNode* parent)
{
	// A null name matches nothing here or in the scan, so it ends as a placeholder.
	if (isSameName(typeName, StartingGridNodeTypeName))
		return addSceneNode(StartingGridNodeType, parent);
	if (isListedElsewhere(typeName))
		return 0;
	return addPlaceholder(parent);
}

u32 CDummySceneNodeFactory::getCreatableSceneNodeTypeCount() const
{
	return TypeCount;
}

scene::ESCENE_NODE_TYPE CDummySceneNodeFactory::getCreateableSceneNodeType(u32 idx) const
{
	// Index 1 and any index past the end both give ESNT_UNKNOWN.
	return idx == StartingGridIndex ? StartingGridNodeType : scene::ESNT_UNKNOWN;
}

const c8* CDummySceneNodeFactory::getCreateableSceneNodeTypeName(u32 idx) const
{
	return idx == StartingGridIndex ? StartingGridNodeTypeName : 0;
}

const c8* CDummySceneNodeFactory::getCreateableSceneNodeTypeName(scene::ESCENE_NODE_TYPE type) const
{
	return type == StartingGridNodeType ? StartingGridNodeTypeName : 0;
}

bool CDummySceneNodeFactory::isListedElsewhere(scene::ESCENE_NODE_TYPE type) const
{
	return isListedByOtherFactory(m_pSmgr, this,
			[type](const scene::ISceneNodeFactory* factory, u32 j)
			{ return factory->getCreateableSceneNodeType(j) == type; });
}

bool CDummySceneNodeFactory::isListedElsewhere(const c8* typeName) const
{
	return isListedByOtherFactory(m_pSmgr, this,
			[typeName](const scene::ISceneNodeFactory* factory, u32 j)
			{ return isSameName(factory->getCreateableSceneNodeTypeName(j), typeName); });
}

scene::ISceneNode* CDummySceneNodeFactory::addPlaceholder(scene::ISceneNode* parent)
{
	// addEmptySceneNode puts a node without parent under the root.
	return m_pSmgr->addEmptySceneNode(parent, -1);
}
