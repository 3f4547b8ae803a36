// A GPU that cannot give the shadow maps of a quality: the bench keeps
// running, draws without those maps, and the next quality change brings
// the shadows back.
//
// Mesa's software driver takes maps up to 16384 pixels, so the refusal of a
// smaller driver is played here: while a CTextureSizeRefusal lives, the
// driver is asked for an over-size texture in place of any texture larger
// than the given side, and refuses it exactly as it refuses every texture
// beyond its maximum size.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <chrono>
#include <dlfcn.h>
#include <memory>

#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaderTestProbe.h"
#include "COrbelixShaders.h"
#include "CBackBufferGrab.h"
#include "OrbelixEngine.h"
#include "PanelByName.h"
#include "TestDevices.h"

using namespace irr;
using namespace orbelix::shaders;

namespace
{
//! Textures above this side are refused; 0 while nothing is refused.
GLsizei g_iLargestTextureSide = 0;
}

// Every texture the engine creates passes here on its way to the driver.
extern "C" void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
		GLint border, GLenum format, GLenum type, const GLvoid* pixels)
{
	typedef void (*FTexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid*);
	static const FTexImage2D driverTexImage2D = reinterpret_cast<FTexImage2D>(dlsym(RTLD_NEXT, "glTexImage2D"));
	if (g_iLargestTextureSide > 0 && (width > g_iLargestTextureSide || height > g_iLargestTextureSide))
	{
		GLint driverMaximum = 0;
		glGetIntegerv(GL_MAX_TEXTURE_SIZE, &driverMaximum);
		width = height = driverMaximum + 1;
	}
	driverTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

namespace
{
class CTextureSizeRefusal
{
public:
	explicit CTextureSizeRefusal(GLsizei largestSide) { g_iLargestTextureSide = largestSide; }
	~CTextureSizeRefusal() { g_iLargestTextureSide = 0; }
};

const char* const BoxOverGround = "fixtures/malformed/box_over_ground.xml";
const core::vector3df ViewerPosition(0, 100, -100);
const core::vector3df ViewerTarget(0, 0, 0);
//! Straight down from the light onto the ground below the box, and open
//! ground well away from the box's shadow.
const core::vector3df BelowBox(0, 0, 0);
const core::vector3df OpenGround(60, 0, 0);
const s32 PatchRadius = 4;
//! A shadow is darker than open ground by more than this share...
const f32 ShadowRatio = 0.8f;
//! ...and unshadowed ground below the box matches open ground this closely.
const f32 NoShadowRatio = 0.9f;

//! The largest side a driver of this kind takes, and the quality beyond it.
const GLsizei SmallDriverMaximum = 8192;
const s32 QualityItemTop = ESQ_TOP;
const s32 QualityItemHigh = ESQ_HIGH;
const s32 QualityItemHiMid = ESQ_HIMID;
const s32 QualityItemLoMid = ESQ_LOMID;
const s32 QualityItemLow = ESQ_LOW;

//! The last line of a text, with its line feed.
std::string lastLine(const std::string& text)
{
	const size_t end = text.size() > 1 ? text.rfind('\n', text.size() - 2) : std::string::npos;
	return end == std::string::npos ? text : text.substr(end + 1);
}

class GpuRefusal : public OpenGLTest
{
protected:
	void SetUp() override
	{
		OpenGLTest::SetUp();
		m_pBench.reset(new COrbelixShaderTest(m_pDevice, &m_cClock));
		m_pGrab = CBackBufferGrab::addTo(m_pGui);
		COrbelixShaderTestProbe::reloadScene(*m_pBench, BoxOverGround);
		m_pBench->getShaders()->setLightDirection(core::vector3df(0, 1, 0));
		placeViewer();
	}

	void TearDown() override
	{
		m_pBench.reset();
		OpenGLTest::TearDown();
	}

	void placeViewer()
	{
		scene::ICameraSceneNode* camera = m_pBench->getCamera();
		camera->setPosition(ViewerPosition);
		camera->setTarget(ViewerTarget);
		camera->updateAbsolutePosition();
	}

	//! Draws a frame and returns the brightness below the box relative to
	//! open ground, and the open ground's brightness.
	void drawFrame(f32& belowBoxShare, f32& openGround)
	{
		m_pGrab->arm();
		ASSERT_TRUE(m_pBench->run());
		ASSERT_FALSE(m_pGrab->getPixels().empty());
		orbelix::engine::updateMatrices(m_pBench->getCamera());
		openGround = brightness(OpenGround);
		belowBoxShare = brightness(BelowBox) / openGround;
	}

	f32 brightness(const core::vector3df& point) const
	{
		const core::position2di p = m_pSmgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
				point, m_pBench->getCamera());
		return m_pGrab->getPixels().meanLuminance(
				core::recti(p.X - PatchRadius, p.Y - PatchRadius, p.X + PatchRadius + 1, p.Y + PatchRadius + 1));
	}

	//! What the first preview, the near solid map's, holds.
	video::ITexture* shownPreview() const
	{
		return static_cast<gui::IGUIImage*>(findPanelElement(m_pDevice, "shadow_rtt", gui::EGUIET_IMAGE))->getImage();
	}

	bool allMapsMissing() const
	{
		for (s32 map = 0; map < ESMAP_COUNT; ++map)
		{
			if (m_pBench->getShaders()->getShadowMap((EShadowMap)map))
				return false;
		}
		return true;
	}

	CNoWaitClock m_cClock;
	std::unique_ptr<COrbelixShaderTest> m_pBench;
	CBackBufferGrab* m_pGrab = nullptr;
};
}

TEST_F(GpuRefusal, ARefusedSideIsSaidAndTheSideBeforeItKept)
{
	f32 share = 0, lit = 0;
	drawFrame(share, lit);
	ASSERT_LT(share, ShadowRatio) << "the box casts a shadow with maps the driver gives";
	video::ITexture* before = m_pBench->getShaders()->getShadowMap(ESMAP_NEAR_SOLID);
	ASSERT_NE(before, nullptr);

	{
		CTextureSizeRefusal smallDriver(SmallDriverMaximum);
		testing::internal::CaptureStdout();
		ASSERT_TRUE(choosePanelItem(m_pDevice, "shadowquality", QualityItemTop));
		// After the engine's own log of the refusal, one line of ours.
		const std::string said = lastLine(testing::internal::GetCapturedStdout());
		EXPECT_EQ(said, "The 16384 x 16384 shadow maps could not be made (the driver refused them or memory ran out): "
				"2048 x 2048 kept\n");

		// The side before is made again and the panel shows it.
		EXPECT_EQ(m_pBench->getShaders()->getShadowQuality(), ESQ_LOMID);
		EXPECT_EQ(m_pBench->getShadowQuality(), QualityItemLoMid);
		gui::IGUIComboBox* qualities = static_cast<gui::IGUIComboBox*>(
				findPanelElement(m_pDevice, "shadowquality", gui::EGUIET_COMBO_BOX));
		EXPECT_EQ(qualities->getSelected(), QualityItemLoMid);
		for (s32 map = 0; map < ESMAP_COUNT; ++map)
		{
			video::ITexture* texture = m_pBench->getShaders()->getShadowMap((EShadowMap)map);
			ASSERT_NE(texture, nullptr) << "map " << map;
			EXPECT_EQ(texture->getSize(), core::dimension2du(2048, 2048));
		}
		EXPECT_EQ(shownPreview(), m_pBench->getShaders()->getShadowMap(ESMAP_NEAR_SOLID));
		gui::IGUIElement* note = findPanelElement(m_pDevice, "mapnote", gui::EGUIET_STATIC_TEXT);
		ASSERT_NE(note, nullptr);
		EXPECT_TRUE(note->isVisible());
		EXPECT_EQ(std::string(core::stringc(note->getText()).c_str()) + "\n", said);

		drawFrame(share, lit);
		EXPECT_LT(share, ShadowRatio) << "the shadow stays";

		// A scene loaded meanwhile has its shadows too.
		COrbelixShaderTestProbe::reloadScene(*m_pBench, BoxOverGround);
		placeViewer();
		drawFrame(share, lit);
		EXPECT_LT(share, ShadowRatio);
	}

	// A side that can be made takes the line away.
	ASSERT_TRUE(choosePanelItem(m_pDevice, "shadowquality", QualityItemLow));
	EXPECT_EQ(m_pBench->getShaders()->getShadowMap(ESMAP_NEAR_SOLID)->getSize(), core::dimension2du(1024, 1024));
	EXPECT_FALSE(findPanelElement(m_pDevice, "mapnote", gui::EGUIET_STATIC_TEXT)->isVisible());
	drawFrame(share, lit);
	EXPECT_LT(share, ShadowRatio);
}

TEST_F(GpuRefusal, AQualityChosenInOffIsMadeWhenLeavingOffOrTheLastSideMadeKept)
{
	// In Off a quality change makes no maps; leaving Off makes them, and
	// refused there, the last side that was made comes back.
	ASSERT_TRUE(choosePanelItem(m_pDevice, "rendershadows", ESM_OFF));
	ASSERT_TRUE(choosePanelItem(m_pDevice, "shadowquality", QualityItemHigh));
	EXPECT_TRUE(allMapsMissing());
	{
		CTextureSizeRefusal smallDriver(SmallDriverMaximum / 2);
		testing::internal::CaptureStdout();
		ASSERT_TRUE(choosePanelItem(m_pDevice, "rendershadows", ESM_SOLID));
		EXPECT_EQ(lastLine(testing::internal::GetCapturedStdout()), "The 8192 x 8192 shadow maps could not be made (the "
				"driver refused them or memory ran out): 2048 x 2048 kept\n");
	}
	EXPECT_EQ(m_pBench->getShadowQuality(), QualityItemLoMid);
	ASSERT_NE(m_pBench->getShaders()->getShadowMap(ESMAP_NEAR_SOLID), nullptr);
	EXPECT_EQ(m_pBench->getShaders()->getShadowMap(ESMAP_NEAR_SOLID)->getSize(), core::dimension2du(2048, 2048));
	EXPECT_EQ(shownPreview(), m_pBench->getShaders()->getShadowMap(ESMAP_NEAR_SOLID));
	f32 share = 0, lit = 0;
	drawFrame(share, lit);
	EXPECT_LT(share, ShadowRatio) << "the shadow is there";
}

TEST_F(OpenGLTest, MapsRefusedFromTheStartLeaveNoSideToKeep)
{
	// Refused from the start, there is no side to go back to: the scene is
	// drawn without maps, and the panel keeps the quality chosen.
	CTextureSizeRefusal smallDriver(1024);
	CNoWaitClock clock;
	testing::internal::CaptureStdout();
	COrbelixShaderTest bench(m_pDevice, &clock);
	testing::internal::GetCapturedStdout();
	for (s32 map = 0; map < ESMAP_COUNT; ++map)
		EXPECT_EQ(bench.getShaders()->getShadowMap((EShadowMap)map), nullptr) << "map " << map;

	testing::internal::CaptureStdout();
	ASSERT_TRUE(choosePanelItem(m_pDevice, "shadowquality", QualityItemHiMid));
	EXPECT_EQ(lastLine(testing::internal::GetCapturedStdout()), "The 4096 x 4096 shadow maps could not be made (the driver "
			"refused them or memory ran out): shadows drawn without them\n");
	EXPECT_EQ(bench.getShadowQuality(), QualityItemHiMid);
	EXPECT_EQ(bench.getShaders()->getShadowMap(ESMAP_NEAR_SOLID), nullptr);
	EXPECT_TRUE(bench.run());
}
