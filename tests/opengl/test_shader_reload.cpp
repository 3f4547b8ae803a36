// The shader files edited while the bench runs, through the bench's own
// frame step, in a scratch folder whose data/shaders are copies of the
// shipped files: a saved change shows within a second, a file that does not
// build leaves the picture and the shadow maps as they were and says where
// on screen and on standard error, and a program that makes a frame far
// too slow is put back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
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
#include "PanelByName.h"
#include "TestDevices.h"
#include "TestInput.h"
#include "TestPixels.h"
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "TestWindow.h"
#endif

using namespace irr;

namespace
{
namespace fs = std::filesystem;

const char* const SceneFragment = "data/shaders/orbelix_shader_solid.frag";
const char* const SceneVertex = "data/shaders/orbelix_shader_solid.vert";
const char* const DepthFragment = "data/shaders/orbelix_shader_depthmap.frag";
const char* const MapViewVertex = "data/shaders/orbelix_shader_mapview.vert";
//! Below this spread of brightness a part of the picture is one flat colour.
const f32 FlatSpread = 8.0f;
//! The 3D view right of the panel, below the messages' rows.
const core::recti SceneView(400, 300, 1000, 740);
//! Longest a saved change may take to show, with frames on a busy machine.
const std::chrono::seconds ChangeBound(3);

//! Writes a constant colour: easy to find in the picture.
const char* const ConstantColourFragment =
	"#version 120\n"
	"void main()\n"
	"{\n"
	"	gl_FragColor = vec4(0.2, 0.8, 0.4, 1.0);\n"
	"}\n";
const video::SColor ConstantColour(255, 51, 204, 102);

std::string readText(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

void writeInPlace(const std::string& path, const std::string& text)
{
	std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

//! As editors that save safely do: a new file renamed over the old one.
void writeByRename(const std::string& path, const std::string& text)
{
	const std::string temporary = path + ".saving";
	writeInPlace(temporary, text);
	fs::rename(temporary, path);
}

//! The text with line inserted as line number (1-based).
std::string withLine(const std::string& text, int number, const std::string& line)
{
	size_t at = 0;
	for (int i = 1; i < number; ++i)
		at = text.find('\n', at) + 1;
	return std::string(text).insert(at, line + "\n");
}

//! The fragment text reading a varying that no vertex file writes: a link error.
std::string readingUnwrittenVarying(const std::string& fragment)
{
	std::string text = withLine(fragment, 2, "varying vec3 vUnwritten;");
	const std::string lastWrite = "colour.a);";
	return text.replace(text.rfind(lastWrite), lastWrite.size(), "colour.a + vUnwritten.x);");
}

//! Share of the pixels of rect within 1/255 of colour.
f32 shareOf(const SPixels& pixels, video::SColor colour, const core::recti& rect)
{
	u32 found = 0;
	for (s32 y = rect.UpperLeftCorner.Y; y < rect.LowerRightCorner.Y; ++y)
		for (s32 x = rect.UpperLeftCorner.X; x < rect.LowerRightCorner.X; ++x)
			found += channelDistance(pixels.at(x, y), colour) <= 1;
	return (f32)found / (rect.getWidth() * rect.getHeight());
}

//! A clock that can be put forward, to play a frame that took long.
class CLeapingClock : public CNoWaitClock
{
public:
	virtual time_point now() { return CNoWaitClock::now() + m_cAhead; }
	//! The leap is time the process ran, not a pause.
	virtual duration runningTime() { return CNoWaitClock::runningTime() + m_cAhead; }
	void leap(std::chrono::milliseconds by) { m_cAhead += by; }

private:
	std::chrono::milliseconds m_cAhead = std::chrono::milliseconds(0);
};

class ShaderReload : public OpenGLTest
{
protected:
	void SetUp() override
	{
		OpenGLTest::SetUp();
		m_pFolder.reset(new CScratchDataFolder("shader_reload", { "shaders" }));
		fs::copy(buildTimePath(ORBELIX_SOURCE_DIR) + "/data/shaders", m_pFolder->getPath() + "/data/shaders");
		m_pFolder->enter();
	}

	//! Starts the bench on the files as they are now.
	void start()
	{
		m_pBench.reset(new COrbelixShaderTest(m_pDevice, &m_cClock));
		// The last thing drawn before the frame is shown, messages included.
		m_cGrab.attach(m_pBench.get(), m_pDriver);
		m_cShipped = frame();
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

	//! Frames until done says the picture is there, at most ChangeBound.
	SPixels frameUntil(const std::function<bool(const SPixels&)>& done)
	{
		const auto start = std::chrono::steady_clock::now();
		SPixels pixels;
		do
			pixels = frame();
		while (!done(pixels) && std::chrono::steady_clock::now() - start < ChangeBound);
		return pixels;
	}

	SPixels frameUntilMessages(bool shown)
	{
		return frameUntil([this, shown](const SPixels&) { return m_pBench->getShaderMessages().empty() != shown; });
	}

	//! The messages as the bench shows them (wrapped there into rows).
	std::string messages() const
	{
		return m_pBench->getShaders()->getProgramBuilder()->getMessages();
	}

	CLeapingClock m_cClock;
	std::unique_ptr<CScratchDataFolder> m_pFolder;
	std::unique_ptr<COrbelixShaderTest> m_pBench;
	CFrameGrab m_cGrab;
	SPixels m_cShipped;
};
}

TEST_F(ShaderReload, ASavedFragmentFileShowsAndTheOriginalComesBack)
{
	start();
	const std::string original = readText(SceneFragment);
	writeByRename(SceneFragment, ConstantColourFragment);
	SPixels pixels = frameUntil([](const SPixels& p) { return shareOf(p, ConstantColour, SceneView) > 0.2f; });
	EXPECT_GT(shareOf(pixels, ConstantColour, SceneView), 0.2f) << "the new program draws the scene";

	writeInPlace(SceneFragment, original);
	pixels = frameUntil([this](const SPixels& p) { return largestDifference(p, m_cShipped, SceneView) <= 1; });
	EXPECT_LE(largestDifference(pixels, m_cShipped, SceneView), 1u) << "the picture is back";
	EXPECT_TRUE(m_pBench->getShaderMessages().empty());
}

TEST_F(ShaderReload, ADeletedAndRecreatedFileAndF5RebuildEveryProgram)
{
	start();
	orbelix::shaders::CShaderProgramBuilder* builder = m_pBench->getShaders()->getProgramBuilder();
	// Every program the bench has built so far, each once.
	const u32 programs = builder->getBuildCount();
	const std::string original = readText(SceneFragment);
	fs::remove(SceneFragment);
	writeInPlace(SceneFragment, ConstantColourFragment);
	SPixels pixels = frameUntil([](const SPixels& p) { return shareOf(p, ConstantColour, SceneView) > 0.2f; });
	EXPECT_GT(shareOf(pixels, ConstantColour, SceneView), 0.2f);

	// F5 builds every program from the files as they are, changed or not.
	const u32 builds = builder->getBuildCount();
	const u32 renderers = m_pDriver->getMaterialRendererCount();
	postKeyStroke(m_pDevice, KEY_F5);
	frame();
	EXPECT_GE(programs, 15u) << "the scene, depth, colour and map-view programs";
	EXPECT_EQ(builder->getBuildCount(), builds + programs) << "each program once";
	EXPECT_EQ(m_pDriver->getMaterialRendererCount(), renderers) << "each took the place of the one before";
	writeInPlace(SceneFragment, original);
}

TEST_F(ShaderReload, AFileThatFailsKeepsThePictureAndSaysWhereUntilItBuilds)
{
	start();
	const std::string fragment = readText(SceneFragment);
	const std::string vertex = readText(SceneVertex);
	const std::string depth = readText(DepthFragment);
	// The opaque casters' depth, as the shipped depth program draws it.
	video::ITexture* nearSolid = m_pBench->getShaders()->getShadowMap(orbelix::shaders::ESMAP_NEAR_SOLID);
	const SPixels map = readTexture(m_pDriver, nearSolid);
	const core::recti wholeMap(0, 0, map.width, map.height);
	ASSERT_GT(map.luminanceSpread(wholeMap), FlatSpread) << "casters are in the map";
	struct SFault
	{
		const char* name;
		const char* file;
		std::string text;
		//! In every console line and on screen.
		const char* where;
	};
	const SFault faults[] = {
		{ "syntax error on line 3", SceneFragment, withLine(fragment, 3, "stray"), "orbelix_shader_solid.frag:3(" },
		{ "a varying the vertex file does not write", SceneFragment, readingUnwrittenVarying(fragment),
			"orbelix_shader_solid.vert + data/shaders/orbelix_shader_solid.frag: error" },
		{ "a vertex file that does not compile", SceneVertex, withLine(vertex, 5, "stray"), "orbelix_shader_solid.vert:5(" },
		{ "a depth file that does not compile", DepthFragment, withLine(depth, 3, "stray"),
			"orbelix_shader_depthmap.frag:3(" },
	};
	for (const SFault& fault : faults)
	{
		SCOPED_TRACE(fault.name);
		const std::string original = readText(fault.file);
		testing::internal::CaptureStderr();
		writeInPlace(fault.file, fault.text);
		SPixels pixels = frameUntilMessages(true);
		const std::string console = testing::internal::GetCapturedStderr();
		EXPECT_NE(console.find(fault.where), std::string::npos) << console;
		EXPECT_NE(messages().find(fault.where), std::string::npos) << messages();
		EXPECT_LE(largestDifference(pixels, m_cShipped, SceneView), 1u) << "the last good programs draw";
		EXPECT_NE(largestDifference(pixels, m_cShipped, core::recti(400, 0, 1000, 30)), 0u) << "the message shows";
		frame();
		EXPECT_EQ(largestDifference(readTexture(m_pDriver, nearSolid), map, wholeMap), 0u)
				<< "the last good depth program draws the maps";

		writeInPlace(fault.file, fault.file == SceneFragment ? ConstantColourFragment : original);
		pixels = frameUntilMessages(false);
		EXPECT_TRUE(m_pBench->getShaderMessages().empty()) << messages();
		if (fault.file == SceneFragment)
		{
			pixels = frameUntil([](const SPixels& p) { return shareOf(p, ConstantColour, SceneView) > 0.2f; });
			EXPECT_GT(shareOf(pixels, ConstantColour, SceneView), 0.2f) << "the fix shows";
		}
		writeInPlace(fault.file, original);
		frameUntil([this](const SPixels& p) { return largestDifference(p, m_cShipped, SceneView) <= 1; });
	}
}

TEST_F(ShaderReload, AProgramThatMakesAFrameFarTooSlowIsReplacedByTheOneBefore)
{
	start();
	// The frame after a build is played as one that took three seconds.
	orbelix::shaders::CShaderProgramBuilder* builder = m_pBench->getShaders()->getProgramBuilder();
	u32 builds = builder->getBuildCount();
	bool leaped = false;
	m_cGrab.attach(m_pBench.get(), m_pDriver, [&]() {
		if (!leaped && builder->getBuildCount() != builds)
		{
			m_cClock.leap(std::chrono::milliseconds(3000));
			leaped = true;
		}
	});

	testing::internal::CaptureStderr();
	writeByRename(SceneFragment, ConstantColourFragment);
	SPixels pixels = frameUntilMessages(true);
	const std::string console = testing::internal::GetCapturedStderr();
	ASSERT_TRUE(leaped);
	EXPECT_NE(messages().find("orbelix_shader_solid.frag: a frame took 3."), std::string::npos) << messages();
	EXPECT_NE(console.find("orbelix_shader_solid.frag: a frame took 3."), std::string::npos) << console;
	for (int i = 0; i < 3; ++i)
		pixels = frame();
	EXPECT_LE(largestDifference(pixels, m_cShipped, SceneView), 1u) << "the program before is back, and stays";

#ifndef _WIN32
	// However long the frames, the window's close request ends the next one.
	ASSERT_TRUE(closeWindowWithCaption(windowCaption(m_pDevice)));
	bool running = true;
	for (int i = 0; i < 10 && running; ++i)
		running = m_pBench->run();
	EXPECT_FALSE(running);
#endif
}

namespace
{
//! A shipped file as the bench may find it at start.
struct SStartCase
{
	const char* name;
	const char* file;
	std::function<std::string(const std::string&)> edit;
	//! In the messages; null where the file must build.
	const char* where;
};

void PrintTo(const SStartCase& c, std::ostream* os)
{
	*os << c.name;
}

std::string withCrlfAndMark(const std::string& text)
{
	std::string crlf = "\xEF\xBB\xBF";
	for (char c : text)
		crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
	return crlf;
}

const SStartCase StartCases[] = {
	{ "DepthInclude", DepthFragment, [](const std::string& t) { return withLine(t, 3, "#include \"depth.glsl\""); },
		"orbelix_shader_depthmap.frag:3(" },
	{ "SceneSyntaxError", SceneFragment, [](const std::string& t) { return withLine(t, 3, "stray"); },
		"orbelix_shader_solid.frag:3(" },
	{ "DepthMarkAndCrlf", DepthFragment, withCrlfAndMark, nullptr },
};

class ShaderAtStart : public ShaderReload, public ::testing::WithParamInterface<SStartCase>
{
};
}

// A file that fails shows its message, the scene is drawn (with a stand-in
// for the failed programs: a textured scene, depth that casts nothing), and
// the fixed file takes over.
TEST_P(ShaderAtStart, AShippedFileThatFailsSaysSoAndTheBenchWorks)
{
	const SStartCase& c = GetParam();
	const std::string original = readText(c.file);
	writeInPlace(c.file, c.edit(original));
	start();
	const SPixels pixels = frame();
	EXPECT_GT(pixels.luminanceSpread(SceneView), FlatSpread) << "the scene is drawn";
	if (!c.where)
	{
		EXPECT_TRUE(m_pBench->getShaderMessages().empty()) << messages();
		return;
	}
	EXPECT_NE(messages().find(c.where), std::string::npos) << messages();

	writeInPlace(c.file, original);
	frameUntilMessages(false);
	EXPECT_TRUE(m_pBench->getShaderMessages().empty()) << messages();
}

INSTANTIATE_TEST_SUITE_P(Files, ShaderAtStart, ::testing::ValuesIn(StartCases),
		[](const ::testing::TestParamInfo<SStartCase>& info) { return std::string(info.param.name); });

TEST_F(ShaderReload, WithoutGlslEveryMaterialDrawsAsItCameAndNoneIsMapped)
{
	m_pDriver->disableFeature(video::EVDF_ARB_GLSL, true);
	start();
	ASSERT_EQ(m_pBench->getShaders()->getShaderMaterial(orbelix::shaders::ESHM_DEPTH), -1);
	const SPixels pixels = frame();
	EXPECT_GT(pixels.luminanceSpread(SceneView), FlatSpread) << "the scene is drawn";
	// What the main draw switches the materials to is what they came with.
	orbelix::shaders::COrbelixShaders* shaders = m_pBench->getShaders();
	std::vector<video::E_MATERIAL_TYPE> came;
	for (const orbelix::shaders::SNodeEntry& entry : shaders->getNodes())
		for (const orbelix::shaders::SMaterialEntry& material : entry.materials)
			came.push_back(entry.node->getMaterial(material.materialIndex).MaterialType);
	ASSERT_FALSE(came.empty());
	shaders->applyRenderMaterials();
	std::vector<video::E_MATERIAL_TYPE> drawn;
	for (const orbelix::shaders::SNodeEntry& entry : shaders->getNodes())
		for (const orbelix::shaders::SMaterialEntry& material : entry.materials)
			drawn.push_back(entry.node->getMaterial(material.materialIndex).MaterialType);
	shaders->restoreMaterials();
	EXPECT_EQ(drawn, came);
}

TEST_F(ShaderReload, WithoutTheMapViewFilesThePreviewAndTheViewerShowTheMapPlainly)
{
	fs::remove(MapViewVertex);
	start();
	ASSERT_TRUE(clickPanelButton(m_pDevice, "view_rtt"));
	const SPixels pixels = frame();
	gui::IGUIElement* preview = findPanelElement(m_pDevice, "shadow_rtt", gui::EGUIET_IMAGE);
	ASSERT_NE(preview, nullptr);
	const core::recti viewer = m_pBench->getShadowMapView()->getAbsolutePosition();
	EXPECT_GT(pixels.luminanceSpread(preview->getAbsolutePosition()), FlatSpread);
	EXPECT_GT(pixels.luminanceSpread(core::recti(viewer.UpperLeftCorner.X, 300, viewer.LowerRightCorner.X,
			viewer.LowerRightCorner.Y)), FlatSpread);
	EXPECT_NE(messages().find("orbelix_shader_mapview.vert: cannot be read"), std::string::npos) << messages();
}

namespace
{
//! The 1-based number of the line after the first that starts with start.
int lineAfter(const std::string& text, const std::string& start)
{
	const size_t at = text.find("\n" + start);
	int number = 1;
	for (size_t i = 0; i <= at; ++i)
		number += text[i] == '\n';
	return number + 1;
}

//! The fragment text with a loop of iRttSize x 1000 steps in the overlay's
//! colour: seconds a frame on a CPU rasteriser, but only in the overlay builds.
std::string slowOverlay(const std::string& fragment)
{
	const int line = lineAfter(fragment, "#ifdef ORBELIX_OVERLAY");
	std::string text = withLine(fragment, line,
			"float slowShare(float x)\n"
			"{\n"
			"	for (int i = 0; i < iRttSize * 1000; ++i)\n"
			"		x = fract(x * 1.618 + 0.1);\n"
			"	return x * 0.001;\n"
			"}");
	const std::string mix = "OverlayShare);\n#endif\n}";
	return text.replace(text.rfind(mix), mix.size(), "OverlayShare + slowShare(d[0].x));\n#endif\n}");
}
}

// The variants not drawn yet are built from the same file: a change that
// fails in any of them shows at once, and none of them takes it.
TEST_F(ShaderReload, AFileThatFailsInAnyBuildShowsAtOnceAndNoBuildTakesIt)
{
	start();
	const std::string fragment = readText(SceneFragment);
	const int overlayLine = lineAfter(fragment, "#ifdef ORBELIX_OVERLAY");
	struct SFault
	{
		const char* name;
		std::string text;
		std::string where;
		const char* build;
	};
	const SFault faults[] = {
		{ "a stray word in an overlay-only line", withLine(fragment, overlayLine, "stray"),
			"orbelix_shader_solid.frag:" + std::to_string(overlayLine) + "(", "ORBELIX_OVERLAY 1" },
		{ "an #error in the near cascade's build of a file that draws one colour",
			std::string(ConstantColourFragment) + "#if defined(CASCADES) && CASCADES == 1\n#error near only\n#endif\n",
			"orbelix_shader_solid.frag:7(", "CASCADES 1" },
	};
	for (const SFault& fault : faults)
	{
		SCOPED_TRACE(fault.name);
		writeByRename(SceneFragment, fault.text);
		SPixels pixels = frameUntilMessages(true);
		EXPECT_NE(messages().find(fault.where), std::string::npos) << messages();
		EXPECT_NE(messages().find(fault.build), std::string::npos) << messages();
		EXPECT_NE(largestDifference(pixels, m_cShipped, core::recti(400, 0, 1000, 30)), 0u) << "the message shows";
		for (int i = 0; i < 3; ++i)
			pixels = frame();
		EXPECT_LE(largestDifference(pixels, m_cShipped, SceneView), 1u) << "every build draws as before";
		EXPECT_EQ(shareOf(pixels, ConstantColour, SceneView), 0.0f);
		EXPECT_TRUE(m_pBench->getShaderNote().empty());

		writeByRename(SceneFragment, fragment);
		frameUntilMessages(false);
		EXPECT_TRUE(m_pBench->getShaderMessages().empty()) << messages();
	}
}

TEST_F(ShaderReload, ARebuildSaysWhatItBuiltAndTheBannerShowsEightLinesAtMost)
{
	start();
	const std::string fragment = readText(SceneFragment);
	writeByRename(SceneFragment, ConstantColourFragment);
	frameUntil([](const SPixels& p) { return shareOf(p, ConstantColour, SceneView) > 0.2f; });
	const std::wstring note = m_pBench->getShaderNote().c_str();
	EXPECT_EQ(note.find(L"rebuilt "), 0u) << std::string(note.begin(), note.end());
	EXPECT_NE(note.find(L" programs in "), std::wstring::npos);
	EXPECT_NE(note.find(L" ms"), std::wstring::npos);

	// An error on each of 30,000 lines: the messages are collected once each.
	// The address sanitizer's build takes minutes over so many; a tenth
	// still shows the cap.
#ifdef __SANITIZE_ADDRESS__
	const int errorLines = 3000;
#else
	const int errorLines = 30000;
#endif
	std::string errors = "#version 120\nvoid main()\n{\n";
	for (int i = 0; i < errorLines; ++i)
		errors += "\tundeclared" + std::to_string(i) + " = 1.0;\n";
	errors += "}\n";
	writeByRename(SceneFragment, errors);
	// Frames go on while the driver takes seconds over it.
	const auto saved = std::chrono::steady_clock::now();
	double longest = 0.0;
	int frames = 0;
	for (; frames < 2000 && m_pBench->getShaderMessages().empty(); ++frames)
	{
		const auto before = std::chrono::steady_clock::now();
		frame();
		longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
	}
	std::printf("%d errors: %.3f s to the banner, %d frames, the longest %.3f s\n",
			errorLines, std::chrono::duration<double>(std::chrono::steady_clock::now() - saved).count(), frames, longest);
	const std::vector<core::stringw>& rows = m_pBench->getShaderMessages();
	ASSERT_GE(rows.size(), 9u);
	EXPECT_LE(rows.size(), 8u * 4 + 1) << "eight messages, each wrapped to a few rows, then the count";
	const std::wstring last = rows.back().c_str();
	EXPECT_EQ(last.find(L"+"), 0u);
	EXPECT_EQ(last.substr(last.size() - 5), L" more");
	EXPECT_GE(std::stoi(last.substr(1)), errorLines - 8);

	writeByRename(SceneFragment, fragment);
	frameUntilMessages(false);
	EXPECT_TRUE(m_pBench->getShaderMessages().empty()) << messages();
}

// A build made when its overlay is first chosen is tried like any other:
// one that would hold the window gives the file's text back to the one
// before, for every build, and is not built again.
TEST_F(ShaderReload, ABuildFirstMadeLaterIsTriedAndASlowOneGivesTheTextBack)
{
	start();
	const std::string fragment = readText(SceneFragment);
	orbelix::shaders::CShaderProgramBuilder* builder = m_pBench->getShaders()->getProgramBuilder();
	const u32 before = builder->getBuildCount();
	writeByRename(SceneFragment, slowOverlay(fragment));
	frameUntil([&](const SPixels&) { return builder->getBuildCount() != before; });
	ASSERT_NE(builder->getBuildCount(), before) << "the lit builds take the text";
	EXPECT_TRUE(m_pBench->getShaderMessages().empty()) << messages();

	const auto pressed = std::chrono::steady_clock::now();
	postKeyStroke(m_pDevice, KEY_F2);
	SPixels overlay = frame();
	const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
	std::printf("F2 with a slow overlay build: %.3f s to the frame\n", seconds);
	EXPECT_NE(messages().find("orbelix_shader_solid.frag: a frame would take about"), std::string::npos) << messages();
	EXPECT_NE(messages().find("ORBELIX_OVERLAY 1"), std::string::npos) << messages();

	// Back on the shipped text: the lit picture and the other overlay.
	postKeyStroke(m_pDevice, KEY_F2);
	SPixels pixels = frame();
	EXPECT_LE(largestDifference(pixels, m_cShipped, SceneView), 1u) << "the lit builds went back as well";
	const u32 builds = builder->getBuildCount();
	postKeyStroke(m_pDevice, KEY_F3);
	frame();
	EXPECT_EQ(messages().find("ORBELIX_OVERLAY 2"), std::string::npos) << messages();
	EXPECT_GT(builder->getBuildCount(), builds) << "the other overlay is built, from the text before";
	postKeyStroke(m_pDevice, KEY_F3);
	frame();

#ifndef _WIN32
	ASSERT_TRUE(closeWindowWithCaption(windowCaption(m_pDevice)));
	bool running = true;
	for (int i = 0; i < 10 && running; ++i)
		running = m_pBench->run();
	EXPECT_FALSE(running);
#endif
	writeInPlace(SceneFragment, fragment);
}

// A minute a frame in every build: found on a few pixels, never drawn, and
// the window answers its close request at once.
TEST_F(ShaderReload, AProgramThatWouldHoldTheWindowForAMinuteNeverDrawsAFrame)
{
	start();
	const std::string fragment = readText(SceneFragment);
	std::string slow = withLine(fragment, lineAfter(fragment, "void main()") + 1,
			"	float slowness = 0.5;\n"
			"	for (int i = 0; i < iRttSize * 100; ++i)\n"
			"		slowness = fract(slowness * 1.618 + 0.1);");
	const std::string write = "colour.a);";
	slow.replace(slow.rfind(write), write.size(), "colour.a + slowness * 0.001);");
	writeByRename(SceneFragment, slow);
	const auto saved = std::chrono::steady_clock::now();
	double longest = 0.0;
	SPixels pixels;
	for (int i = 0; i < 200 && messages().empty(); ++i)
	{
		const auto before = std::chrono::steady_clock::now();
		pixels = frame();
		longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
	}
	EXPECT_NE(messages().find("orbelix_shader_solid.frag: a frame would take about"), std::string::npos) << messages();
	pixels = frame();
	EXPECT_LE(largestDifference(pixels, m_cShipped, SceneView), 1u) << "the programs before draw";
#ifndef _WIN32
	const auto closing = std::chrono::steady_clock::now();
	ASSERT_TRUE(closeWindowWithCaption(windowCaption(m_pDevice)));
	bool running = true;
	for (int i = 0; i < 10 && running; ++i)
		running = m_pBench->run();
	EXPECT_FALSE(running);
	std::printf("a minute a frame: %.3f s from the save to the message, the longest frame %.3f s, closed in %.3f s\n",
			std::chrono::duration<double>(closing - saved).count(), longest,
			std::chrono::duration<double>(std::chrono::steady_clock::now() - closing).count());
#endif
	writeInPlace(SceneFragment, fragment);
}

TEST_F(ShaderReload, TheWatcherSeesAnEditThatKeepsSizeAndTimeAndFilesThatCouldNotBeRead)
{
	start();
	const std::string fragment = readText(SceneFragment);
	writeInPlace(SceneFragment, ConstantColourFragment);
	frameUntil([](const SPixels& p) { return shareOf(p, ConstantColour, SceneView) > 0.2f; });
	ASSERT_GT(shareOf(frame(), ConstantColour, SceneView), 0.2f);

	// The same size and the time put back: only the bytes tell.
	const fs::file_time_type time = fs::last_write_time(SceneFragment);
	std::string swapped = ConstantColourFragment;
	swapped.replace(swapped.find("0.2, 0.8"), 8, "0.8, 0.2");
	writeInPlace(SceneFragment, swapped);
	fs::last_write_time(SceneFragment, time);
	const video::SColor swappedColour(255, 204, 51, 102);
	SPixels pixels = frameUntil([&](const SPixels& p) { return shareOf(p, swappedColour, SceneView) > 0.2f; });
	EXPECT_GT(shareOf(pixels, swappedColour, SceneView), 0.2f);

	struct SUnreadable
	{
		const char* name;
		std::function<void()> make;
		const char* why;
	};
	const SUnreadable cases[] = {
		{ "a folder in its place", [] { fs::remove(SceneFragment); fs::create_directory(SceneFragment); },
			"orbelix_shader_solid.frag: cannot be read" },
		{ "a sparse file of 128 MiB", [] { fs::resize_file(SceneFragment, 128u << 20); },
			"orbelix_shader_solid.frag: 134217728 bytes, more than the 4 MiB a shader file may have; not read" },
	};
	for (const SUnreadable& c : cases)
	{
		SCOPED_TRACE(c.name);
		c.make();
		pixels = frameUntilMessages(true);
		EXPECT_NE(messages().find(c.why), std::string::npos) << messages();
		EXPECT_GT(shareOf(pixels, swappedColour, SceneView), 0.2f) << "the programs stay";

		// Back as it was, time and all: looked at until it reads, its message goes.
		fs::remove(SceneFragment);
		writeInPlace(SceneFragment, swapped);
		fs::last_write_time(SceneFragment, time);
		frameUntilMessages(false);
		EXPECT_TRUE(m_pBench->getShaderMessages().empty()) << messages();
	}
	writeInPlace(SceneFragment, fragment);
}

#ifndef _WIN32
// Ctrl+Z right after a save: the frame's wall time includes the pause, the
// process's running time does not, and the new program stays.
TEST_F(ShaderReload, TimeWhileStoppedIsNotAFrameOfTheNewProgram)
{
	start();
	orbelix::shaders::CShaderProgramBuilder* builder = m_pBench->getShaders()->getProgramBuilder();
	const u32 builds = builder->getBuildCount();
	bool stopped = false;
	m_cGrab.attach(m_pBench.get(), m_pDriver, [&]() {
		if (!stopped && builder->getBuildCount() != builds)
		{
			stopped = true;
			// A child wakes us: only calls that are safe after fork.
			const pid_t parent = getpid();
			if (fork() == 0)
			{
				const timespec pause = { 3, 0 };
				nanosleep(&pause, nullptr);
				kill(parent, SIGCONT);
				_exit(0);
			}
			raise(SIGSTOP);
		}
	});
	writeByRename(SceneFragment, ConstantColourFragment);
	frameUntil([&](const SPixels&) { return stopped; });
	ASSERT_TRUE(stopped);
	int status = 0;
	wait(&status);
	SPixels pixels;
	for (int i = 0; i < 3; ++i)
		pixels = frame();
	EXPECT_TRUE(m_pBench->getShaderMessages().empty()) << messages();
	EXPECT_GT(shareOf(pixels, ConstantColour, SceneView), 0.2f) << "the new program stays";
}
#endif
