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

#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaders.h"
#include "CScratchDataFolder.h"
#include "PanelByName.h"
#include "TestDevices.h"
#include "TestInput.h"
#include "TestPixels.h"
#ifndef _WIN32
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

//! Largest channel difference between two pictures inside rect.
u32 largestDifference(const SPixels& a, const SPixels& b, const core::recti& rect)
{
	u32 largest = 0;
	for (s32 y = rect.UpperLeftCorner.Y; y < rect.LowerRightCorner.Y; ++y)
		for (s32 x = rect.UpperLeftCorner.X; x < rect.LowerRightCorner.X; ++x)
			largest = std::max(largest, channelDistance(a.at(x, y), b.at(x, y)));
	return largest;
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
		m_pBench->setBeforeEndScene([this]() {
			if (m_bGrab)
				m_cPixels = readBackBuffer(m_pDriver);
			m_bGrab = false;
		});
		m_cShipped = frame();
	}

	void TearDown() override
	{
		if (m_pBench)
			m_pBench->setBeforeEndScene(nullptr);
		m_pBench.reset();
		m_pFolder->leave();
		m_pFolder.reset();
		OpenGLTest::TearDown();
	}

	SPixels frame()
	{
		m_bGrab = true;
		EXPECT_TRUE(m_pBench->run());
		return m_cPixels;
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
	bool m_bGrab = false;
	SPixels m_cPixels;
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
	m_pBench->setBeforeEndScene([&]() {
		if (!leaped && builder->getBuildCount() != builds)
		{
			m_cClock.leap(std::chrono::milliseconds(3000));
			leaped = true;
		}
		if (m_bGrab)
			m_cPixels = readBackBuffer(m_pDriver);
		m_bGrab = false;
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
