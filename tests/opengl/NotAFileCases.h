// Inputs of the bench that are there but are no file: each case's path
// below data/ is made a folder (every build) or a fifo (Linux only) in a
// working folder of its own. The engine must refuse it as if it were
// missing; the bench starts, loads the rest, keeps drawing, writes nothing.
#ifndef ORBELIX_NOT_A_FILE_CASES_H
#define ORBELIX_NOT_A_FILE_CASES_H

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "CBackBufferGrab.h"
#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaderTestProbe.h"
#include "COrbelixShaders.h"
#include "CScratchDataFolder.h"
#include "HostileFiles.h"
#include "SceneQueries.h"
#include "TestDevices.h"

namespace not_a_file
{
const irr::u32 FramesPerCase = 3;
//! The 3D view right of the panel, where the scene shows.
const irr::core::recti SceneView(400, 100, 1000, 700);
//! Below this spread of brightness the view is one flat colour.
const irr::f32 FlatSpread = 8.0f;

typedef std::function<void(COrbelixShaderTest& bench, irr::IrrlichtDevice* device, const std::string& folder)> FCheck;

struct SCase
{
	const char* name;
	//! Below data/: made a folder or a fifo instead of the file.
	const char* path;
	FCheck check;
};

inline void PrintTo(const SCase& c, std::ostream* os)
{
	*os << c.name;
}

inline irr::video::ITexture* marbleTexture(irr::IrrlichtDevice* device, const char* marble)
{
	irr::scene::ISceneNode* node = device->getSceneManager()->getSceneNodeFromName(marble);
	return node ? node->getMaterial(0).getTexture(0) : nullptr;
}

inline bool runFrames(COrbelixShaderTest& bench)
{
	for (irr::u32 i = 0; i < FramesPerCase; ++i)
	{
		if (!bench.run())
			return false;
	}
	return true;
}

inline void checkEmptyScene(COrbelixShaderTest& bench, irr::IrrlichtDevice*, const std::string&)
{
	EXPECT_TRUE(bench.getShaders()->getNodes().empty());
	EXPECT_NE(bench.getShaders()->getLightCameraNear(), nullptr);
}

inline void checkNoMarbles(COrbelixShaderTest& bench, irr::IrrlichtDevice* device, const std::string&)
{
	EXPECT_EQ(device->getSceneManager()->getSceneNodeFromName("Marble_1"), nullptr);
	EXPECT_FALSE(bench.getShaders()->getNodes().empty()) << "the rest of the scene is there";
}

inline void checkPlainMarblesUntextured(COrbelixShaderTest&, irr::IrrlichtDevice* device, const std::string&)
{
	EXPECT_EQ(marbleTexture(device, "Marble_2"), nullptr);
	EXPECT_NE(marbleTexture(device, "Marble_1"), nullptr);
}

inline void checkBuiltInFont(COrbelixShaderTest&, irr::IrrlichtDevice* device, const std::string&)
{
	irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
	EXPECT_EQ(gui->getSkin()->getFont(), gui->getBuiltInFont());
}

inline void checkSceneIsDrawn(COrbelixShaderTest& bench, irr::IrrlichtDevice* device, const std::string&)
{
	CBackBufferGrab* grab = CBackBufferGrab::addTo(device->getGUIEnvironment());
	grab->arm();
	ASSERT_TRUE(bench.run());
	ASSERT_FALSE(grab->getPixels().empty());
	EXPECT_GT(grab->getPixels().luminanceSpread(SceneView), FlatSpread);
}

//! A scene reloaded from the path leaves an empty scene.
inline void checkSceneReloadLoadsNothing(COrbelixShaderTest& bench, irr::IrrlichtDevice* device, const std::string& folder)
{
	COrbelixShaderTestProbe::reloadScene(bench, "data/scenes/not_a_file.xml");
	ASSERT_TRUE(runFrames(bench));
	checkEmptyScene(bench, device, folder);
}

//! Scenes naming a mesh and a mesh naming a material library that may be
//! the case's path, written before the bench starts.
inline void writeNamingFiles(const std::string& folder)
{
	writeTextFile(folder + "/data/scenes/names_mesh.xml",
			sceneXml(meshNodeXml("hostile", "data/objects/not_a_file.obj") + meshNodeXml("after", ShippedSphere)));
	std::filesystem::copy_file(fixturePath("hostile/material_library_folder.obj"),
			folder + "/data/objects/with_library.obj");
	writeTextFile(folder + "/data/scenes/names_library.xml",
			sceneXml(meshNodeXml("hostile", "data/objects/with_library.obj") + meshNodeXml("after", ShippedSphere)));
}

//! A scene naming the path as a mesh loads its other mesh node.
inline void checkMeshIsSkipped(COrbelixShaderTest& bench, irr::IrrlichtDevice*, const std::string&)
{
	COrbelixShaderTestProbe::reloadScene(bench, "data/scenes/names_mesh.xml");
	ASSERT_TRUE(runFrames(bench));
	EXPECT_EQ(registeredNodeNames(*bench.getShaders()), std::set<std::string>({ "after" }));
}

//! A mesh naming the path as its material library loads without it.
inline void checkMaterialLibraryIsSkipped(COrbelixShaderTest& bench, irr::IrrlichtDevice*, const std::string&)
{
	COrbelixShaderTestProbe::reloadScene(bench, "data/scenes/names_library.xml");
	ASSERT_TRUE(runFrames(bench));
	EXPECT_EQ(registeredNodeNames(*bench.getShaders()), std::set<std::string>({ "hostile", "after" }));
}

const SCase Cases[] = {
	{ "DefaultScene", "scenes/four_obstacles.xml", checkEmptyScene },
	{ "ReloadedScene", "scenes/not_a_file.xml", checkSceneReloadLoadsNothing },
	{ "SphereMesh", "objects/sphere.obj", checkNoMarbles },
	{ "MeshNamedByScene", "objects/not_a_file.obj", checkMeshIsSkipped },
	{ "MaterialLibrary", "objects/not_a_file.mtl", checkMaterialLibraryIsSkipped },
	{ "SphereTexture", "textures/spheretexture.png", checkPlainMarblesUntextured },
	{ "FontDescription", "fonts/font_20.xml", checkBuiltInFont },
	{ "FontImage", "fonts/font_20.png", checkBuiltInFont },
	{ "SolidVertexShader", "shaders/orbelix_shader_solid.vert", checkSceneIsDrawn },
	{ "ColourFragmentShader", "shaders/orbelix_shader_tcolor.frag", checkSceneIsDrawn },
};

//! Makes the thing at path; false if it could not be made.
typedef std::function<bool(const std::string& path)> FMake;

//! The bench with one input replaced by what make makes.
inline void runCase(irr::IrrlichtDevice* device, const SCase& c, const std::string& kind, const FMake& make)
{
	CScratchDataFolder folder(kind + "_" + c.name, { c.path });
	ASSERT_TRUE(make(folder.getPath() + "/data/" + c.path));
	writeNamingFiles(folder.getPath());
	const std::set<std::string> before = CScratchDataFolder::listEntries(folder.getPath());
	folder.enter();
	{
		CNoWaitClock clock;
		COrbelixShaderTest bench(device, &clock);
		ASSERT_TRUE(runFrames(bench));
		c.check(bench, device, folder.getPath());
		ASSERT_TRUE(bench.run());
	}
	folder.leave();
	EXPECT_EQ(CScratchDataFolder::listEntries(folder.getPath()), before) << "nothing written, nothing lost";
}
}

#endif
