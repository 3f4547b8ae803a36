// The scene node factory: its type table, which requests it takes, hands on
// or answers with placeholders, and scene files with foreign node types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CDummySceneNodeFactory.h"
#include "CStartingGridSceneNode.h"
#include "TestDevices.h"

using namespace irr;
using orbelix::scenenodes::CStartingGridSceneNode;
using orbelix::scenenodes::StartingGridNodeType;

namespace
{
// MAKE_IRR_ID packs four characters into one 32-bit number, which gives a type that neither the
// engine nor the starting grid uses.
const scene::ESCENE_NODE_TYPE ForeignType = (scene::ESCENE_NODE_TYPE)MAKE_IRR_ID('c', 'h', 'k', 'p');

//! Another program's factory: lists a type of its own, an entry without a
//! name, and the starting grid.
class CListingFactory : public scene::ISceneNodeFactory
{
public:
	// Both creating calls return null. The tests need this factory for its type table alone, which
	// the factory under test reads to decide what to leave to others.
	virtual scene::ISceneNode* addSceneNode(scene::ESCENE_NODE_TYPE, scene::ISceneNode*) { return 0; }
	virtual scene::ISceneNode* addSceneNode(const c8*, scene::ISceneNode*) { return 0; }
	virtual u32 getCreatableSceneNodeTypeCount() const { return 3; }
	virtual scene::ESCENE_NODE_TYPE getCreateableSceneNodeType(u32 idx) const
	{
		// Index 0 is the foreign type, index 2 the starting grid, and index 1 falls through to the
		// entry without a name.
		return idx == 0 ? ForeignType : idx == 2 ? StartingGridNodeType : (scene::ESCENE_NODE_TYPE)MAKE_IRR_ID('n', 'o', 'n', 'm');
	}
	virtual const c8* getCreateableSceneNodeTypeName(u32 idx) const
	{
		// Index 1 returns null, so code that scans these names has to cope with a null one in the
		// middle of the table.
		return idx == 0 ? "FancyScenenode" : idx == 2 ? "StartingGridScenenode" : 0;
	}
	// Answers null even for its own types, so ForeignType can be found here through the indexed
	// table but not through this lookup.
	virtual const c8* getCreateableSceneNodeTypeName(scene::ESCENE_NODE_TYPE) const { return 0; }
};

// The outcomes of asking the factory for a node: a real starting grid, an empty node standing in
// for an unknown type, or null, which lets the scene manager go on to the next factory.
enum EExpected
{
	EX_GRID,
	EX_PLACEHOLDER,
	EX_DECLINED
};
}

class SceneNodeFactoryTest : public NullDeviceTest
{
protected:
	virtual void SetUp()
	{
		// Has to run first: it provides the scene manager that the factory's constructor takes.
		NullDeviceTest::SetUp();
		// As the application does it: the scene manager keeps the only reference.
		m_pFactory = new CDummySceneNodeFactory(m_pSmgr);
		m_pSmgr->registerSceneNodeFactory(m_pFactory);
		// Must follow the registration. The object starts with one reference and registering adds
		// a second; dropping it before that would delete it.
		m_pFactory->drop();
	}

	//! Checks a node the factory made for the given parent (null: the root).
	void expectMade(scene::ISceneNode* node, EExpected expected, scene::ISceneNode* parent)
	{
		if (expected == EX_DECLINED)
		{
			// A declined request has no node to examine, so the remaining checks are skipped.
			EXPECT_EQ(node, nullptr);
			return;
		}
		ASSERT_NE(node, nullptr);
		EXPECT_EQ(node->getType(), expected == EX_GRID ? StartingGridNodeType : scene::ESNT_EMPTY);
		// A null parent in the request means the node hangs below the root, not that it has no
		// parent.
		EXPECT_EQ(node->getParent(), parent ? parent : m_pSmgr->getRootSceneNode());
		EXPECT_EQ(node->getID(), -1);
		EXPECT_EQ(node->getReferenceCount(), 1) << "held by its parent alone";
		if (expected == EX_GRID)
		{
			// The holder exists once the grid has built its marbles, so this tells a working grid
			// from a bare node with the right type number.
			EXPECT_NE(static_cast<CStartingGridSceneNode*>(node)->getMarbleHolder(0), nullptr);
		}
	}

	//! Borrowed: the scene manager holds it.
	CDummySceneNodeFactory* m_pFactory = nullptr;
};

TEST_F(SceneNodeFactoryTest, IsHeldByTheSceneManagerAlone)
{
	EXPECT_EQ(m_pFactory->getReferenceCount(), 1);
	// The scene manager appends factories as they are registered, so the last index is the one
	// SetUp added.
	EXPECT_EQ(m_pSmgr->getSceneNodeFactory(m_pSmgr->getRegisteredSceneNodeFactoryCount() - 1), m_pFactory);
}

TEST_F(SceneNodeFactoryTest, TypeTableListsTheGridAndAnUnnamedEntry)
{
	EXPECT_EQ(m_pFactory->getCreatableSceneNodeTypeCount(), 2u);
	EXPECT_EQ(m_pFactory->getCreateableSceneNodeType(0), StartingGridNodeType);
	// Pins the number itself, so that a change to how the type is composed shows up here.
	EXPECT_EQ((u32)StartingGridNodeType, 1936159599u);
	EXPECT_STREQ(m_pFactory->getCreateableSceneNodeTypeName(0u), "StartingGridScenenode");
	// Index 1 lies inside the count of 2 and index 7 beyond it; both have to give the same answer,
	// an unknown type with a null name.
	for (u32 index : {1u, 7u})
	{
		EXPECT_EQ(m_pFactory->getCreateableSceneNodeType(index), scene::ESNT_UNKNOWN) << index;
		EXPECT_EQ(m_pFactory->getCreateableSceneNodeTypeName(index), nullptr) << index;
	}
	// The enum argument picks the overload that looks up by type, where 0u above picks the one
	// that looks up by index.
	EXPECT_STREQ(m_pFactory->getCreateableSceneNodeTypeName(StartingGridNodeType), "StartingGridScenenode");
	EXPECT_STREQ(m_pSmgr->getSceneNodeTypeName(StartingGridNodeType), "StartingGridScenenode");
	for (scene::ESCENE_NODE_TYPE type : {scene::ESNT_EMPTY, scene::ESNT_UNKNOWN, ForeignType})
		EXPECT_EQ(m_pFactory->getCreateableSceneNodeTypeName(type), nullptr) << type;
}

TEST_F(SceneNodeFactoryTest, ByNameMakesGridsAndPlaceholdersAndDeclinesEngineTypes)
{
	scene::ISceneNode* group = m_pSmgr->addEmptySceneNode();
	// Names must match exactly: another capital, all lower case or a trailing space turns a grid
	// into a placeholder. "empty" is declined although placeholders are empty nodes themselves,
	// because the engine's own factory lists that name.
	struct { const char* m_sName; bool m_bParent; EExpected m_eExpected; } cases[] = {
		{"StartingGridScenenode", false, EX_GRID},
		{"StartingGridScenenode", true, EX_GRID},
		{"StartingGridSceneNode", false, EX_PLACEHOLDER},
		{"startinggridscenenode", false, EX_PLACEHOLDER},
		{"StartingGridScenenode ", false, EX_PLACEHOLDER},
		{"CheckpointScenenode", false, EX_PLACEHOLDER},
		{"CheckpointScenenode", true, EX_PLACEHOLDER},
		{"mesh", false, EX_DECLINED},
		{"empty", true, EX_DECLINED},
		{"camera", false, EX_DECLINED},
		{"light", false, EX_DECLINED},
		{"billBoard", false, EX_DECLINED},
		{"octTree", false, EX_DECLINED},
		// The engine spells it "billBoard"; nobody lists this spelling.
		{"billboard", false, EX_PLACEHOLDER},
		// No name matches a null one, so no factory claims it.
		{nullptr, false, EX_PLACEHOLDER},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << '"' << (c.m_sName ? c.m_sName : "(null)") << "\" with parent " << c.m_bParent);
		scene::ISceneNode* parent = c.m_bParent ? group : nullptr;
		// An ASSERT inside expectMade leaves that helper, not this loop, so one bad row does not
		// hide the rows after it.
		expectMade(m_pFactory->addSceneNode(c.m_sName, parent), c.m_eExpected, parent);
	}
}

TEST_F(SceneNodeFactoryTest, ByTypeMakesGridsAndPlaceholdersAndDeclinesEngineTypes)
{
	scene::ISceneNode* group = m_pSmgr->addEmptySceneNode();
	// ESNT_UNKNOWN and ForeignType are listed by no other factory and become placeholders.
	// ESNT_EMPTY is declined although a placeholder has that very type, since the engine can make
	// it.
	struct { scene::ESCENE_NODE_TYPE m_eType; bool m_bParent; EExpected m_eExpected; } cases[] = {
		{StartingGridNodeType, false, EX_GRID},
		{StartingGridNodeType, true, EX_GRID},
		{scene::ESNT_UNKNOWN, false, EX_PLACEHOLDER},
		{ForeignType, true, EX_PLACEHOLDER},
		{scene::ESNT_EMPTY, false, EX_DECLINED},
		{scene::ESNT_MESH, false, EX_DECLINED},
		{scene::ESNT_CAMERA, true, EX_DECLINED},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "type " << (u32)c.m_eType << " with parent " << c.m_bParent);
		scene::ISceneNode* parent = c.m_bParent ? group : nullptr;
		expectMade(m_pFactory->addSceneNode(c.m_eType, parent), c.m_eExpected, parent);
	}
}

TEST_F(SceneNodeFactoryTest, SceneManagerHandsDeclinedTypesToTheEngine)
{
	// The scene manager asks the newest factory first and moves on when it gets null. A
	// placeholder returned for "mesh" would therefore keep the engine from making the real node.
	scene::ISceneNode* mesh = m_pSmgr->addSceneNode("mesh");
	ASSERT_NE(mesh, nullptr);
	EXPECT_EQ(mesh->getType(), scene::ESNT_MESH);
	scene::ISceneNode* placeholder = m_pSmgr->addSceneNode("CheckpointScenenode");
	ASSERT_NE(placeholder, nullptr);
	EXPECT_EQ(placeholder->getType(), scene::ESNT_EMPTY);
}

TEST_F(SceneNodeFactoryTest, LeavesTypesOfLaterFactoriesToThemButKeepsTheGrid)
{
	// Registered after m_pFactory, so the scene manager would ask it first. The checks call
	// m_pFactory directly to see that factory's own decision.
	CListingFactory* other = new CListingFactory();
	m_pSmgr->registerSceneNodeFactory(other);
	other->drop();

	// Being listed by another factory is enough for a refusal, even though that factory would
	// return null if asked to create the node.
	expectMade(m_pFactory->addSceneNode("FancyScenenode"), EX_DECLINED, nullptr);
	expectMade(m_pFactory->addSceneNode(ForeignType), EX_DECLINED, nullptr);
	// The other factory lists the grid too, at index 2, but the grid is never left to it.
	expectMade(m_pFactory->addSceneNode("StartingGridScenenode"), EX_GRID, nullptr);
	expectMade(m_pFactory->addSceneNode(StartingGridNodeType), EX_GRID, nullptr);
	// The unnamed entry matches no name.
	expectMade(m_pFactory->addSceneNode("OtherScenenode"), EX_PLACEHOLDER, nullptr);
}

TEST_F(SceneNodeFactoryTest, TwoFactoriesScanEachOther)
{
	CDummySceneNodeFactory* second = new CDummySceneNodeFactory(m_pSmgr);
	m_pSmgr->registerSceneNodeFactory(second);
	second->drop();

	// Each factory finds the grid and an unnamed entry in the other's table. Neither may decline
	// the grid for that reason or take the null name for a match.
	for (CDummySceneNodeFactory* factory : {m_pFactory, second})
	{
		expectMade(factory->addSceneNode("CheckpointScenenode"), EX_PLACEHOLDER, nullptr);
		expectMade(factory->addSceneNode("StartingGridScenenode"), EX_GRID, nullptr);
	}
}

// ---------------------------------------------------------------------------
// A scene file of the full game

namespace
{
// Searches direct children and returns the first match, or null. The test below therefore walks
// down level by level, which also proves each node's parent.
scene::ISceneNode* findChild(scene::ISceneNode* parent, const char* name)
{
	for (scene::ISceneNode* child : parent->getChildren())
		if (core::stringc(name) == child->getName())
			return child;
	return nullptr;
}

void expectVector(const core::vector3df& actual, const core::vector3df& expected)
{
	EXPECT_NEAR(actual.X, expected.X, 1e-4f);
	EXPECT_NEAR(actual.Y, expected.Y, 1e-4f);
	EXPECT_NEAR(actual.Z, expected.Z, 1e-4f);
}
}

TEST_F(SceneNodeFactoryTest, ForeignNodesLoadAsPlaceholdersWithTheirChildren)
{
	ASSERT_TRUE(m_pSmgr->loadScene(fixturePath("scenenodes/foreign_nodes.irr").c_str()));
	// getAbsolutePosition() returns a stored transform. Animating the root refreshes it for the
	// visible nodes, parents before children.
	m_pSmgr->getRootSceneNode()->OnAnimate(0);

	scene::ISceneNode* checkpoint = findChild(m_pSmgr->getRootSceneNode(), "Checkpoint_1");
	ASSERT_NE(checkpoint, nullptr);
	EXPECT_EQ(checkpoint->getType(), scene::ESNT_EMPTY);
	EXPECT_EQ(checkpoint->getID(), 42);
	expectVector(checkpoint->getPosition(), core::vector3df(10, 20, 30));
	expectVector(checkpoint->getRotation(), core::vector3df(0, 90, 0));
	expectVector(checkpoint->getScale(), core::vector3df(2, 2, 2));
	EXPECT_TRUE(checkpoint->isVisible());
	EXPECT_EQ(checkpoint->getChildren().size(), 3u);

	scene::ISceneNode* gate = findChild(checkpoint, "Gate");
	ASSERT_NE(gate, nullptr);
	EXPECT_EQ(gate->getID(), 43);
	// One unit along the checkpoint's x: doubled by its scale, turned a quarter about y.
	expectVector(gate->getAbsolutePosition(), core::vector3df(10, 20, 28));

	scene::ISceneNode* respawn = findChild(gate, "Respawn");
	ASSERT_NE(respawn, nullptr);
	EXPECT_EQ(respawn->getType(), scene::ESNT_EMPTY);
	EXPECT_EQ(respawn->getID(), 7);
	EXPECT_FALSE(respawn->isVisible());
	scene::ISceneNode* marker = findChild(respawn, "RespawnMarker");
	ASSERT_NE(marker, nullptr);
	EXPECT_EQ(marker->getID(), 8);
	expectVector(marker->getAbsolutePosition(), core::vector3df(10, 32, 28));
	// The marker is reported hidden because isTrulyVisible() also looks at its ancestors, and
	// Respawn above it is hidden.
	EXPECT_FALSE(marker->isTrulyVisible());

	scene::ISceneNode* barrier = findChild(checkpoint, "Barrier");
	ASSERT_NE(barrier, nullptr);
	// An engine type below a placeholder still becomes a real mesh node.
	EXPECT_EQ(barrier->getType(), scene::ESNT_MESH);
	EXPECT_EQ(barrier->getID(), 44);

	scene::ISceneNode* grid = findChild(checkpoint, "Grid");
	ASSERT_NE(grid, nullptr);
	// Stops the test on a wrong type, because the cast further down relies on it.
	ASSERT_EQ(grid->getType(), StartingGridNodeType);
	EXPECT_EQ(grid->getID(), 3);
	EXPECT_EQ(grid->getChildren().size(), (u32)CStartingGridSceneNode::MARBLE_COUNT);
	// Four per row: marble 5 opens the second row, 40 units on, at the left edge; turned by 30 degrees.
	core::vector2df fifth(-6.25f, 40.0f);
	// The 2D vector's Y stands for the node's z. The turn takes (-6.25, 40) to about (-25.41,
	// 31.52), and index 4 is marble 5 because holders count from 0.
	fifth.rotateBy(30.0);
	expectVector(static_cast<CStartingGridSceneNode*>(grid)->getMarbleHolder(4)->getPosition(),
			core::vector3df(fifth.X, 2.5f, fifth.Y));
}
