// Which nodes of a loaded scene take part in shadowing, and what a reload
// leaves behind.
#include <gtest/gtest.h>

#include "COrbelixShaderTest.h"
#include "COrbelixShaderTestProbe.h"
#include "COrbelixShaders.h"
#include "SceneQueries.h"
#include "TestDevices.h"

using namespace irr;

namespace
{
const char* const MaterialsScene = "fixtures/scene_loading/materials.xml";
}

TEST_F(NullDeviceTest, OnlyVisibleMeshesWithSolidOrAlphaMaterialsAreRegistered)
{
	// The bench is built on the fixture's own device, so nodes it loads can also be looked up
	// through m_pSmgr further down.
	COrbelixShaderTest bench(m_pDevice);
	COrbelixShaderTestProbe::reloadScene(bench, MaterialsScene);

	const std::set<std::string> expected = {
		"solid_one", "solid_two", "solid_three", "unlit", "fence", "in_shown_group",
	};
	// Comparing whole sets catches an unexpected extra node as well as a missing one.
	EXPECT_EQ(registeredNodeNames(*bench.getShaders()), expected)
		<< "hidden meshes, meshes in hidden groups, add-colour and lightmap materials stay out";

	// Materials that are not registered keep their type.
	EXPECT_EQ(m_pSmgr->getSceneNodeFromName("add_colour")->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ADD_COLOR);
	EXPECT_EQ(m_pSmgr->getSceneNodeFromName("lightmap")->getMaterial(0).MaterialType, video::EMT_LIGHTMAP);
}

TEST_F(NullDeviceTest, ReloadingTheSameSceneRegistersTheSameAgain)
{
	COrbelixShaderTest bench(m_pDevice);
	COrbelixShaderTestProbe::reloadScene(bench, MaterialsScene);
	const std::set<std::string> first = registeredNodeNames(*bench.getShaders());
	// The count is kept beside the names because a set merges equal names: a node registered twice
	// would leave the set unchanged but raise the count.
	const size_t firstCount = bench.getShaders()->getNodes().size();

	COrbelixShaderTestProbe::reloadScene(bench, MaterialsScene);
	EXPECT_EQ(registeredNodeNames(*bench.getShaders()), first);
	EXPECT_EQ(bench.getShaders()->getNodes().size(), firstCount) << "nothing survives from the previous load";
}

TEST_F(NullDeviceTest, AMissingSceneLeavesOnlyTheCamerasAndTheFrustum)
{
	COrbelixShaderTest bench(m_pDevice);
	COrbelixShaderTestProbe::reloadScene(bench, "data/scenes/no_such_scene.xml");

	EXPECT_TRUE(bench.getShaders()->getNodes().empty());
	ASSERT_NE(bench.getCamera(), nullptr);
	EXPECT_EQ(m_pSmgr->getActiveCamera(), bench.getCamera());
	EXPECT_STREQ(bench.getCamera()->getName(), "ShaderTestCamera");

	// Compared by pointer, so a node that merely carries the right name or type does not pass as
	// one of these three.
	std::set<scene::ISceneNode*> expected = { bench.getCamera(),
		bench.getShaders()->getLightCameraNear(), bench.getShaders()->getLightCameraFar() };
	ASSERT_EQ(expected.count(nullptr), 0u) << "fresh light cameras exist";

	const core::list<scene::ISceneNode*>& children = m_pSmgr->getRootSceneNode()->getChildren();
	// With three of the four children in expected, the loop below must find exactly one other
	// node, 4 - 3 = 1.
	ASSERT_EQ(children.size(), 4u) << "two light cameras, the test camera and its frustum node";
	u32 others = 0;
	for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
	{
		if (!expected.count(*it))
		{
			++others;
			EXPECT_EQ((*it)->getType(), scene::ESNT_UNKNOWN) << "the frustum node";
		}
	}
	EXPECT_EQ(others, 1u);
}

TEST_F(NullDeviceTest, ANewCameraReplacesTheOldOneOnReload)
{
	COrbelixShaderTest bench(m_pDevice);
	scene::ICameraSceneNode* first = bench.getCamera();
	// Moves the old camera off the origin, so that a pose carried over by the reload would differ
	// from the (0, 0, 0) expected below.
	first->setPosition(core::vector3df(10, 20, 30));

	COrbelixShaderTestProbe::reloadScene(bench, MaterialsScene);
	// Fetched again because the reload replaces the camera; first is not used past this point.
	scene::ICameraSceneNode* camera = bench.getCamera();
	ASSERT_NE(camera, nullptr);
	EXPECT_EQ(m_pSmgr->getActiveCamera(), camera);
	EXPECT_EQ(camera->getPosition(), core::vector3df(0, 0, 0)) << "the old pose is not carried over";
	EXPECT_TRUE(camera->isDebugObject());
	// A search by name returns the first match in the tree, so an old camera left ahead of the new
	// one would be found here instead.
	EXPECT_EQ(m_pSmgr->getSceneNodeFromName("ShaderTestCamera"), camera);
}
