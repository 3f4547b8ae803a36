// The program's scene node factory: starting grids, and empty placeholders
// for node types that no registered factory knows.
#ifndef ORBELIX_C_DUMMY_SCENE_NODE_FACTORY_H
#define ORBELIX_C_DUMMY_SCENE_NODE_FACTORY_H

#include <irrlicht.h>

//! Registered with the scene manager before any scene is loaded. Scene files
//! of the full game name node types this program does not implement; each
//! becomes an empty node, so its name, ID, transform, visibility and children
//! still load. Types another factory lists are left to that factory. Every
//! node made here is held only by its parent.
class CDummySceneNodeFactory : public irr::scene::ISceneNodeFactory
{
public:
	//! smgr is not grabbed: the scene manager holds this factory.
	CDummySceneNodeFactory(irr::scene::ISceneManager* smgr);

	virtual irr::scene::ISceneNode* addSceneNode(irr::scene::ESCENE_NODE_TYPE type, irr::scene::ISceneNode* parent = 0);
	virtual irr::scene::ISceneNode* addSceneNode(const irr::c8* typeName, irr::scene::ISceneNode* parent = 0);
	//! The starting grid, and an unnamed ESNT_UNKNOWN entry for the placeholders.
	virtual irr::u32 getCreatableSceneNodeTypeCount() const;
	virtual irr::scene::ESCENE_NODE_TYPE getCreateableSceneNodeType(irr::u32 idx) const;
	virtual const irr::c8* getCreateableSceneNodeTypeName(irr::u32 idx) const;
	virtual const irr::c8* getCreateableSceneNodeTypeName(irr::scene::ESCENE_NODE_TYPE type) const;

private:
	//! True when another registered factory lists the type (or name).
	bool isListedElsewhere(irr::scene::ESCENE_NODE_TYPE type) const;
	bool isListedElsewhere(const irr::c8* typeName) const;
	irr::scene::ISceneNode* addPlaceholder(irr::scene::ISceneNode* parent);

	irr::scene::ISceneManager* m_pSmgr;
};

#endif
