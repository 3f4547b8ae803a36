// Draws the view frustum of a camera as twelve white lines.
#ifndef ORBELIX_C_SCENE_NODE_CAM_FOV_H
#define ORBELIX_C_SCENE_NODE_CAM_FOV_H

#include <irrlicht.h>

namespace orbelix
{
namespace scenenodes
{

//! Draws the twelve edges of a camera's view frustum in world space, in the
//! solid pass. Its bounding box is the box around the frustum drawn last
//! (-1..1 until the first draw), so culling tests exactly what it draws.
class CSceneNodeCamFOV : public irr::scene::ISceneNode
{
public:
	//! camera: the camera watched; not grabbed.
	CSceneNodeCamFOV(irr::scene::ICameraSceneNode* camera, irr::scene::ISceneNode* parent,
			irr::scene::ISceneManager* smgr, irr::s32 id);
	virtual ~CSceneNodeCamFOV();

	virtual void OnRegisterSceneNode();
	virtual void render();
	virtual const irr::core::aabbox3df& getBoundingBox() const;

private:
	irr::scene::ICameraSceneNode* m_pCamera; // not owned; may be null
	irr::core::aabbox3df m_cBox;
	irr::video::SMaterial m_cMaterial;
};

} // end namespace scenenodes
} // end namespace orbelix

#endif
