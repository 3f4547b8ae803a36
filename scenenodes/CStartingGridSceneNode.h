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
//! "StartingGridScenenode", the name scene files give the node type.
extern const irr::c8* const StartingGridNodeTypeName;

//! A starting grid: draws nothing itself, but owns 16 holder nodes (debug
//! objects, so saving a scene leaves them out), each carrying one marble mesh
//! node, and places the holders from five layout values read from the scene
//! file. The layout is relative to the grid node's own position and rotation.
class CStartingGridSceneNode : public irr::scene::ISceneNode
{
public:
	enum { MARBLE_COUNT = 16 };

	//! Builds the holders and marbles (none when the marble mesh cannot be
	//! loaded) and lays them out with the default values.
	CStartingGridSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* smgr, irr::s32 id);
	virtual ~CStartingGridSceneNode();

	virtual void render();
	virtual const irr::core::aabbox3df& getBoundingBox() const;
	virtual irr::scene::ESCENE_NODE_TYPE getType() const;
	//! A new grid with this grid's layout values and ID, and its own marbles.
	//! Held only by its parent; without a parent the caller owns it.
	virtual irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0, irr::scene::ISceneManager* newManager = 0);
	virtual void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const;
	//! Layout values missing from the file read as 0; "MarblesPerRow" is
	//! clamped to 1..16, "Offset" to 0..0.75, and the scale is always (1,1,1).
	virtual void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0);

	//! Moves the holders to their places in the rows and recomputes the box.
	void updateGridLayout();

	//! Holder of marble index + 1, or null (no mesh, or index out of range).
	//! Owned by this node through its child list.
	irr::scene::ISceneNode* getMarbleHolder(irr::u32 index) const;

private:
	void addMarbles();

	irr::core::aabbox3df m_cBox;
	irr::s32 m_iMarblesPerRow;
	irr::f32 m_fWidth;
	irr::f32 m_fRowLength;
	irr::f32 m_fOffset;
	irr::f32 m_fAngle;
	//! Not grabbed: the holders are this node's children.
	irr::scene::ISceneNode* m_aMarbleHolders[MARBLE_COUNT];
};

} // end namespace scenenodes
} // end namespace orbelix

#endif
