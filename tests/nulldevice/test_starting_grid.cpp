// The starting grid node: its marbles, its layout from scene-file attributes,
// saving and reloading, cloning, visibility and a missing marble mesh.
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include <fstream>
#include <sstream>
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
// The expected positions below name marble 16 as the last one, so they hold for a count of 16 and
// need rewriting if it changes.
const u32 MarbleCount = CStartingGridSceneNode::MARBLE_COUNT;

//! As the application does it: the scene manager keeps the only reference.
void registerFactory(scene::ISceneManager* smgr)
{
	CDummySceneNodeFactory* factory = new CDummySceneNodeFactory(smgr);
	smgr->registerSceneNodeFactory(factory);
	factory->drop();
}

// The value goes into the text unescaped, so it must not contain quotes, ampersands or angle
// brackets.
std::string attr(const char* kind, const char* name, const char* value)
{
	return std::string("<") + kind + " name=\"" + name + "\" value=\"" + value + "\" />";
}

//! The five layout attributes of a grid node.
std::string layout(const char* perRow, const char* width, const char* rowLength, const char* angle, const char* offset)
{
	// Values are passed as text, which lets cases hand the loader out-of-range numbers such as
	// "-3" exactly as a scene file would.
	return attr("int", "MarblesPerRow", perRow) + attr("float", "Width", width) +
			attr("float", "RowLength", rowLength) + attr("float", "Angle", angle) +
			attr("float", "Offset", offset);
}

const std::string Visible = attr("bool", "Visible", "true");

std::string gridNode(const std::string& attributes, const std::string& children = "")
{
	return "<node type=\"StartingGridScenenode\"><attributes>" + attributes + "</attributes>" + children + "</node>";
}

std::string sceneText(const std::string& nodes)
{
	return "<?xml version=\"1.0\"?><irr_scene>" + nodes + "</irr_scene>";
}

// Searches depth first, the node itself before its children, and returns the first grid or null.
// The type test is what makes the cast valid.
CStartingGridSceneNode* findGrid(scene::ISceneNode* node)
{
	if (node->getType() == StartingGridNodeType)
		return static_cast<CStartingGridSceneNode*>(node);
	for (scene::ISceneNode* child : node->getChildren())
		if (CStartingGridSceneNode* grid = findGrid(child))
			return grid;
	return nullptr;
}

//! The engine writes scene files as UTF-32; the bench's names are all ASCII.
std::string readSceneFileAscii(const std::string& name)
{
	// Binary mode keeps the bytes as written. If the file cannot be opened, the result is an empty
	// string.
	std::ifstream in(name, std::ios::binary);
	std::stringstream bytes;
	bytes << in.rdbuf();
	std::string text;
	// Keeps the non-zero low byte of each character: an A stored as 41 00 00 00 comes out as one
	// A. Where char is signed, bytes from 0x80 up, such as those of a byte order mark, are
	// negative and drop out too.
	for (char c : bytes.str())
		if (c > 0)
			text += c;
	return text;
}

size_t countOf(const std::string& text, const std::string& part)
{
	size_t count = 0;
	// Moves on by one character after each hit, so overlapping matches count: "aa" is found twice
	// in "aaa".
	for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
		++count;
	return count;
}

struct SMarbleAt
{
	u32 m_iNumber; // 1 to 16
	core::vector3df m_vPosition;
};

// Checks the marbles listed and no others. A tolerance of 0 demands exactly equal floats.
void expectMarblesAt(const CStartingGridSceneNode* grid, const std::vector<SMarbleAt>& marbles, f32 tolerance)
{
	for (const SMarbleAt& marble : marbles)
	{
		SCOPED_TRACE(testing::Message() << "marble " << marble.m_iNumber);
		// Test cases number marbles from 1, while the grid indexes its holders from 0.
		const scene::ISceneNode* holder = grid->getMarbleHolder(marble.m_iNumber - 1);
		ASSERT_NE(holder, nullptr);
		EXPECT_NEAR(holder->getPosition().X, marble.m_vPosition.X, tolerance);
		EXPECT_NEAR(holder->getPosition().Y, marble.m_vPosition.Y, tolerance);
		EXPECT_NEAR(holder->getPosition().Z, marble.m_vPosition.Z, tolerance);
	}
}

void expectVector(const core::vector3df& actual, const core::vector3df& expected)
{
	EXPECT_NEAR(actual.X, expected.X, 1e-4f);
	EXPECT_NEAR(actual.Y, expected.Y, 1e-4f);
	EXPECT_NEAR(actual.Z, expected.Z, 1e-4f);
}
}

class StartingGridTest : public NullDeviceTest
{
protected:
	virtual void SetUp()
	{
		NullDeviceTest::SetUp();
		// Must come after the base set-up, which provides the scene manager. It puts the program's
		// factory at index 1, behind the engine's own at index 0.
		registerFactory(m_pSmgr);
	}

	bool loadSceneText(const std::string& text)
	{
		// A writable copy, because the memory file takes a non-const pointer. The false argument
		// leaves the buffer's ownership here, so it has to outlive the file, which is dropped
		// before this function returns.
		std::string buffer = text;
		io::IReadFile* file = m_pDevice->getFileSystem()->createMemoryReadFile(
				&buffer[0], (s32)buffer.size(), "grid_test.irr", false);
		const bool loaded = m_pSmgr->loadScene(file);
		file->drop();
		return loaded;
	}

	CStartingGridSceneNode* loadGrid(const std::string& attributes)
	{
		// Null means either that the scene did not load or that it holds no grid; callers assert
		// on the result before using it.
		if (!loadSceneText(sceneText(gridNode(attributes))))
			return nullptr;
		return findGrid(m_pSmgr->getRootSceneNode());
	}
};

// ---------------------------------------------------------------------------
// Layout

struct SLayoutCase
{
	const char* m_sLabel;
	//! Attributes of a grid node in a scene file; null: the constructor's layout.
	const char* m_sAttributes;
	// A selection is enough: first marbles, row changes and the last marble pin down the spacing.
	std::vector<SMarbleAt> m_aMarbles;
	// Expected y rotation of every holder, in degrees. It is the negative of the file's Angle: 90
	// in the file gives -90 here.
	f32 m_fYaw;
	// When false, m_cBox is not looked at and the case passes NoBox as a filler.
	bool m_bCheckBox;
	core::aabbox3df m_cBox;
	// Applies to marble positions alone; rotation, scale and box are compared to within 1e-4.
	f32 m_fTolerance;
};

// googletest finds this function by the argument's type and prints the label in its messages
// instead of the raw bytes of the struct.
void PrintTo(const SLayoutCase& c, std::ostream* out)
{
	*out << c.m_sLabel;
}

class StartingGridLayoutTest : public StartingGridTest, public testing::WithParamInterface<SLayoutCase>
{
};

TEST_P(StartingGridLayoutTest, PlacesMarbles)
{
	const SLayoutCase& c = GetParam();
	CStartingGridSceneNode* grid = nullptr;
	// With attributes the grid passes through the scene loader. Without them it comes straight
	// from the factory at index 1, so no attribute is ever read and the constructor's layout is
	// what gets checked.
	if (c.m_sAttributes)
		grid = loadGrid(c.m_sAttributes);
	else
		grid = static_cast<CStartingGridSceneNode*>(
				m_pSmgr->getSceneNodeFactory(1)->addSceneNode(StartingGridNodeType));
	ASSERT_NE(grid, nullptr);

	expectMarblesAt(grid, c.m_aMarbles, c.m_fTolerance);
	// All sixteen holders are checked for rotation, including those whose positions the case does
	// not list.
	for (u32 i = 0; i < MarbleCount; ++i)
		expectVector(grid->getMarbleHolder(i)->getRotation(), core::vector3df(0, c.m_fYaw, 0));
	// Holds for every case, also for the one whose file asks for a scale of 2: the grid does not
	// keep that scale.
	expectVector(grid->getScale(), core::vector3df(1, 1, 1));
	if (c.m_bCheckBox)
	{
		expectVector(grid->getBoundingBox().MinEdge, c.m_cBox.MinEdge);
		expectVector(grid->getBoundingBox().MaxEdge, c.m_cBox.MaxEdge);
	}
}

namespace
{
// The case table stores c_str() pointers into these strings. They must stay unmodified for the
// whole run and be defined above the table, because objects in one source file are initialised in
// order of definition.
const std::string DefaultLayout = layout("2", "10", "50", "0", "0.2");
// Carries a name but none of the five layout attributes, to show what the grid does when they are
// absent.
const std::string AllAtOrigin = attr("string", "Name", "bare");
const std::string At100 = attr("vector3d", "Position", "100, 0, 0") + DefaultLayout;
const std::string Scaled = attr("vector3d", "Scale", "2, 2, 2") + DefaultLayout;
const std::string Angle90 = layout("2", "10", "50", "90", "0.2");
const std::string ThreePerRow = layout("3", "10", "50", "0", "0.2");
const std::string OnePerRow = layout("1", "10", "50", "0", "0.2");
const std::string SixteenPerRow = layout("16", "10", "50", "0", "0.2");
const std::string Turned37 = layout("3", "10", "50", "37", "0.2");
// This and the four strings after it lie outside the accepted ranges: marbles per row is brought
// into 1 to 16 and the offset into 0 to 0.75.
const std::string PerRowZero = layout("0", "10", "50", "0", "0.2");
const std::string PerRowMinus3 = layout("-3", "10", "50", "0", "0.2");
const std::string PerRow40 = layout("40", "10", "50", "0", "0.2");
const std::string OffsetMinus1 = layout("2", "10", "50", "0", "-1");
const std::string Offset2 = layout("2", "10", "50", "0", "2");

const f32 Near = 1e-4f;
const core::aabbox3df NoBox(0, 0, 0, 0, 0, 0);

std::vector<SMarbleAt> allAt(const core::vector3df& position)
{
	std::vector<SMarbleAt> marbles;
	for (u32 n = 1; n <= MarbleCount; ++n)
		marbles.push_back({n, position});
	return marbles;
}

// The row of 16: column c stands at x = -5 + c * 10/15, z = c * 0.2/16 * 50.
const std::vector<SMarbleAt> OneRowOf16 = {
	{1, {-5, 2.5f, 0}}, {2, {-5 + 10.0f / 15, 2.5f, 0.625f}}, {16, {5, 2.5f, 9.375f}}};
// With one marble per row, each stands in the middle at x = 0. Row 16 starts at 15 * 50 = 750, and
// the offset has no effect because there is no second column.
const std::vector<SMarbleAt> ColumnOf16 = {{1, {0, 2.5f, 0}}, {2, {0, 2.5f, 50}}, {16, {0, 2.5f, 750}}};
// Two per row puts the columns at x = -5 and 5, half the width to each side. The second column
// stands 1 * 0.2 / 2 * 50 = 5 further on, so marble 16, in the eighth row, is at 7 * 50 + 5 = 355.
const std::vector<SMarbleAt> DefaultRows = {
	{1, {-5, 2.5f, 0}}, {2, {5, 2.5f, 5}}, {3, {-5, 2.5f, 50}}, {4, {5, 2.5f, 55}},
	{15, {-5, 2.5f, 350}}, {16, {5, 2.5f, 355}}};

// A turn by 90 takes (x, z) to (-z, x), so marble 2 moves from (5, 5) to (-5, 5). An offset of 2
// is cut to 0.75, giving 0.75 / 2 * 50 = 18.75. Boxes span the holders' positions plus the node's
// own position. That is why they start at y = 0 although the holders stand at 2.5, and why a node
// at x = 100 stretches its box to 100.
const SLayoutCase LayoutCases[] = {
	{"ConstructorDefaults", nullptr, DefaultRows, 0, true, core::aabbox3df(-5, 0, 0, 5, 2.5f, 355), Near},
	{"FileWithDefaultValues", DefaultLayout.c_str(), DefaultRows, 0, true, core::aabbox3df(-5, 0, 0, 5, 2.5f, 355), Near},
	{"Angle90", Angle90.c_str(),
		{{1, {0, 2.5f, -5}}, {2, {-5, 2.5f, 5}}, {3, {-50, 2.5f, -5}}, {16, {-355, 2.5f, 5}}}, -90, false, NoBox, Near},
	// Each further column stands 0.2/3 row lengths back: marble 2 at 10/3.
	{"ThreePerRow", ThreePerRow.c_str(),
		{{1, {-5, 2.5f, 0}}, {2, {0, 2.5f, 10.0f / 3}}, {3, {5, 2.5f, 20.0f / 3}}, {4, {-5, 2.5f, 50}},
		 {15, {5, 2.5f, 200 + 20.0f / 3}}, {16, {-5, 2.5f, 250}}}, 0, false, NoBox, Near},
	{"OnePerRowIgnoresOffset", OnePerRow.c_str(), ColumnOf16, 0, true, core::aabbox3df(0, 0, 0, 0, 2.5f, 750), Near},
	{"SixteenPerRow", SixteenPerRow.c_str(), OneRowOf16, 0, true, core::aabbox3df(-5, 0, 0, 5, 2.5f, 9.375f), Near},
	// Turned in double precision and rounded once: a turn in f32 misses these by a unit in the last place.
	{"TurnedExactly", Turned37.c_str(),
		{{3, {-0.018922794610261917f, 2.5f, 8.333312034606934f}},
		 {7, {-64.1746826171875f, 2.5f, 76.85447692871094f}},
		 {16, {-154.44692993164062f, 2.5f, 196.64979553222656f}}}, -37, false, NoBox, 0.0f},
	{"BoxHoldsNodePosition", At100.c_str(), DefaultRows, 0, true, core::aabbox3df(-5, 0, 0, 100, 2.5f, 355), Near},
	{"MarblesPerRowZeroIsOne", PerRowZero.c_str(), ColumnOf16, 0, false, NoBox, Near},
	{"MarblesPerRowNegativeIsOne", PerRowMinus3.c_str(), ColumnOf16, 0, false, NoBox, Near},
	{"MarblesPerRow40Is16", PerRow40.c_str(), OneRowOf16, 0, false, NoBox, Near},
	{"OffsetBelowZeroIsZero", OffsetMinus1.c_str(), {{2, {5, 2.5f, 0}}, {4, {5, 2.5f, 50}}}, 0, false, NoBox, Near},
	{"OffsetAboveMaxIs075", Offset2.c_str(), {{2, {5, 2.5f, 18.75f}}, {4, {5, 2.5f, 68.75f}}}, 0, false, NoBox, Near},
	{"NoLayoutAttributesReadAsZero", AllAtOrigin.c_str(), allAt({0, 2.5f, 0}), 0, true, core::aabbox3df(0, 0, 0, 0, 2.5f, 0), Near},
	{"FileScaleReplaced", Scaled.c_str(), DefaultRows, 0, false, NoBox, Near},
};
}

// Labels become part of the test names, so each must be unique and consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, StartingGridLayoutTest, testing::ValuesIn(LayoutCases),
		[](const testing::TestParamInfo<SLayoutCase>& info) { return std::string(info.param.m_sLabel); });

// ---------------------------------------------------------------------------
// Construction

TEST_F(StartingGridTest, BuildsSixteenTexturedMarblesBelowDebugHolders)
{
	CStartingGridSceneNode* grid = new CStartingGridSceneNode(m_pSmgr->getRootSceneNode(), m_pSmgr, 5);
	// The root took its own reference in the constructor, so grid stays valid after this and the
	// root is its one holder.
	grid->drop();
	// The engine caches meshes by name, so this returns the pointer the marbles use and the
	// comparison below shows that they share one mesh.
	scene::IAnimatedMesh* sphere = m_pSmgr->getMesh("data/objects/sphere.obj");
	ASSERT_NE(sphere, nullptr);

	EXPECT_EQ(grid->getReferenceCount(), 1);
	EXPECT_EQ(grid->getID(), 5);
	EXPECT_EQ(grid->getType(), StartingGridNodeType);
	// The grid has no material of its own; what is seen comes from the marbles below it.
	EXPECT_EQ(grid->getMaterialCount(), 0u);
	ASSERT_EQ(grid->getChildren().size(), MarbleCount);
	for (u32 i = 0; i < MarbleCount; ++i)
	{
		SCOPED_TRACE(testing::Message() << "marble index " << i);
		scene::ISceneNode* holder = grid->getMarbleHolder(i);
		ASSERT_NE(holder, nullptr);
		EXPECT_EQ(holder->getParent(), grid);
		EXPECT_EQ(holder->getType(), scene::ESNT_EMPTY);
		EXPECT_EQ(holder->getID(), (s32)(10000 + i));
		EXPECT_STREQ(holder->getName(), "");
		// The engine's scene writer skips debug objects together with everything below them.
		// Marking the holder therefore keeps its marble out of saved scenes, although the marble
		// itself is not marked.
		EXPECT_TRUE(holder->isDebugObject());
		EXPECT_EQ(holder->getReferenceCount(), 1);

		ASSERT_EQ(holder->getChildren().size(), 1u);
		scene::ISceneNode* node = *holder->getChildren().begin();
		ASSERT_EQ(node->getType(), scene::ESNT_MESH);
		scene::IMeshSceneNode* marble = static_cast<scene::IMeshSceneNode*>(node);
		EXPECT_EQ(marble->getName(), "Marble_" + std::to_string(i + 1));
		EXPECT_EQ(marble->getID(), -1);
		EXPECT_EQ(marble->getMesh(), sphere);
		EXPECT_EQ(marble->getPosition(), core::vector3df(0, 0, 0));
		EXPECT_EQ(marble->getRotation(), core::vector3df(0, 0, 0));
		EXPECT_EQ(marble->getScale(), core::vector3df(1, 1, 1));
		EXPECT_FALSE(marble->isDebugObject());
		EXPECT_EQ(marble->getReferenceCount(), 1);

		const video::ITexture* texture = marble->getMaterial(0).getTexture(0);
		ASSERT_NE(texture, nullptr);
		// The first marble is blue; the other fifteen share the plain texture.
		const core::stringc expected = i == 0 ? "data/textures/spheretexture_blue.png" : "data/textures/spheretexture.png";
		EXPECT_EQ(texture, m_pDriver->getTexture(expected)) << texture->getName().getPath().c_str();
	}
	// The first index past the end gives null instead of reading beyond the array.
	EXPECT_EQ(grid->getMarbleHolder(MarbleCount), nullptr);
}

TEST_F(StartingGridTest, WritesItsFiveAttributesAfterTheEngineOnes)
{
	// 12.5 and 0.25 have exact binary forms, so the values can be compared for equality below.
	CStartingGridSceneNode* grid = loadGrid(attr("string", "Name", "Grid") + layout("4", "12.5", "40", "30", "0.25"));
	ASSERT_NE(grid, nullptr);
	io::IAttributes* out = m_pDevice->getFileSystem()->createEmptyAttributes(m_pDriver);
	grid->serializeAttributes(out);

	const u32 count = out->getAttributeCount();
	// Five attributes of the grid and at least one of the engine. It also keeps the unsigned count
	// - 5 below from wrapping round.
	ASSERT_GE(count, 6u);
	EXPECT_STREQ(out->getAttributeName(0), "Name");
	struct { const char* m_sName; io::E_ATTRIBUTE_TYPE m_eType; f32 m_fValue; } expected[] = {
		{"MarblesPerRow", io::EAT_INT, 4}, {"Width", io::EAT_FLOAT, 12.5f}, {"RowLength", io::EAT_FLOAT, 40},
		{"Angle", io::EAT_FLOAT, 30}, {"Offset", io::EAT_FLOAT, 0.25f}};
	for (u32 k = 0; k < 5; ++k)
	{
		// Counts from the end, so the test does not depend on how many attributes the engine
		// writes first: with 12 in total, the five are at 7 to 11.
		const u32 index = count - 5 + k;
		EXPECT_STREQ(out->getAttributeName(index), expected[k].m_sName);
		EXPECT_EQ(out->getAttributeType(index), expected[k].m_eType);
		// Reading an integer attribute as a float converts it, so one float column also serves
		// MarblesPerRow; the type check above tells the kinds apart.
		EXPECT_EQ(out->getAttributeAsFloat(index), expected[k].m_fValue);
	}
	out->drop();
}

// ---------------------------------------------------------------------------
// Saving and reloading

TEST_F(StartingGridTest, SavedSceneKeepsTheLayoutAndWritesNoMarble)
{
	ASSERT_TRUE(m_pSmgr->loadScene(fixturePath("scenenodes/foreign_nodes.irr").c_str()));
	CStartingGridSceneNode* grid = findGrid(m_pSmgr->getRootSceneNode());
	ASSERT_NE(grid, nullptr);
	// Copied out now, because clearing the scene destroys the grid and its holders.
	std::vector<core::vector3df> places;
	for (u32 i = 0; i < MarbleCount; ++i)
		places.push_back(grid->getMarbleHolder(i)->getPosition());

	ASSERT_TRUE(m_pSmgr->saveScene("saved_grid.irr"));
	const std::string saved = readSceneFileAscii("saved_grid.irr");
	EXPECT_NE(saved.find("type=\"StartingGridScenenode\""), std::string::npos);
	for (const char* name : {"\"MarblesPerRow\"", "\"Width\"", "\"RowLength\"", "\"Angle\"", "\"Offset\""})
		EXPECT_NE(saved.find(name), std::string::npos) << name;
	EXPECT_EQ(saved.find("Marble_"), std::string::npos);
	// This is the ID of the first holder. Holders are empty nodes too, so if they were saved the
	// count of empty nodes below would rise by sixteen.
	EXPECT_EQ(saved.find("value=\"10000\""), std::string::npos);
	// The two placeholders and the two engine empty nodes.
	EXPECT_EQ(countOf(saved, "<node type=\"empty\">"), 4u);

	// Loading adds to what is already there. Without clearing first, findGrid would return the old
	// grid and the test would prove nothing about the saved file.
	m_pSmgr->clear();
	ASSERT_TRUE(m_pSmgr->loadScene("saved_grid.irr"));
	CStartingGridSceneNode* reloaded = findGrid(m_pSmgr->getRootSceneNode());
	ASSERT_NE(reloaded, nullptr);
	EXPECT_STREQ(reloaded->getName(), "Grid");
	EXPECT_EQ(reloaded->getID(), 3);
	EXPECT_EQ(reloaded->getPosition(), core::vector3df(0, 0, 20));
	// Still sixteen: the reloaded grid builds its own holders and the file adds none.
	EXPECT_EQ(reloaded->getChildren().size(), MarbleCount);
	for (u32 i = 0; i < MarbleCount; ++i)
		EXPECT_EQ(reloaded->getMarbleHolder(i)->getPosition(), places[i]) << "marble " << i + 1;
}

// ---------------------------------------------------------------------------
// Cloning

TEST_F(StartingGridTest, CloneHasTheLayoutAndIsHeldByItsParent)
{
	// Width 12 puts the four columns at x = -6, -2, 2 and 6. With offset 0 each row is straight,
	// so marble 16 stands at (6, 120).
	CStartingGridSceneNode* grid = loadGrid(attr("int", "Id", "5") + layout("4", "12", "40", "0", "0"));
	ASSERT_NE(grid, nullptr);
	scene::ISceneNode* group = m_pSmgr->addEmptySceneNode();

	// A null parent makes the clone a sibling of the original, here below the root.
	struct { const char* m_sLabel; scene::ISceneNode* m_pNewParent; scene::ISceneNode* m_pExpectedParent; } cases[] = {
		{"own parent", nullptr, m_pSmgr->getRootSceneNode()},
		{"new parent", group, group}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.m_sLabel);
		scene::ISceneNode* node = grid->clone(c.m_pNewParent);
		ASSERT_NE(node, nullptr);
		ASSERT_EQ(node->getType(), StartingGridNodeType);
		CStartingGridSceneNode* clone = static_cast<CStartingGridSceneNode*>(node);
		EXPECT_EQ(clone->getParent(), c.m_pExpectedParent);
		EXPECT_EQ(clone->getReferenceCount(), 1);
		EXPECT_EQ(clone->getID(), 5);
		// A clone that built its own marbles and also copied the original's children would have
		// 32.
		EXPECT_EQ(clone->getChildren().size(), MarbleCount);
		// The clone owns separate holders, so moving or removing one grid's marbles leaves the
		// other's alone.
		EXPECT_NE(clone->getMarbleHolder(0), grid->getMarbleHolder(0));
		expectMarblesAt(clone, {{1, {-6, 2.5f, 0}}, {4, {6, 2.5f, 0}}, {5, {-6, 2.5f, 40}}, {16, {6, 2.5f, 120}}}, Near);
	}
}

// ---------------------------------------------------------------------------
// Visibility

TEST_F(StartingGridTest, HiddenGridOrGroupHidesEveryMarble)
{
	const std::string hiddenGroup = "<node type=\"empty\"><attributes>" + attr("string", "Name", "Group") +
			attr("bool", "Visible", "false") + "</attributes>" + gridNode(Visible + DefaultLayout) + "</node>";
	ASSERT_TRUE(loadSceneText(sceneText(hiddenGroup)));
	CStartingGridSceneNode* grid = findGrid(m_pSmgr->getRootSceneNode());
	ASSERT_NE(grid, nullptr);
	scene::ISceneNode* group = grid->getParent();

	struct { const char* m_sLabel; bool m_bGroupVisible; bool m_bGridVisible; } cases[] = {
		{"group hidden", false, true}, {"grid hidden", true, false}, {"both shown", true, true}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.m_sLabel);
		// Both calls change the node's own flag and nothing below it. isTrulyVisible() walks from
		// the marble through holder, grid and group, so one hidden ancestor is enough to hide it.
		group->setVisible(c.m_bGroupVisible);
		grid->setVisible(c.m_bGridVisible);
		const bool shown = c.m_bGroupVisible && c.m_bGridVisible;
		for (u32 i = 0; i < MarbleCount; ++i)
		{
			const scene::ISceneNode* marble = *grid->getMarbleHolder(i)->getChildren().begin();
			EXPECT_EQ(marble->isTrulyVisible(), shown) << marble->getName();
		}
	}
}

// ---------------------------------------------------------------------------
// Missing data

namespace
{
//! Makes a folder below the scratch folder and returns its absolute path.
std::string makeFolder(const std::string& name)
{
	// An absolute path stays valid after the tests change the working directory.
	const std::string path = testWorkingDirectory() + "/" + name;
	std::error_code error;
	// This overload reports through error instead of throwing, and an existing folder is no error.
	// A folder that could not be made shows in the caller's next asserted step.
	std::filesystem::create_directories(path, error);
	return path;
}
}

TEST_F(StartingGridTest, WithoutTheMarbleMeshTheGridIsEmpty)
{
	const std::string folder = makeFolder("without_data");
	// The marble mesh is named by a relative path, so from this empty folder it cannot be found.
	ASSERT_TRUE(m_pDevice->getFileSystem()->changeWorkingDirectoryTo(folder.c_str()));

	CStartingGridSceneNode* grid = loadGrid(attr("vector3d", "Position", "3, 0, 4") + layout("3", "10", "50", "45", "0.2"));
	// Comes before the checks on the grid: a failed ASSERT leaves the test at once, and the
	// working directory belongs to the whole process, so later tests would run in the wrong
	// folder.
	ASSERT_TRUE(m_pDevice->getFileSystem()->changeWorkingDirectoryTo(testWorkingDirectory().c_str()));
	ASSERT_NE(grid, nullptr);
	EXPECT_TRUE(grid->getChildren().empty());
	// These indices are in range, yet each gives null because no holder was built.
	for (u32 i = 0; i < MarbleCount; ++i)
		EXPECT_EQ(grid->getMarbleHolder(i), nullptr);
	EXPECT_EQ(grid->getPosition(), core::vector3df(3, 0, 4));
	// Even without marbles the box contains the node's position.
	EXPECT_TRUE(grid->getBoundingBox().isPointInside(grid->getPosition()));
}

TEST_F(StartingGridTest, WithoutTexturesTheMarblesStandBare)
{
	makeFolder("without_textures");
	makeFolder("without_textures/data");
	makeFolder("without_textures/data/objects");
	const std::string folder = testWorkingDirectory() + "/without_textures";
	std::error_code error;
	// Copies the mesh and leaves the textures out, so the texture is the one thing missing.
	// Copying fails if the target exists, so the scratch folder must not still hold it from an
	// earlier run.
	std::filesystem::copy_file(testWorkingDirectory() + "/data/objects/sphere.obj",
			folder + "/data/objects/sphere.obj", error);
	ASSERT_FALSE(error) << error.message();
	ASSERT_TRUE(m_pDevice->getFileSystem()->changeWorkingDirectoryTo(folder.c_str()));

	CStartingGridSceneNode* grid = loadGrid(DefaultLayout);
	ASSERT_TRUE(m_pDevice->getFileSystem()->changeWorkingDirectoryTo(testWorkingDirectory().c_str()));
	ASSERT_NE(grid, nullptr);
	for (u32 i = 0; i < MarbleCount; ++i)
	{
		ASSERT_NE(grid->getMarbleHolder(i), nullptr);
		scene::ISceneNode* marble = *grid->getMarbleHolder(i)->getChildren().begin();
		EXPECT_EQ(marble->getMaterial(0).getTexture(0), nullptr) << marble->getName();
	}
	// The layout is the usual one: missing textures change the marbles' look, not their places.
	expectMarblesAt(grid, DefaultRows, Near);
}

// ---------------------------------------------------------------------------
// Marble data

TEST_F(StartingGridTest, MarbleMeshIsASphereOfRadius2_5FacingOutwards)
{
	scene::IAnimatedMesh* mesh = m_pSmgr->getMesh("data/objects/sphere.obj");
	ASSERT_NE(mesh, nullptr);
	// With a single buffer, the checks on buffer 0 cover the whole mesh.
	ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
	scene::IMeshBuffer* buffer = mesh->getMeshBuffer(0);
	// The cast to S3DVertex below is valid for this vertex type alone.
	ASSERT_EQ(buffer->getVertexType(), video::EVT_STANDARD);
	ASSERT_GT(buffer->getIndexCount(), 0u);
	const video::S3DVertex* vertices = static_cast<const video::S3DVertex*>(buffer->getVertices());

	for (u32 v = 0; v < buffer->getVertexCount(); ++v)
	{
		SCOPED_TRACE(testing::Message() << "vertex " << v);
		// The radius equals the height of 2.5 at which the holders stand, so each marble just
		// touches the grid's ground plane.
		EXPECT_NEAR(vertices[v].Pos.getLength(), 2.5f, 1e-4f);
		expectVector(vertices[v].Normal, vertices[v].Pos / 2.5f);
		EXPECT_TRUE(vertices[v].TCoords.X >= 0 && vertices[v].TCoords.X <= 1 &&
				vertices[v].TCoords.Y >= 0 && vertices[v].TCoords.Y <= 1);
	}
	// The engine's front faces turn clockwise, giving this normal.
	const u16* indices = buffer->getIndices();
	// The cross product gives the triangle's facing, and a + b + c points from the centre towards
	// it. For (1,0,0), (0,1,0), (0,0,1) both are (1,1,1) and the product is 3, so it faces
	// outwards. Zero is counted as well, which catches triangles without area.
	u32 inward = 0;
	for (u32 i = 0; i < buffer->getIndexCount(); i += 3)
	{
		const core::vector3df& a = vertices[indices[i]].Pos;
		const core::vector3df& b = vertices[indices[i + 1]].Pos;
		const core::vector3df& c = vertices[indices[i + 2]].Pos;
		if ((b - a).crossProduct(c - a).dotProduct(a + b + c) <= 0)
			++inward;
	}
	EXPECT_EQ(inward, 0u);
}
