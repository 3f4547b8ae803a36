#include "CSceneNodeCamFOV.h"
// placeholder until implemented
using namespace irr;
namespace orbelix { namespace scenenodes {
CSceneNodeCamFOV::CSceneNodeCamFOV(scene::ICameraSceneNode* camera, scene::ISceneNode* parent, scene::ISceneManager* smgr, s32 id)
 : scene::ISceneNode(parent, smgr, id), m_pCamera(camera), m_cBox(-1, -1, -1, 1, 1, 1) {}
CSceneNodeCamFOV::~CSceneNodeCamFOV() {}
void CSceneNodeCamFOV::OnRegisterSceneNode() {}
void CSceneNodeCamFOV::render() {}
const core::aabbox3df& CSceneNodeCamFOV::getBoundingBox() const { return m_cBox; }
}}
