// Lays out the 16 marbles of a race's starting grid in rows.
#ifndef ORBELIX_C_STARTING_GRID_SCENE_NODE_H
#define ORBELIX_C_STARTING_GRID_SCENE_NODE_H

#include <irrlicht.h>

namespace orbelix
{
namespace scenenodes
{

const irr::scene::ESCENE_NODE_TYPE StartingGridNodeType =
		(irr::scene::ESCENE_NODE_TYPE)MAKE_IRR_ID('o', 's', 'g', 's');
extern const irr::c8* const StartingGridNodeTypeName;

class CStartingGridSceneNode : public irr::scene::ISceneNode
{
public:
	enum { MARBLE_COUNT = 16 };

	CStartingGridSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* smgr, irr::s32 id);
	virtual ~CStartingGridSceneNode();

	virtual void render();
	virtual const irr::core::aabbox3df& getBoundingBox() const;
	virtual irr::scene::ESCENE_NODE_TYPE getType() const;
	virtual irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0, irr::scene::ISceneManager* newManager = 0);
	virtual void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const;
	virtual void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0);

	void updateGridLayout();

	irr::scene::ISceneNode* getMarbleHolder(irr::u32 index) const;

private:
	irr::core::aabbox3df m_cBox;
	irr::s32 m_iMarblesPerRow;
	irr::f32 m_fWidth;
	irr::f32 m_fRowLength;
	irr::f32 m_fOffset;
	irr::f32 m_fAngle;
	irr::scene::ISceneNode* m_aMarbleHolders[MARBLE_COUNT];
};

} // end namespace scenenodes
} // end namespace orbelix

#endif
