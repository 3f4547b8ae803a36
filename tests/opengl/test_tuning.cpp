// The tuning panel and the marked constants of the shipped shaders, through
// the bench's own frame step, on copies of the shipped shader files: F8
// opens the panel beside the control panel, a slider moved with the mouse
// and the keys or a "set" changes the picture at the next frame, "Write to
// file" changes exactly the numbers and the reloaded picture is the
// slider's, and a mark that cannot be read is an error on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CFrameGrab.h"
#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaders.h"
#include "CScratchDataFolder.h"
#include "CTunableConstants.h"
#include "PanelByName.h"
#include "TestDevices.h"
#include "TestInput.h"
#include "TestPanelInput.h"
#include "TestPixels.h"

using namespace irr;

namespace
{
namespace fs = std::filesystem;

const char* const SceneFragment = "data/shaders/orbelix_shader_solid.frag";
// Pictures are compared inside this rectangle only. The shipped picture is taken with the tuning
// panel closed and later ones with it open, so a comparison of the whole window would count the
// panel as a change.
const core::recti SceneView(260, 300, 680, 740);
// Real time, not paced time: the bench's clock never sleeps, so a bound in frames would pass too
// quickly for a file change to be noticed.
const std::chrono::seconds ChangeBound(5);
// Must match the shipped shader byte for byte, since it is both the text to replace and the way to
// find the mark's line number.
const char* const AmbientLine = "const float Ambient = 0.35; // tune 0 1";

std::string readText(const std::string& path)
{
	// Binary, so that line endings come through untouched and the comparison after a write covers
	// every byte.
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

void writeInPlace(const std::string& path, const std::string& text)
{
	// The temporary stream is closed at the end of this statement, so the whole text is in the
	// file before the next frame looks at it.
	std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Changes the first occurrence only and returns the text as it was if there is none.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
	const size_t at = text.find(from);
	return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Gives each test a bench of its own running on a private copy of the shaders, so writing to a
// shader never touches the source tree. Tests steer it with posted input or queued commands and
// then draw a frame to see the effect.
class Tuning : public OpenGLTest
{
protected:
	void SetUp() override
	{
		OpenGLTest::SetUp();
		m_pFolder.reset(new CScratchDataFolder("tuning", { "shaders" }));
		fs::copy(buildTimePath(ORBELIX_SOURCE_DIR) + "/data/shaders", m_pFolder->getPath() + "/data/shaders");
		// SceneFragment is a relative path, so the tests reach the copy only after this. The bench
		// is created afterwards and starts from the copied files too.
		m_pFolder->enter();
		m_pBench.reset(new COrbelixShaderTest(m_pDevice, &m_cClock));
		m_cGrab.attach(m_pBench.get(), m_pDriver);
		m_pBench->setCommandAnswers([this](const std::string& answer) { m_aAnswers.push_back(answer); });
		// The reference picture, drawn before a test has tuned anything.
		m_cShipped = frame();
	}

	void TearDown() override
	{
		// Detaching calls into the bench through a plain pointer, so it has to come before the
		// bench is destroyed. The folder goes only after the bench that works in it, and the
		// device last.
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

	// Draws at least one frame and tests the condition after each. It returns the last frame even
	// when the time runs out, so callers check the condition again themselves.
	SPixels frameUntil(const std::function<bool()>& done)
	{
		const auto start = std::chrono::steady_clock::now();
		SPixels pixels;
		do
			pixels = frame();
		while (!done() && std::chrono::steady_clock::now() - start < ChangeBound);
		return pixels;
	}

	orbelix::shaders::CTunableConstants& tunables()
	{
		return m_pBench->getShaders()->getProgramBuilder()->getTunables();
	}

	//! The value of the named constant; -1 if none.
	f32 valueOf(const std::string& name)
	{
		for (const orbelix::shaders::STunableConstant& constant : tunables().getConstants())
		{
			if (constant.name == name)
				return constant.value;
		}
		return -1.0f;
	}

	// Declared before the bench, which is given its address, so it is destroyed after it.
	CNoWaitClock m_cClock;
	std::unique_ptr<CScratchDataFolder> m_pFolder;
	std::unique_ptr<COrbelixShaderTest> m_pBench;
	// Declared after the bench so that it is destroyed first: its destructor detaches from a bench
	// that must still exist.
	CFrameGrab m_cGrab;
	SPixels m_cShipped;
	std::vector<std::string> m_aAnswers;
};
}

TEST_F(Tuning, TheShippedShadersMarkTheirTuningValues)
{
	std::vector<std::string> names;
	for (const orbelix::shaders::STunableConstant& constant : tunables().getConstants())
	{
		names.push_back(constant.name);
		EXPECT_EQ(constant.file, SceneFragment);
		EXPECT_EQ(constant.note, "") << constant.name << " starts inside its range";
	}
	// Compares the order as well as the names, so a constant added, removed or moved in the shader
	// needs a change here.
	EXPECT_EQ(names, (std::vector<std::string>{ "Ambient", "FarFadeBand", "BiasWorld", "BiasTexels", "SlopeMargin",
			"MinFilterRadius", "MaxFilterRadius" }));
	EXPECT_EQ(valueOf("BiasTexels"), 1.0f);
	EXPECT_TRUE(m_pBench->getShaderMessages().empty());
}

TEST_F(Tuning, F8OpensThePanelAtTheRightEdgeBesideAnUnchangedControlPanel)
{
	gui::IGUIElement* root = m_pGui->getRootGUIElement();
	std::vector<core::recti> before;
	for (gui::IGUIElement* element : root->getChildren())
		before.push_back(element->getAbsolutePosition());
	// Stops the test here if the count is off, because the loop below relies on index 23 being the
	// large viewer.
	ASSERT_EQ(before.size(), 24u) << "the strip, the 22 elements and the large viewer";

	postKeyStroke(m_pDevice, KEY_F8);
	frame();
	CTuningPanel& panel = m_pBench->getTuningPanel();
	ASSERT_TRUE(panel.isVisible());
	const core::recti area = panel.getElement()->getAbsolutePosition();
	EXPECT_EQ(area.LowerRightCorner.X, 1024);
	EXPECT_EQ(area.UpperLeftCorner.Y, 0);
	size_t i = 0;
	for (gui::IGUIElement* element : root->getChildren())
	{
		// The panel is skipped without advancing i, so i keeps pointing at the same element's old
		// position.
		if (element == panel.getElement())
			continue;
		ASSERT_LT(i, before.size());
		EXPECT_EQ(element->getAbsolutePosition(), before[i]) << "element " << i << " stays";
		// Indices 0 to 22 are the strip and the 22 elements, which must end left of the panel. The
		// large viewer at 23 may reach under it.
		if (i < 23)
		{
			EXPECT_LE(element->getAbsolutePosition().LowerRightCorner.X, area.UpperLeftCorner.X);
		}
		++i;
	}
	EXPECT_NE(panelElement<gui::IGUIScrollBar>(m_pDevice, "tune_BiasTexels", gui::EGUIET_SCROLL_BAR), nullptr);

	postKeyStroke(m_pDevice, KEY_F8);
	frame();
	EXPECT_FALSE(panel.isVisible());
}

TEST_F(Tuning, ASliderAndSetChangeThePictureAtTheNextFrame)
{
	postKeyStroke(m_pDevice, KEY_F8);
	frame();
	// Click the slider, then End takes it to the top of its range.
	gui::IGUIScrollBar* slider = panelElement<gui::IGUIScrollBar>(m_pDevice, "tune_Ambient", gui::EGUIET_SCROLL_BAR);
	ASSERT_NE(slider, nullptr);
	clickElement(m_pDevice, slider);
	postKeyStroke(m_pDevice, KEY_END);
	// No frame has run since the key, so the value changes while the input is handled; only the
	// picture waits for the next frame.
	EXPECT_EQ(valueOf("Ambient"), 1.0f);
	// Taken before the frame, to show that the new picture came from the value alone and not from
	// a rebuilt shader.
	const u32 builds = m_pBench->getShaders()->getProgramBuilder()->getBuildCount();
	const SPixels bright = frame();
	EXPECT_GT(largestDifference(bright, m_cShipped, SceneView), 20u) << "full ambient light";
	EXPECT_EQ(m_pBench->getShaders()->getProgramBuilder()->getBuildCount(), builds) << "without a build";
	gui::IGUIElement* label = 0;
	for (gui::IGUIElement* child : m_pBench->getTuningPanel().getElement()->getChildren())
	{
		if (core::stringw(child->getText()) == L"Ambient  1.0")
			label = child;
	}
	EXPECT_NE(label, nullptr) << "the label shows the value";

	m_pBench->queueCommand("set Ambient 0.35");
	EXPECT_LE(largestDifference(frame(), m_cShipped, SceneView), 0u) << "the file's value draws the shipped picture";
	m_pBench->queueCommand("set BiasTexels 0");
	m_pBench->queueCommand("set BiasWorld 0");
	// Both queued commands take effect before this one frame is drawn.
	EXPECT_GT(largestDifference(frame(), m_cShipped, SceneView), 0u) << "no bias: acne on lit faces";
	EXPECT_EQ(m_aAnswers, (std::vector<std::string>{ "ok set Ambient 0.35", "ok set BiasTexels 0.0", "ok set BiasWorld 0.0" }));
	// The position counts thousandths of the range: 0.35 in 0 to 1 is 350.
	EXPECT_EQ(slider->getPos(), 350) << "the slider follows the command";
}

TEST_F(Tuning, WriteToFileChangesExactlyTheNumbersAndTheReloadedPictureIsTheSliders)
{
	const std::string original = readText(SceneFragment);
	postKeyStroke(m_pDevice, KEY_F8);
	frame();
	clickElement(m_pDevice, panelElement<gui::IGUIScrollBar>(m_pDevice, "tune_Ambient", gui::EGUIET_SCROLL_BAR));
	postKeyStroke(m_pDevice, KEY_END);
	clickElement(m_pDevice, panelElement<gui::IGUIScrollBar>(m_pDevice, "tune_MaxFilterRadius", gui::EGUIET_SCROLL_BAR));
	postKeyStroke(m_pDevice, KEY_NEXT);
	// Read back rather than assumed, as the size of a page step is the slider's own matter.
	const f32 radius = valueOf("MaxFilterRadius");
	EXPECT_GT(radius, 1.5f);
	const SPixels tuned = frame();

	orbelix::shaders::CShaderProgramBuilder* builder = m_pBench->getShaders()->getProgramBuilder();
	// Counted before the click, so that a build caused by the write cannot be missed.
	const u32 builds = builder->getBuildCount();
	clickElement(m_pDevice, panelElement<gui::IGUIButton>(m_pDevice, "tune_write", gui::EGUIET_BUTTON));
	std::string expected = replaced(original, AmbientLine, "const float Ambient = 1.0; // tune 0 1");
	// Uses the writer's own formatting, so the expected text spells the number the same way.
	expected = replaced(expected, "MaxFilterRadius = 1.5;",
			"MaxFilterRadius = " + orbelix::shaders::CTunableConstants::formatValue(radius) + ";");
	EXPECT_EQ(readText(SceneFragment), expected) << "the two numbers, every other byte as it was";
	// No temporary file may be left beside the shader.
	for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(SceneFragment).parent_path()))
		EXPECT_EQ(entry.path().extension().string().find("tmp"), std::string::npos) << entry.path();

	// The watcher builds the edited file as any edit; the values stay.
	const SPixels reloaded = frameUntil([&]() { return builder->getBuildCount() > builds; });
	EXPECT_GT(builder->getBuildCount(), builds);
	EXPECT_EQ(largestDifference(frame(), tuned, SceneView), 0u);
	EXPECT_EQ(largestDifference(reloaded, tuned, SceneView), 0u);
	EXPECT_EQ(valueOf("Ambient"), 1.0f);

	// Reset goes to the files' values, which are the written ones now.
	clickElement(m_pDevice, panelElement<gui::IGUIButton>(m_pDevice, "tune_reset", gui::EGUIET_BUTTON));
	// Had the reset still used the values from before the write, this would be 0.35.
	EXPECT_EQ(valueOf("Ambient"), 1.0f);
	// Moves the value away from the file's 1.0, so that the second reset has something to undo.
	m_pBench->queueCommand("set Ambient 0.5");
	frame();
	clickElement(m_pDevice, panelElement<gui::IGUIButton>(m_pDevice, "tune_reset", gui::EGUIET_BUTTON));
	EXPECT_EQ(valueOf("Ambient"), 1.0f);
	EXPECT_TRUE(m_pBench->getShaderMessages().empty());
}

TEST_F(Tuning, AMarkThatCannotBeReadIsAnErrorOnScreenAndItsConstantStaysAConstant)
{
	const std::string original = readText(SceneFragment);
	const size_t line = std::count(original.begin(), original.begin() + original.find(AmbientLine), '\n') + 1;
	// Of another size than the file: a watcher that sees only the size and a
	// coarse time (Wine's) sees the edit too.
	writeInPlace(SceneFragment, replaced(original, AmbientLine, "const float Ambient = 0.35; // tune 1 0.25"));
	// The edited mark has its low end, 1, above its high end, 0.25, which is what makes it
	// unreadable.
	SPixels pixels = frameUntil([this]() { return !m_pBench->getShaderMessages().empty(); });
	const std::string messages = m_pBench->getShaders()->getProgramBuilder()->getMessages();
	EXPECT_NE(messages.find(std::string(SceneFragment) + ":" + std::to_string(line) + ": a tune mark reads"), std::string::npos)
			<< messages;
	EXPECT_EQ(valueOf("Ambient"), -1.0f) << "no longer tunable";
	EXPECT_EQ(valueOf("BiasTexels"), 1.0f) << "the others still are";
	EXPECT_LE(largestDifference(pixels, m_cShipped, SceneView), 1u) << "the constant draws as before";

	m_pBench->queueCommand("set Ambient 1");
	frame();
	EXPECT_EQ(m_aAnswers, std::vector<std::string>{ "error set: no shader constant Ambient is marked for tuning" });
	writeInPlace(SceneFragment, original);
	// Restoring the text must clear the error and make the constant tunable again, without
	// restarting the bench.
	frameUntil([this]() { return m_pBench->getShaderMessages().empty(); });
	EXPECT_TRUE(m_pBench->getShaderMessages().empty());
	EXPECT_EQ(valueOf("Ambient"), 0.35f);
}
