// The error view, F4, and the frame's cost line, F9, through the bench's own
// frame step and key path. The error view runs over a wall on open ground:
// the shipped programs leave the lit ground untinted; without a depth bias
// it turns red where acne darkens it; with the casters pushed away from the
// light in the maps, the wall's shadow lifts off its base and the gap shows
// blue. A result belongs to its view: a reload or a camera move marks it stale.
#include <gtest/gtest.h>

#include <chrono>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "CErrorView.h"
#include "CFrameGrab.h"
#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaderTestProbe.h"
#include "COrbelixShaders.h"
#include "CScratchDataFolder.h"
#include "CShaderProgramBuilder.h"
#include "OrbelixEngine.h"
#include "ShadowConstants.h"
#include "TestDevices.h"
#include "TestInput.h"
#include "TestPanelInput.h"
#include "TestPixels.h"

using namespace irr;

namespace
{
namespace fs = std::filesystem;

const char* const SceneFragment = "data/shaders/orbelix_shader_solid.frag";
const char* const DepthVertex = "data/shaders/orbelix_shader_depthmap.vert";
//! The wall's box: 20 x 20 x 20 model units, scaled to 2 thick, 10 high, 40 long.
const f32 WallHalfThickness = 10.0f;
const f32 WallHalfLength = 10.0f;
//! Open ground in front of the wall, lit and far from any shadow edge.
const core::vector3df OpenGround(-20.0f, -40.0f, 40.0f);
//! How far the pushed maps put each caster behind itself, in world units.
const f32 PushUnits = 5.0f;
const f32 DepthPerUnit = 1.0f / (orbelix::shaders::LightFarPlane - orbelix::shaders::LightNearPlane);
//! Longest a rebuild of every program may take, with frames on a busy machine.
const std::chrono::seconds RebuildBound(10);
//! Left of the panel: the view alone.
const u32 PanelWidth = 250;

std::string readText(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

//! Saves text as an editor saving safely does: a new file renamed over the old.
void saveText(const std::string& path, const std::string& text)
{
	std::ofstream(path + ".saving", std::ios::binary | std::ios::trunc) << text;
	fs::rename(path + ".saving", path);
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
	const size_t at = text.find(from);
	EXPECT_NE(at, std::string::npos) << from;
	return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

s32 redOverOthers(const video::SColor& c)
{
	return (s32)c.getRed() - (s32)std::max(c.getGreen(), c.getBlue());
}

s32 blueOverOthers(const video::SColor& c)
{
	return (s32)c.getBlue() - (s32)std::max(c.getRed(), c.getGreen());
}

class ErrorViewTest : public OpenGLTest
{
protected:
	void SetUp() override
	{
		OpenGLTest::SetUp();
		m_pFolder.reset(new CScratchDataFolder("error_view", { "shaders" }));
		fs::copy(buildTimePath(ORBELIX_SOURCE_DIR) + "/data/shaders", m_pFolder->getPath() + "/data/shaders");
		m_pFolder->enter();
		m_pBench.reset(new COrbelixShaderTest(m_pDevice, &m_cClock));
		// The last thing drawn before the frame is shown, the corner's figures included.
		m_cGrab.attach(m_pBench.get(), m_pDriver);
		COrbelixShaderTestProbe::reloadScene(*m_pBench, fixturePath("error_view/wall_on_ground.xml").c_str());
		ASSERT_TRUE(m_pBench->run());
	}

	void TearDown() override
	{
		m_cGrab.detach();
		m_pBench.reset();
		m_pFolder->leave();
		m_pFolder.reset();
		OpenGLTest::TearDown();
	}

	SPixels frame()
	{
		return m_cGrab.frame();
	}

	CErrorView::EState state() const
	{
		return m_pBench->getErrorView() ? m_pBench->getErrorView()->getState() : CErrorView::EEVS_OFF;
	}

	//! F4, then frames while the reference is traced; the first frame that shows the result.
	SPixels pressF4AndWait()
	{
		postKeyStroke(m_pDevice, KEY_F4);
		SPixels shown = frame();
		while (state() == CErrorView::EEVS_COMPUTING)
		{
			EXPECT_NE(std::wstring(cornerText()).find(L"reference"), std::wstring::npos) << "progress on screen";
			shown = frame();
		}
		return shown;
	}

	//! F5, then frames until the programs are built again (the check of
	//! every build runs over a few frames first).
	void rebuildWithF5()
	{
		const orbelix::shaders::CShaderProgramBuilder* builder = m_pBench->getShaders()->getProgramBuilder();
		const u32 builds = builder->getBuildCount();
		postKeyStroke(m_pDevice, KEY_F5);
		const auto start = std::chrono::steady_clock::now();
		do
			frame();
		while (builder->getBuildCount() == builds && std::chrono::steady_clock::now() - start < RebuildBound);
		EXPECT_NE(builder->getBuildCount(), builds) << "rebuilt";
	}

	const wchar_t* cornerText() const
	{
		gui::IGUIElement* corner = findByName(m_pGui->getRootGUIElement(), "errorview");
		return corner && corner->isVisible() ? corner->getText() : L"";
	}

	static gui::IGUIElement* findByName(gui::IGUIElement* element, const char* name)
	{
		if (core::stringc(element->getName()) == name)
			return element;
		for (gui::IGUIElement* child : element->getChildren())
		{
			if (gui::IGUIElement* found = findByName(child, name))
				return found;
		}
		return 0;
	}

	core::position2di onScreen(const core::vector3df& point)
	{
		orbelix::engine::updateMatrices(m_pBench->getCamera());
		return m_pSmgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(point, m_pBench->getCamera());
	}

	//! Share of the pixels of a square around the point whose colour passes.
	template <class Test>
	f32 shareAround(const SPixels& pixels, const core::vector3df& point, s32 radius, Test passes)
	{
		const core::position2di centre = onScreen(point);
		u32 passed = 0, all = 0;
		for (s32 y = centre.Y - radius; y <= centre.Y + radius; ++y)
			for (s32 x = centre.X - radius; x <= centre.X + radius; ++x, ++all)
				passed += passes(pixels.at(x, y)) ? 1 : 0;
		return (f32)passed / all;
	}

	//! Points on the ground beside the wall's base, on the side its
	//! shadow falls, at distance from its face.
	std::vector<core::vector3df> besideWallBase(f32 distance)
	{
		scene::ISceneNode* wall = m_pSmgr->getSceneNodeFromName("Wall");
		EXPECT_TRUE(wall);
		std::vector<core::vector3df> points;
		if (!wall)
			return points;
		wall->updateAbsolutePosition();
		const core::matrix4& world = wall->getAbsoluteTransformation();
		const core::vector3df light = m_pBench->getShaders()->getLightDirection();
		core::vector3df across(1.0f, 0.0f, 0.0f);
		world.rotateVect(across);
		across.Y = 0.0f;
		across.normalize();
		const f32 side = across.dotProduct(light) > 0.0f ? -1.0f : 1.0f;
		for (f32 along = -0.6f; along <= 0.61f; along += 0.3f)
		{
			core::vector3df base(side * WallHalfThickness, 0.0f, along * WallHalfLength);
			world.transformVect(base);
			points.push_back(base + across * side * distance);
		}
		return points;
	}

	CNoWaitClock m_cClock;
	std::unique_ptr<CScratchDataFolder> m_pFolder;
	std::unique_ptr<COrbelixShaderTest> m_pBench;
	CFrameGrab m_cGrab;
};

bool isRed(const video::SColor& c)
{
	return redOverOthers(c) > 30;
}

bool isBlue(const video::SColor& c)
{
	return blueOverOthers(c) > 30;
}
}

TEST_F(ErrorViewTest, WithoutDepthBiasTheLitGroundTurnsRedWhereAcneIs)
{
	const SPixels picture = frame();
	const SPixels shipped = pressF4AndWait();
	ASSERT_EQ(state(), CErrorView::EEVS_CURRENT);
	EXPECT_LT(m_pBench->getErrorView()->getFigures().acnePct, 1.0);
	EXPECT_EQ(shareAround(shipped, OpenGround, 20, isRed), 0.0f) << "the shipped programs leave lit ground untinted";
	EXPECT_EQ(shareAround(picture, OpenGround, 20, isRed), 0.0f);

	// Saved without the bias: the rebuild makes the result stale, F4 computes it again.
	saveText(SceneFragment, replaced(replaced(readText(SceneFragment), "const float BiasWorld = 0.05;",
			"const float BiasWorld = 0.0;"), "const float BiasTexels = 1.0;", "const float BiasTexels = 0.0;"));
	rebuildWithF5();
	EXPECT_EQ(state(), CErrorView::EEVS_STALE);
	EXPECT_NE(std::wstring(cornerText()).find(L"stale"), std::wstring::npos);

	const SPixels acne = pressF4AndWait();
	ASSERT_EQ(state(), CErrorView::EEVS_CURRENT);
	EXPECT_GT(m_pBench->getErrorView()->getFigures().acnePct, 10.0);
	EXPECT_GT(shareAround(acne, OpenGround, 20, isRed), 0.3f);
	EXPECT_EQ(shareAround(acne, OpenGround, 20, isBlue), 0.0f);
}

TEST_F(ErrorViewTest, AShadowLiftedOffItsWallShowsBlueInTheGap)
{
	const SPixels shipped = pressF4AndWait();
	for (const core::vector3df& point : besideWallBase(1.0f))
		EXPECT_LT(shareAround(shipped, point, 1, isBlue), 0.5f) << "the shipped shadow starts at the wall";
	postKeyStroke(m_pDevice, KEY_F4);
	frame();
	EXPECT_EQ(state(), CErrorView::EEVS_OFF);

	// Every caster drawn PushUnits further from the light: its shadow starts
	// only where the ground lies that far behind it, well off the wall.
	std::ostringstream pushed;
	pushed << "vDepth = position.z / position.w + " << PushUnits * DepthPerUnit << ";";
	saveText(DepthVertex, replaced(readText(DepthVertex), "vDepth = position.z / position.w;", pushed.str()));
	rebuildWithF5();
	const SPixels lifted = pressF4AndWait();
	ASSERT_EQ(state(), CErrorView::EEVS_CURRENT);
	for (const core::vector3df& point : besideWallBase(1.0f))
		EXPECT_GT(shareAround(lifted, point, 1, isBlue), 0.5f) << "blue in the gap at " << point.X << ", " << point.Z;
	EXPECT_EQ(shareAround(lifted, OpenGround, 20, isBlue), 0.0f) << "open ground stays untinted";
	EXPECT_GT(m_pBench->getErrorView()->getFigures().leakPermille, 1.0);
}

TEST_F(ErrorViewTest, ACameraMoveMarksTheResultStaleAndF4OnACurrentOneTurnsItOffAndModeOffHasNone)
{
	const SPixels picture = frame();
	pressF4AndWait();
	ASSERT_EQ(state(), CErrorView::EEVS_CURRENT);
	EXPECT_NE(std::wstring(cornerText()).find(L"acne"), std::wstring::npos);

	postMouseWheel(m_pDevice, 1.0f, 600, 400);
	frame();
	EXPECT_EQ(state(), CErrorView::EEVS_STALE);
	EXPECT_NE(std::wstring(cornerText()).find(L"stale"), std::wstring::npos);

	// Computed again for the view now; the program's own entry gives the same figures.
	pressF4AndWait();
	ASSERT_EQ(state(), CErrorView::EEVS_CURRENT);
	const orbelix::bench::SFigures shown = m_pBench->getErrorView()->getFigures();
	orbelix::bench::SFigures measured;
	ASSERT_TRUE(m_pBench->measureView(measured));
	EXPECT_EQ(measured.checkedPixels, shown.checkedPixels);
	EXPECT_DOUBLE_EQ(measured.meanError, shown.meanError);
	EXPECT_DOUBLE_EQ(measured.acnePct, shown.acnePct);

	postKeyStroke(m_pDevice, KEY_F4);
	frame();
	EXPECT_EQ(state(), CErrorView::EEVS_OFF);
	EXPECT_STREQ(cornerText(), L"");
	// Back where it was: the view of before, every pixel (the panel's
	// frame rate aside).
	postMouseWheel(m_pDevice, -1.0f, 600, 400);
	const SPixels back = frame();
	u32 differing = 0;
	for (u32 y = 0; y < back.height; ++y)
		for (u32 x = PanelWidth; x < back.width; ++x)
			differing += back.at(x, y) != picture.at(x, y) ? 1 : 0;
	EXPECT_EQ(differing, 0u);

	// In mode Off there is nothing to compare: the corner says so.
	chooseComboItem(m_pDevice, "rendershadows", orbelix::shaders::ESM_OFF);
	frame();
	postKeyStroke(m_pDevice, KEY_F4);
	frame();
	EXPECT_EQ(state(), CErrorView::EEVS_OFF);
	EXPECT_NE(std::wstring(cornerText()).find(L"mode Off"), std::wstring::npos);
}

TEST_F(ErrorViewTest, F9ShowsTheCostOfTheFrameStepsAndF9AgainHidesIt)
{
	EXPECT_EQ(m_pBench->getFrameCostLine(), nullptr);
	postKeyStroke(m_pDevice, KEY_F9);
	const auto start = std::chrono::steady_clock::now();
	while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(600))
		frame();
	ASSERT_NE(m_pBench->getFrameCostLine(), nullptr);
	const std::wstring line = m_pBench->getFrameCostLine()->getText();
	for (const wchar_t* step : { L"light views ", L"shadow maps ", L"main draw ", L"GUI " })
	{
		const size_t at = line.find(step);
		ASSERT_NE(at, std::wstring::npos) << step;
		double cpu = -1.0, wall = -1.0;
		EXPECT_EQ(std::swscanf(line.c_str() + at + std::wcslen(step), L"%lf / %lf", &cpu, &wall), 2) << step;
		EXPECT_GE(cpu, 0.0);
		EXPECT_GE(wall, 0.0);
		// The main draw always draws the scene; a step may take less than the 0.05 ms shown as 0.0.
		if (std::wstring(step) == L"main draw ")
			EXPECT_GT(wall, 0.0);
	}

	postKeyStroke(m_pDevice, KEY_F9);
	frame();
	EXPECT_EQ(m_pBench->getFrameCostLine(), nullptr);
}
