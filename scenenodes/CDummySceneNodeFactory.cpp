#include "CDummySceneNodeFactory.h"
// placeholder until implemented
using namespace irr;
CDummySceneNodeFactory::CDummySceneNodeFactory(scene::ISceneManager* smgr) : m_pSmgr(smgr) {}
scene::ISceneNode* CDummySceneNodeFactory::addSceneNode(scene::ESCENE_NODE_TYPE, scene::ISceneNode*) { return 0; }
scene::ISceneNode* CDummySceneNodeFactory::addSceneNode(const c8*, scene::ISceneNode*) { return 0; }
u32 CDummySceneNodeFactory::getCreatableSceneNodeTypeCount() const { return 0; }
scene::ESCENE_NODE_TYPE CDummySceneNodeFactory::getCreateableSceneNodeType(u32) const { return scene::ESNT_UNKNOWN; }
const c8* CDummySceneNodeFactory::getCreateableSceneNodeTypeName(u32) const { return 0; }
const c8* CDummySceneNodeFactory::getCreateableSceneNodeTypeName(scene::ESCENE_NODE_TYPE) const { return 0; }
