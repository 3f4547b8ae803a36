#include "CStartingGridSceneNode.h"

#include <cmath>

using namespace irr;

namespace orbelix
{
namespace scenenodes
{

const c8* const StartingGridNodeTypeName = "StartingGridScenenode";

namespace
{
const c8* const MarbleMeshFile = "data/objects/sphere.obj";
const c8* const LeaderTextureFile = "data/textures/spheretexture_blue.png";
const c8* const MarbleTextureFile = "data/textures/spheretexture.png";

const s32 FirstHolderId = 10000;
//! Marbles rest on the grid's plane: their centres are one radius above it.
const f32 MarbleHeight = 2.5f;

const s32 DefaultMarblesPerRow = 2;
const f32 DefaultWidth = 10.0f;
const f32 DefaultRowLength = 50.0f;
const f32 DefaultOffset = 0.2f;
const f32 DefaultAngle = 0.0f;

const s32 MinMarblesPerRow = 1;
const s32 MaxMarblesPerRow = CStartingGridSceneNode::MARBLE_COUNT;
const f32 MinOffset = 0.0f;
const f32 MaxOffset = 0.75f;

const c8* const AttrMarblesPerRow = "MarblesPerRow";
const c8* const AttrWidth = "Width";
const c8* const AttrRowLength = "RowLength";
const c8* const AttrAngle = "Angle";
const c8* const AttrOffset = "Offset";

//! The engine reads "1e39" as infinite and "0e39" as not a number; such a
//! value would put every marble at an undefined place, so it counts as
//! missing.
f32 finiteOrZero(f32 value)
{
	return std::isfinite(value) ? value : 0.0f;
}
}

CStartingGridSceneNode::CStartingGridSceneNode(scene::ISceneNode* parent, scene::ISceneManager* smgr, s32 id) :
	scene::ISceneNode(parent, smgr, id),
	m_iMarblesPerRow(DefaultMarblesPerRow),
	m_fWidth(DefaultWidth),
	m_fRowLength(DefaultRowLength),
	m_fOffset(DefaultOffset),
	m_fAngle(DefaultAngle)
{
	for (s32 i = 0; i < MARBLE_COUNT; ++i)
		m_aMarbleHolders[i] = 0;

	addMarbles();
	updateGridLayout();
}

CStartingGridSceneNode::~CStartingGridSceneNode()
{
}

void CStartingGridSceneNode::addMarbles()
{
	// The engine logs a mesh that cannot be loaded; the grid then stays empty.
	scene::IAnimatedMesh* mesh = SceneManager->getMesh(MarbleMeshFile);
	if (!mesh)
		return;

	video::IVideoDriver* driver = SceneManager->getVideoDriver();
	for (s32 i = 0; i < MARBLE_COUNT; ++i)
	{
		scene::ISceneNode* holder = SceneManager->addEmptySceneNode(this, FirstHolderId + i);
		m_aMarbleHolders[i] = holder;
		holder->setIsDebugObject(true);

		scene::IMeshSceneNode* marble = SceneManager->addMeshSceneNode(mesh, holder, -1,
				core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), core::vector3df(1, 1, 1), false);

		// Marble 1 is the player's and stands out in blue.
		video::ITexture* texture = driver->getTexture(i == 0 ? LeaderTextureFile : MarbleTextureFile);
		marble->getMaterial(0).setTexture(0, texture);

		marble->setName(core::stringc("Marble_") + core::stringc(i + 1));

		marble->getMesh()->getMeshBuffer(0)->setDirty(scene::EBT_VERTEX_AND_INDEX);
	}
}

void CStartingGridSceneNode::updateGridLayout()
{
	m_cBox.reset(getPosition());

	const f32 step = m_fOffset / (f32)m_iMarblesPerRow;
	for (s32 i = 0; i < MARBLE_COUNT; ++i)
	{
		const s32 row = i / m_iMarblesPerRow;
		const s32 column = i % m_iMarblesPerRow;

		const f32 lateral = m_iMarblesPerRow == 1 ? 0.0f :
				m_fWidth * (f32)column / ((f32)m_iMarblesPerRow - 1.0f) - m_fWidth * 0.5f;
		const f32 forward = (f32)column * step * m_fRowLength + (f32)row * m_fRowLength;

		// rotateBy turns in double precision; its Y is the grid's Z.
		core::vector2df turned(lateral, forward);
		turned.rotateBy(m_fAngle);
		const core::vector3df place(turned.X, MarbleHeight, turned.Y);

		if (m_aMarbleHolders[i])
		{
			m_aMarbleHolders[i]->setPosition(place);
			m_aMarbleHolders[i]->setRotation(core::vector3df(0, -m_fAngle, 0));
		}
		m_cBox.addInternalPoint(place);
	}
}

void CStartingGridSceneNode::render()
{
}

const core::aabbox3df& CStartingGridSceneNode::getBoundingBox() const
{
	return m_cBox;
}

scene::ESCENE_NODE_TYPE CStartingGridSceneNode::getType() const
{
	return StartingGridNodeType;
}

scene::ISceneNode* CStartingGridSceneNode::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
	if (!newParent)
		newParent = Parent;
	if (!newManager)
		newManager = SceneManager;

	CStartingGridSceneNode* grid = new CStartingGridSceneNode(newParent, newManager, ID);
	grid->m_iMarblesPerRow = m_iMarblesPerRow;
	grid->m_fWidth = m_fWidth;
	grid->m_fRowLength = m_fRowLength;
	grid->m_fOffset = m_fOffset;
	grid->m_fAngle = m_fAngle;
	grid->updateGridLayout();

	if (grid->getParent())
		grid->drop();
	return grid;
}

void CStartingGridSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	scene::ISceneNode::serializeAttributes(out, options);

	out->addInt(AttrMarblesPerRow, m_iMarblesPerRow);
	out->addFloat(AttrWidth, m_fWidth);
	out->addFloat(AttrRowLength, m_fRowLength);
	out->addFloat(AttrAngle, m_fAngle);
	out->addFloat(AttrOffset, m_fOffset);
}

void CStartingGridSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	scene::ISceneNode::deserializeAttributes(in, options);
	// Scaling would also resize the marbles; the layout values alone size the grid.
	setScale(core::vector3df(1, 1, 1));

	// A missing attribute reads as 0, not as the constructor's default.
	m_iMarblesPerRow = in->getAttributeAsInt(AttrMarblesPerRow);
	m_fWidth = finiteOrZero(in->getAttributeAsFloat(AttrWidth));
	m_fRowLength = finiteOrZero(in->getAttributeAsFloat(AttrRowLength));
	m_fAngle = finiteOrZero(in->getAttributeAsFloat(AttrAngle));
	m_fOffset = in->getAttributeAsFloat(AttrOffset);

	m_fOffset = core::clamp(m_fOffset, MinOffset, MaxOffset);
	m_iMarblesPerRow = core::clamp(m_iMarblesPerRow, MinMarblesPerRow, MaxMarblesPerRow);

	updateGridLayout();
}

scene::ISceneNode* CStartingGridSceneNode::getMarbleHolder(u32 index) const
{
	return index < (u32)MARBLE_COUNT ? m_aMarbleHolders[index] : 0;
}

} // end namespace scenenodes
} // end namespace orbelix
