// Scenes whose meshes and textures come in every format the engine is built
// to read (tools/loader_files/make_loader_files.py writes them): each block
// loads, draws with its own texture and casts a shadow; files in formats
// left out or broken are told in one line each, and the rest loads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CBackBufferGrab.h"
#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaderTestProbe.h"
#include "COrbelixShaders.h"
#include "OrbelixEngine.h"
#include "SceneQueries.h"
#include "TestDevices.h"
#include "TestPanelInput.h"

using namespace irr;

namespace
{
const char* const CommonFormats = "fixtures/common_formats/common_formats.xml";
const char* const RefusedFiles = "fixtures/common_formats/refused_files.xml";

//! The blocks stand in a row along z, 20 apart from z = -90, side 10 (the
//! generator's layout); the light comes from +x, so each shadow lies on -x.
const f32 RowStart = -90.0f;
const f32 RowStep = 20.0f;
const f32 Side = 10.0f;
const wchar_t* const LightFromPlusX = L"1, 1, 0";
const core::vector3df ViewerPosition(-120, 160, 0);
const core::vector3df ViewerTarget(0, 0, 0);
const s32 PatchRadius = 2;
//! Lit ground and shadowed ground with these lights: about 0.81 and 0.35.
const f32 ShadowShareLimit = 0.7f;

//! The engine's warning and error lines, passed on to nobody: the bench's
//! own receiver gets every other event.
class CLogCatcher : public IEventReceiver
{
public:
	explicit CLogCatcher(IEventReceiver* next) : m_pNext(next) {}

	virtual bool OnEvent(const SEvent& event)
	{
		if (event.EventType == EET_LOG_TEXT_EVENT)
		{
			if (event.LogEvent.Level >= ELL_WARNING)
				m_aLines.push_back(event.LogEvent.Text);
			return true;
		}
		return m_pNext->OnEvent(event);
	}

	//! The lines that name the file.
	std::vector<std::string> linesNaming(const std::string& file) const
	{
		std::vector<std::string> found;
		for (const std::string& line : m_aLines)
		{
			if (line.find(file) != std::string::npos)
				found.push_back(line);
		}
		return found;
	}

	std::vector<std::string> m_aLines;

private:
	IEventReceiver* m_pNext;
};

struct SBlock
{
	const char* name;
	//! The dominant channel of its texture: 0 red, 1 green, 2 blue, 3 red
	//! and green (yellow).
	int colour;
};

//! In the scene's order: OBJ, B3D, X, 3DS, MD2, MS3D, .irrmesh, PLY, STL, MD3,
//! textured PNG, JPG, TGA, BMP, PNG, JPG, TGA, BMP, PNG, JPG.
const SBlock Blocks[] = {
	{ "Block_obj", 3 }, { "Block_b3d", 0 }, { "Block_x", 1 }, { "Block_3ds", 2 },
	{ "Block_md2", 3 }, { "Block_ms3d", 0 }, { "Block_irrmesh", 1 }, { "Block_ply", 2 },
	{ "Block_stl", 3 }, { "Block_md3", 0 },
};

bool showsColour(video::SColor c, int colour)
{
	const s32 r = c.getRed(), g = c.getGreen(), b = c.getBlue();
	const s32 margin = 40;
	switch (colour)
	{
	case 0: return r > g + margin && r > b + margin;
	case 1: return g > r + margin && g > b + margin;
	case 2: return b > r + margin && b > g + margin;
	default: return r > b + margin && g > b + margin;
	}
}

class CommonFormatsTest : public OpenGLTest
{
protected:
	void SetUp() override
	{
		OpenGLTest::SetUp();
		m_pBench.reset(new COrbelixShaderTest(m_pDevice, &m_cClock));
		m_pGrab = CBackBufferGrab::addTo(m_pGui);
		m_pCatcher.reset(new CLogCatcher(m_pDevice->getEventReceiver()));
		m_pDevice->setEventReceiver(m_pCatcher.get());
	}

	void TearDown() override
	{
		m_pDevice->setEventReceiver(m_pBench.get());
		m_pBench.reset();
		OpenGLTest::TearDown();
	}

	void load(const char* scene)
	{
		const ELOG_LEVEL level = m_pDevice->getLogger()->getLogLevel();
		m_pDevice->getLogger()->setLogLevel(ELL_WARNING);
		COrbelixShaderTestProbe::reloadScene(*m_pBench, scene);
		m_pDevice->getLogger()->setLogLevel(level);
		scene::ICameraSceneNode* camera = m_pBench->getCamera();
		camera->setPosition(ViewerPosition);
		camera->setTarget(ViewerTarget);
		camera->updateAbsolutePosition();
		replaceEditText(m_pDevice, "editDirection", LightFromPlusX);
		clickButton(m_pDevice, "btnDirection");
	}

	//! A frame after one that built the programs the scene's types draw with.
	const SPixels& frame()
	{
		EXPECT_TRUE(m_pBench->run());
		m_pGrab->arm();
		EXPECT_TRUE(m_pBench->run());
		orbelix::engine::updateMatrices(m_pBench->getCamera());
		return m_pGrab->getPixels();
	}

	core::position2di toScreen(const core::vector3df& point)
	{
		return m_pSmgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(point, m_pBench->getCamera());
	}

	f32 luminanceAt(const SPixels& pixels, const core::vector3df& point)
	{
		const core::position2di p = toScreen(point);
		return pixels.meanLuminance(core::recti(p.X - PatchRadius, p.Y - PatchRadius,
				p.X + PatchRadius + 1, p.Y + PatchRadius + 1));
	}

	//! The mesh node's triangles, 0 without a mesh.
	u32 triangles(const char* name)
	{
		scene::ISceneNode* node = m_pSmgr->getSceneNodeFromName(name);
		if (!node || node->getType() != scene::ESNT_MESH)
			return 0;
		scene::IMesh* mesh = static_cast<scene::IMeshSceneNode*>(node)->getMesh();
		u32 indices = 0;
		for (u32 i = 0; mesh && i < mesh->getMeshBufferCount(); ++i)
			indices += mesh->getMeshBuffer(i)->getIndexCount();
		return indices / 3;
	}

	CNoWaitClock m_cClock;
	std::unique_ptr<COrbelixShaderTest> m_pBench;
	std::unique_ptr<CLogCatcher> m_pCatcher;
	CBackBufferGrab* m_pGrab = nullptr;
};
}

TEST_F(CommonFormatsTest, EveryFormatLoadsDrawsItsTextureAndCastsAShadow)
{
	load(CommonFormats);
	EXPECT_TRUE(m_pCatcher->m_aLines.empty()) << m_pCatcher->m_aLines.front();
	const std::set<std::string> registered = registeredNodeNames(*m_pBench->getShaders());

	const SPixels& pixels = frame();
	ASSERT_FALSE(pixels.colors.empty());
	for (size_t i = 0; i < sizeof(Blocks) / sizeof(Blocks[0]); ++i)
	{
		const SBlock& block = Blocks[i];
		SCOPED_TRACE(block.name);
		EXPECT_EQ(triangles(block.name), 12u);
		EXPECT_EQ(registered.count(block.name), 1u);

		const f32 z = RowStart + RowStep * i;
		// The top face, lit from above at 45 degrees, in its texture's colour.
		const core::position2di top = toScreen(core::vector3df(0, Side, z));
		EXPECT_TRUE(showsColour(pixels.at(top.X, top.Y), block.colour))
			<< "top " << pixels.at(top.X, top.Y).color;
		// The ground just beyond the block away from the light lies in its
		// shadow; the ground as far beside it does not.
		const f32 shadowed = luminanceAt(pixels, core::vector3df(-Side, 0, z));
		const f32 lit = luminanceAt(pixels, core::vector3df(-Side, 0, z + RowStep / 2));
		EXPECT_LT(shadowed, lit * ShadowShareLimit) << "shadowed " << shadowed << ", lit " << lit;
	}
}

TEST_F(CommonFormatsTest, AFileLeftOutOrBrokenIsOneLineAndTheRestLoads)
{
	load(RefusedFiles);
	struct SCase
	{
		const char* file;
		const char* reason;
	};
	const SCase cases[] = {
		{ "left_out.lmts", "no loader for its format" },
		{ "left_out.pcx", "no loader for its format" },
		{ "broken.md2", "refused as broken" },
		{ "broken.tga", "refused as broken" },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.file);
		const std::vector<std::string> lines = m_pCatcher->linesNaming(c.file);
		ASSERT_EQ(lines.size(), 1u);
		EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
	}
	EXPECT_EQ(m_pCatcher->m_aLines.size(), sizeof(cases) / sizeof(cases[0]));

	// The nodes stay, without what did not load; everything else loads.
	EXPECT_EQ(triangles("LeftOutMesh"), 0u);
	EXPECT_EQ(triangles("BrokenMesh"), 0u);
	EXPECT_EQ(triangles("LeftOutTexture"), 12u);
	EXPECT_EQ(triangles("BrokenTexture"), 12u);
	EXPECT_EQ(triangles("GoodBlock"), 12u);
	EXPECT_EQ(m_pSmgr->getSceneNodeFromName("LeftOutTexture")->getMaterial(0).getTexture(0), nullptr);
	EXPECT_NE(m_pSmgr->getSceneNodeFromName("GoodBlock")->getMaterial(0).getTexture(0), nullptr);
	EXPECT_FALSE(frame().colors.empty());
}
