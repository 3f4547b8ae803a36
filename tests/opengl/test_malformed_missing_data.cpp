// The bench started with one of its data files or folders missing, each in
// a working folder of its own: it must start, draw frames and write nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaders.h"
#include "CBackBufferGrab.h"
#include "CScratchDataFolder.h"
#include "PanelByName.h"
#include "TestDevices.h"

using namespace irr;
using namespace orbelix::shaders;

namespace
{
// Passed before a case's check runs, so the check sees a bench that has already drawn several
// frames.
const u32 FramesPerCase = 3;
//! A scene file where the scene list must not look: the working folder.
const char* const StrayScene = "stray.xml";
//! The 3D view right of the panel, where the scene shows.
const core::recti SceneView(400, 100, 1000, 700);
//! Below this spread of brightness the view is one flat colour: nothing drawn.
const f32 FlatSpread = 8.0f;

// Returns void because the ASSERT_ macros inside the checks need it. A failed ASSERT_ leaves only
// the check, and the test body then goes on to its last frame.
typedef std::function<void(COrbelixShaderTest& bench, IrrlichtDevice* device)> FCheck;

struct SMissingCase
{
	// Names both the scratch folder and the test, so it must be unique and hold only characters
	// that GoogleTest accepts in a test name.
	const char* name;
	//! Below data/.
	const char* leftOut;
	FCheck check;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const SMissingCase& c, std::ostream* os)
{
	*os << c.name;
}

// Null stands for a missing node as well as for a node whose first material has no texture in
// layer 0.
video::ITexture* marbleTexture(IrrlichtDevice* device, const char* marble)
{
	scene::ISceneNode* node = device->getSceneManager()->getSceneNodeFromName(marble);
	return node ? node->getMaterial(0).getTexture(0) : nullptr;
}

void checkSceneListIsEmpty(COrbelixShaderTest& bench, IrrlichtDevice* device)
{
	EXPECT_TRUE(bench.getShaders()->getNodes().empty()) << "the initial scene is missing";
	gui::IGUIComboBox* list = static_cast<gui::IGUIComboBox*>(
			findPanelElement(device, "selectscene", gui::EGUIET_COMBO_BOX));
	ASSERT_NE(list, nullptr);
	// The test puts stray.xml in the working folder, so a list that fell back to that folder would
	// count 1 here.
	EXPECT_EQ(list->getItemCount(), 0u) << "nothing listed from another folder";
	// Pressing load with nothing to select must leave the scene empty too.
	ASSERT_TRUE(clickPanelButton(device, "load_scene"));
	EXPECT_TRUE(bench.getShaders()->getNodes().empty());
}

//! Where a shader program cannot be built, its materials draw without it,
//! and the scene still shows.
void checkSceneIsDrawn(COrbelixShaderTest& bench, IrrlichtDevice* device)
{
	CBackBufferGrab* grab = CBackBufferGrab::addTo(device->getGUIEnvironment());
	// Armed before the frame is run, since the pixels read below come from that frame.
	grab->arm();
	ASSERT_TRUE(bench.run());
	ASSERT_FALSE(grab->getPixels().empty());
	EXPECT_GT(grab->getPixels().luminanceSpread(SceneView), FlatSpread);
}

void checkBuiltInFont(COrbelixShaderTest&, IrrlichtDevice* device)
{
	gui::IGUIEnvironment* gui = device->getGUIEnvironment();
	EXPECT_EQ(gui->getSkin()->getFont(), gui->getBuiltInFont());
}

void checkNoMarbles(COrbelixShaderTest& bench, IrrlichtDevice* device)
{
	EXPECT_EQ(device->getSceneManager()->getSceneNodeFromName("Marble_1"), nullptr);
	EXPECT_FALSE(bench.getShaders()->getNodes().empty()) << "the rest of the scene is there";
}

// The two marbles use different texture files, so the one that keeps its texture shows that only
// the missing file has an effect. checkLeadingMarbleUntextured is the mirror case.
void checkPlainMarblesUntextured(COrbelixShaderTest&, IrrlichtDevice* device)
{
	EXPECT_EQ(marbleTexture(device, "Marble_2"), nullptr);
	EXPECT_NE(marbleTexture(device, "Marble_1"), nullptr);
}

void checkLeadingMarbleUntextured(COrbelixShaderTest&, IrrlichtDevice* device)
{
	EXPECT_EQ(marbleTexture(device, "Marble_1"), nullptr);
	EXPECT_NE(marbleTexture(device, "Marble_2"), nullptr);
}

class MissingData : public OpenGLTest, public ::testing::WithParamInterface<SMissingCase>
{
};

const SMissingCase MissingCases[] = {
	{ "ScenesFolder", "scenes", checkSceneListIsEmpty },
	{ "SolidVertexShader", "shaders/orbelix_shader_solid.vert", checkSceneIsDrawn },
	{ "SolidFragmentShader", "shaders/orbelix_shader_solid.frag", checkSceneIsDrawn },
	{ "DepthVertexShader", "shaders/orbelix_shader_depthmap.vert", checkSceneIsDrawn },
	{ "DepthFragmentShader", "shaders/orbelix_shader_depthmap.frag", checkSceneIsDrawn },
	{ "DepthNoFragmentShader", "shaders/orbelix_shader_depthmap_no.frag", checkSceneIsDrawn },
	{ "ColourVertexShader", "shaders/orbelix_shader_tcolor.vert", checkSceneIsDrawn },
	{ "ColourFragmentShader", "shaders/orbelix_shader_tcolor.frag", checkSceneIsDrawn },
	{ "FontDescription", "fonts/font_20.xml", checkBuiltInFont },
	{ "FontImage", "fonts/font_20.png", checkBuiltInFont },
	{ "SphereMesh", "objects/sphere.obj", checkNoMarbles },
	{ "SphereTexture", "textures/spheretexture.png", checkPlainMarblesUntextured },
	{ "LeadingSphereTexture", "textures/spheretexture_blue.png", checkLeadingMarbleUntextured },
};
}

TEST_P(MissingData, TheBenchStartsDrawsAndWritesNothing)
{
	const SMissingCase& c = GetParam();
	CScratchDataFolder folder(std::string("missing_") + c.name, { c.leftOut });
	// The temporary stream closes at the end of this statement, so the file is complete and part
	// of the listing taken next.
	std::ofstream(folder.getPath() + "/" + StrayScene) << "<?xml version=\"1.0\"?>\n<irr_scene></irr_scene>\n";
	const std::set<std::string> before = CScratchDataFolder::listEntries(folder.getPath());
	folder.enter();
	{
		// The clock is declared first because the bench holds its address and is destroyed before
		// it. Both go at the end of this block, so anything written during the bench's shutdown
		// also shows in the final comparison.
		CNoWaitClock clock;
		COrbelixShaderTest bench(m_pDevice, &clock);
		for (u32 i = 0; i < FramesPerCase; ++i)
			ASSERT_TRUE(bench.run());
		c.check(bench, m_pDevice);
		// One more frame shows that the bench still runs after what the check did, such as
		// pressing load with an empty list.
		ASSERT_TRUE(bench.run());
	}
	folder.leave();
	EXPECT_EQ(CScratchDataFolder::listEntries(folder.getPath()), before) << "nothing written";
}

// The case name replaces the numeric index, giving for example
// Data/MissingData.TheBenchStartsDrawsAndWritesNothing/SphereMesh.
INSTANTIATE_TEST_SUITE_P(Data, MissingData, ::testing::ValuesIn(MissingCases),
		[](const ::testing::TestParamInfo<SMissingCase>& info) { return std::string(info.param.name); });
