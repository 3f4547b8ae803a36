// Scene files and data the bench cannot use as they are. Each is loaded by
// the real program, which must go on drawing frames and write nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaderTestProbe.h"
#include "COrbelixShaders.h"
#include "CScratchDataFolder.h"
#include "SceneQueries.h"
#include "TestDevices.h"

using namespace irr;

namespace
{
const u32 FramesPerCase = 3;
const u32 MarbleCount = 16;
const u32 NestingDepth = 1000;
const char* const DeepNestingFile = "deep_nesting.xml";
//! Attributes a scene file must give: the loader takes missing ones as 0.
const char* const ShownUnscaled = "<vector3d name=\"Scale\" value=\"1, 1, 1\" /><bool name=\"Visible\" value=\"true\" />";

bool runFrames(COrbelixShaderTest& bench, u32 count)
{
	for (u32 i = 0; i < count; ++i)
	{
		if (!bench.run())
			return false;
	}
	return true;
}

std::set<std::string> withMarbles(std::set<std::string> names)
{
	for (u32 i = 1; i <= MarbleCount; ++i)
		names.insert("Marble_" + std::to_string(i));
	return names;
}

bool isFinite(const core::vector3df& v)
{
	return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

//! The holder (the marble's parent) of marble n, 1 to 16.
scene::ISceneNode* marbleHolder(scene::ISceneManager* smgr, u32 n)
{
	scene::ISceneNode* marble = smgr->getSceneNodeFromName(("Marble_" + std::to_string(n)).c_str());
	return marble ? marble->getParent() : nullptr;
}

struct SSceneCase
{
	const char* name;
	const char* file;
	//! Names of the nodes the shader manager must hold afterwards.
	std::set<std::string> registered;
	//! A grid's marble and where its holder stands (marble 0: no grid).
	u32 marble;
	core::vector3df holderPosition;
};

void PrintTo(const SSceneCase& c, std::ostream* os)
{
	*os << c.name;
}

class MalformedSceneFile : public OpenGLTest, public ::testing::WithParamInterface<SSceneCase>
{
};

const SSceneCase SceneCases[] = {
	{ "Truncated", "fixtures/malformed/truncated.xml", { "before_cut" }, 0, {} },
	{ "NotXml", "fixtures/malformed/not_xml.xml", {}, 0, {} },
	{ "NotXmlUtf16OddLength", "fixtures/malformed/not_xml_utf16.xml", {}, 0, {} },
	{ "Empty", "fixtures/malformed/empty.xml", {}, 0, {} },
	// Unknown attributes, elements and material types are passed over;
	// the known ones still apply.
	{ "UnknownAttributes", "fixtures/malformed/unknown_attributes.xml", withMarbles({ "known" }),
		2, core::vector3df(5, 2.5f, 5) },
	// Clamped to 16: one row from -Width/2 to +Width/2.
	{ "MarblesPerRowHuge", "fixtures/malformed/marbles_per_row_huge.xml", withMarbles({ "after_grid" }),
		16, core::vector3df(5, 2.5f, 9.375f) },
	// "NaN" reads as 0; "0e39" reads as not a number and "1e39" as infinite,
	// which the grid takes as missing, that is 0: every marble stays on x = 0.
	{ "WidthNaN", "fixtures/malformed/width_nan.xml", withMarbles({ "after_grid" }),
		2, core::vector3df(0, 2.5f, 5) },
	{ "WidthNotANumber", "fixtures/malformed/width_zero_times_huge.xml", withMarbles({ "after_grid" }),
		2, core::vector3df(0, 2.5f, 5) },
	{ "WidthBeyondFloat", "fixtures/malformed/width_huge.xml", withMarbles({ "after_grid" }),
		2, core::vector3df(0, 2.5f, 5) },
	// A mesh node without its mesh has no materials to register.
	{ "MissingMesh", "fixtures/malformed/missing_mesh.xml", { "with_mesh" }, 0, {} },
};
}

TEST_P(MalformedSceneFile, LoadsWhatItCanAndKeepsDrawing)
{
	const SSceneCase& c = GetParam();
	const std::set<std::string> before = CScratchDataFolder::listEntries(testWorkingDirectory());
	CNoWaitClock clock;
	COrbelixShaderTest bench(m_pDevice, &clock);

	COrbelixShaderTestProbe::reloadScene(bench, c.file);
	ASSERT_TRUE(runFrames(bench, FramesPerCase));

	EXPECT_EQ(registeredNodeNames(*bench.getShaders()), c.registered);
	EXPECT_NE(bench.getShaders()->getLightCameraNear(), nullptr);
	EXPECT_NE(bench.getShaders()->getLightCameraFar(), nullptr);
	EXPECT_EQ(m_pSmgr->getActiveCamera(), bench.getCamera());

	if (c.marble)
	{
		scene::ISceneNode* grid = m_pSmgr->getSceneNodeFromName("grid");
		ASSERT_NE(grid, nullptr);
		EXPECT_TRUE(isFinite(grid->getBoundingBox().MinEdge) && isFinite(grid->getBoundingBox().MaxEdge))
			<< "the grid's box";
		for (u32 n = 1; n <= MarbleCount; ++n)
		{
			scene::ISceneNode* holder = marbleHolder(m_pSmgr, n);
			ASSERT_NE(holder, nullptr) << "marble " << n;
			EXPECT_TRUE(isFinite(holder->getPosition())) << "marble " << n;
		}
		EXPECT_EQ(marbleHolder(m_pSmgr, c.marble)->getPosition(), c.holderPosition) << "marble " << c.marble;
	}

	EXPECT_EQ(CScratchDataFolder::listEntries(testWorkingDirectory()), before) << "nothing written";
}

INSTANTIATE_TEST_SUITE_P(Scenes, MalformedSceneFile, ::testing::ValuesIn(SceneCases),
		[](const ::testing::TestParamInfo<SSceneCase>& info) { return std::string(info.param.name); });

TEST_F(OpenGLTest, DeeplyNestedForeignNodesLoadDownToTheirLastChild)
{
	// Each level is a node type nothing creates, so it loads as a placeholder
	// and the next level loads beneath it.
	{
		std::ofstream out(DeepNestingFile);
		out << "<?xml version=\"1.0\"?>\n<irr_scene>\n";
		for (u32 i = 0; i < NestingDepth; ++i)
			out << "<node type=\"ForeignLevel\"><attributes><string name=\"Name\" value=\"level_" << i
				<< "\" />" << ShownUnscaled << "</attributes>\n";
		out << "<node type=\"mesh\"><attributes><string name=\"Name\" value=\"deepest\" />" << ShownUnscaled
			<< "<string name=\"Mesh\" value=\"fixtures/malformed/quad.obj\" /></attributes></node>\n";
		for (u32 i = 0; i < NestingDepth; ++i)
			out << "</node>\n";
		out << "</irr_scene>\n";
	}
	const std::set<std::string> before = CScratchDataFolder::listEntries(testWorkingDirectory());
	CNoWaitClock clock;
	COrbelixShaderTest bench(m_pDevice, &clock);

	COrbelixShaderTestProbe::reloadScene(bench, DeepNestingFile);
	ASSERT_TRUE(runFrames(bench, FramesPerCase));

	EXPECT_EQ(registeredNodeNames(*bench.getShaders()), std::set<std::string>({ "deepest" }));
	scene::ISceneNode* node = m_pSmgr->getSceneNodeFromName("deepest");
	ASSERT_NE(node, nullptr);
	u32 depth = 0;
	for (node = node->getParent(); node && node != m_pSmgr->getRootSceneNode(); node = node->getParent())
	{
		EXPECT_EQ(node->getType(), scene::ESNT_EMPTY);
		++depth;
	}
	EXPECT_EQ(depth, NestingDepth);
	EXPECT_EQ(CScratchDataFolder::listEntries(testWorkingDirectory()), before) << "nothing written";
	std::remove(DeepNestingFile);
}
