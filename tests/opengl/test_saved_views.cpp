// Saved views: F6 saves the view shown into the scene's views file, F7 and
// Shift+F7 step through the start view and the saved ones, and a recalled
// view draws the frame it was saved from. A broken file keeps its good views.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <cstring>

#include "CBackBufferGrab.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaders.h"
#include "CScratchDataFolder.h"
#include "IFrameClock.h"
#include "TestDevices.h"
#include "TestInput.h"
#include "TestPanelInput.h"
#include "TestPixels.h"

using namespace irr;

namespace
{
const char* const ViewsFile = "data/scenes/four_obstacles.views";
//! Left of the panel's strip: the 3D view alone (the panel's frame-rate text changes).
const s32 PanelWidth = 250;
//! A point in the 3D view for the drags.
const s32 ViewX = 700;
const s32 ViewY = 400;

//! A clock the test moves on by hand, so the notes over the view have gone
//! when a frame is compared.
class CManualClock : public IFrameClock
{
public:
	virtual time_point now() { return m_cNow; }
	virtual void sleepFor(std::chrono::milliseconds duration) { m_cNow += duration; }

	time_point m_cNow = std::chrono::steady_clock::now();
};

std::string readFile(const std::string& name)
{
	std::ifstream file(name.c_str(), std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& name, const std::string& text)
{
	std::ofstream file(name.c_str(), std::ios::binary | std::ios::trunc);
	file << text;
}

class SavedViewsTest : public OpenGLTest
{
protected:
	void SetUp() override
	{
		OpenGLTest::SetUp();
		// The shipped views files stay out: the tests write their own.
		m_pFolder.reset(new CScratchDataFolder("saved_views",
				{ "scenes/four_obstacles.views", "scenes/glass_garden.views", "scenes/long_track.views" }));
		m_pFolder->enter();
	}

	void TearDown() override
	{
		m_pBench.reset();
		m_pFolder.reset();
		OpenGLTest::TearDown();
	}

	void startBench()
	{
		m_pBench.reset(new COrbelixShaderTest(m_pDevice, &m_cClock));
		m_pGrab = CBackBufferGrab::addTo(m_pGui);
		ASSERT_TRUE(m_pBench->run());
	}

	//! A frame drawn once every note over the view has gone.
	SPixels frame()
	{
		m_cClock.m_cNow += std::chrono::seconds(10);
		EXPECT_TRUE(m_pBench->run());
		m_pGrab->arm();
		EXPECT_TRUE(m_pBench->run());
		return m_pGrab->getPixels();
	}

	void drag(ETestMouseButton button, s32 dx, s32 dy)
	{
		postMouseMove(m_pDevice, ViewX, ViewY);
		postMouseButton(m_pDevice, button, true, ViewX, ViewY);
		postMouseMove(m_pDevice, ViewX + dx, ViewY + dy);
		postMouseButton(m_pDevice, button, false, ViewX + dx, ViewY + dy);
	}

	void pressF7(bool shift)
	{
		SEvent event;
		event.EventType = EET_KEY_INPUT_EVENT;
		event.KeyInput.Key = KEY_F7;
		event.KeyInput.Char = 0;
		event.KeyInput.Shift = shift;
		event.KeyInput.Control = false;
		for (bool down : { true, false })
		{
			event.KeyInput.PressedDown = down;
			m_pDevice->postEventFromUser(event);
		}
	}

	//! Pixels of the 3D view that differ.
	static u32 countChanged(const SPixels& a, const SPixels& b)
	{
		EXPECT_FALSE(a.empty());
		EXPECT_EQ(a.width, b.width);
		u32 changed = 0;
		for (u32 y = 0; y < a.height && y < b.height; ++y)
			for (u32 x = PanelWidth; x < a.width && x < b.width; ++x)
				changed += a.at(x, y) != b.at(x, y) ? 1 : 0;
		return changed;
	}

	std::unique_ptr<CScratchDataFolder> m_pFolder;
	CManualClock m_cClock;
	std::unique_ptr<COrbelixShaderTest> m_pBench;
	CBackBufferGrab* m_pGrab = nullptr;
};
}

TEST_F(SavedViewsTest, ASavedViewRecalledWithF7DrawsTheSameFrameAndSoDoesTheStartView)
{
	startBench();
	const SPixels start = frame();

	// Somewhere else, with other light and shadow settings.
	drag(ETMB_LEFT, 37, 23);
	drag(ETMB_RIGHT, -13, -41);
	replaceEditText(m_pDevice, "editDirection", L"-0.3, 0.9, 0.2");
	clickButton(m_pDevice, "btnDirection");
	chooseComboItem(m_pDevice, "shadowquality", orbelix::shaders::ESQ_POOR);
	chooseComboItem(m_pDevice, "rendershadows", orbelix::shaders::ESM_SOLID);
	const SPixels saved = frame();
	ASSERT_GT(countChanged(start, saved), 1000u);

	postKeyStroke(m_pDevice, KEY_F6);
	ASSERT_EQ(m_pBench->getViewCount(), 2u);
	EXPECT_EQ(m_pBench->getViewIndex(), 1u);
	const std::string written = readFile(ViewsFile);
	EXPECT_NE(written.find("<view name=\"view 1\""), std::string::npos) << written;
	EXPECT_NE(written.find("mode=\"1\" quality=\"Poor\""), std::string::npos) << written;

	// Away again, in every part of the view.
	drag(ETMB_LEFT, -61, 17);
	drag(ETMB_MIDDLE, 20, 30);
	replaceEditText(m_pDevice, "editDirection", L"0.5, 0.7, -0.4");
	clickButton(m_pDevice, "btnDirection");
	chooseComboItem(m_pDevice, "shadowquality", orbelix::shaders::ESQ_LOMID);
	chooseComboItem(m_pDevice, "rendershadows", orbelix::shaders::ESM_TRANSPARENT_COLOR);
	ASSERT_GT(countChanged(saved, frame()), 1000u);

	// F7 from view 1 wraps to the start view, again to view 1; Shift+F7 back.
	pressF7(false);
	EXPECT_EQ(m_pBench->getViewIndex(), 0u);
	EXPECT_EQ(countChanged(start, frame()), 0u) << "the start view";
	pressF7(false);
	EXPECT_EQ(m_pBench->getViewIndex(), 1u);
	EXPECT_EQ(countChanged(saved, frame()), 0u) << "the saved view";
	EXPECT_EQ(m_pBench->getShaders()->getShadowQuality(), orbelix::shaders::ESQ_POOR);
	EXPECT_EQ(m_pBench->getRenderShadows(), orbelix::shaders::ESM_SOLID);
	gui::IGUIComboBox* quality = panelElement<gui::IGUIComboBox>(m_pDevice, "shadowquality", gui::EGUIET_COMBO_BOX);
	ASSERT_NE(quality, nullptr);
	EXPECT_EQ(quality->getSelected(), orbelix::shaders::ESQ_POOR) << "the panel shows the view's quality";

	// The camera's controls go on from the recalled view: a wheel notch
	// dollies along its direction.
	scene::ICameraSceneNode* camera = m_pBench->getCamera();
	const core::vector3df direction = (camera->getTarget() - camera->getPosition()).normalize();
	const core::vector3df before = camera->getPosition();
	postMouseWheel(m_pDevice, 1.0f, ViewX, ViewY);
	core::vector3df moved = camera->getPosition() - before;
	EXPECT_NEAR(moved.getLength(), 5.0f, 1e-3f);
	EXPECT_GT(moved.normalize().dotProduct(direction), 0.9999f);

	pressF7(true);
	EXPECT_EQ(m_pBench->getViewIndex(), 0u);
	EXPECT_EQ(countChanged(start, frame()), 0u) << "Shift+F7 back to the start view";
}

TEST_F(SavedViewsTest, ABrokenViewsFileKeepsItsGoodViewsAndIsRewrittenOnlyBySavingWithTheBadOnesKept)
{
	const std::string good = "position=\"0 0 0\" target=\"-0.6 -0.3 0.7\" up=\"0 1 0\" fov=\"1.25\" "
			"light=\"0.6 0.8 0.3\" mode=\"3\" quality=\"Low\"/>";
	const std::string badView = "<view name=\"wide\" position=\"0 0 0\" target=\"0 0 1\" up=\"0 1 0\"\n"
			"      fov=\"wide\" light=\"0 1 0\" mode=\"1\" quality=\"Poor\"/>";
	const std::string text = "<?xml version=\"1.0\"?>\n<views>\n"
			"\t<view name=\"first\" " + good + "\n"
			"\t" + badView + "\n"
			"\t<view name=\"third\" " + good + "\n"
			"</views>\n";
	writeFile(ViewsFile, text);
	startBench();

	ASSERT_EQ(m_pBench->getViewCount(), 4u) << "the start view and three elements";
	EXPECT_NE(m_pBench->getView(1), nullptr);
	EXPECT_EQ(m_pBench->getView(2), nullptr);
	ASSERT_NE(m_pBench->getView(3), nullptr);
	EXPECT_EQ(m_pBench->getView(3)->name, "third");
	EXPECT_EQ(m_pBench->getView(3)->quality, orbelix::shaders::ESQ_LOW);
	const std::vector<std::string>& messages = m_pBench->getViewsFile().getMessages();
	ASSERT_EQ(messages.size(), 1u);
	EXPECT_EQ(messages[0].rfind(std::string(ViewsFile) + ":5: view 2: fov \"wide\"", 0), 0u) << messages[0];

	// Stepping passes over the bad view and writes nothing.
	pressF7(false);
	EXPECT_EQ(m_pBench->getViewIndex(), 1u);
	pressF7(false);
	EXPECT_EQ(m_pBench->getViewIndex(), 3u);
	pressF7(false);
	EXPECT_EQ(m_pBench->getViewIndex(), 0u);
	pressF7(true);
	EXPECT_EQ(m_pBench->getViewIndex(), 3u);
	EXPECT_EQ(m_pBench->getShaders()->getShadowQuality(), orbelix::shaders::ESQ_LOW);
	frame();
	EXPECT_EQ(readFile(ViewsFile), text);

	// A save adds the view before the closing tag; the rest stays as it was.
	postKeyStroke(m_pDevice, KEY_F6);
	const std::string saved = readFile(ViewsFile);
	const std::string::size_type closing = text.find("</views>");
	EXPECT_EQ(saved.substr(0, closing), text.substr(0, closing));
	EXPECT_EQ(saved.substr(closing).rfind("\t<view name=\"view 4\"", 0), 0u) << saved;
	EXPECT_EQ(m_pBench->getViewCount(), 5u);
	EXPECT_EQ(m_pBench->getViewIndex(), 4u);
}

TEST_F(SavedViewsTest, AFileThatBreaksOffKeepsTheViewsBeforeTheBreakAndAnUnreadableOneGivesNone)
{
	struct SCase
	{
		const char* text;
		u32 views;
		const char* message;
	};
	const SCase Cases[] = {
		{ "<views>\n<view position=\"1 2 3\" target=\"1 2 4\" up=\"0 1 0\" fov=\"1\" light=\"0 1 0\" mode=\"2\" quality=\"High\"/>\n"
		  "<view position=\"1 2 3\" target=\"1 2", 1, ":3: the value of target is not in quotes" },
		{ "\x89PNG\r\n\x1a\n\0\0\0", 0, ":1: no <views> element" },
		{ "<views>\n\n<camera/>\n</views>", 0, ":3: something other than a <view> element inside <views>" },
	};
	startBench();
	for (const SCase& test : Cases)
	{
		SCOPED_TRACE(test.message);
		writeFile(ViewsFile, test.text);
		loadListedScene(m_pDevice, "four_obstacles");
		EXPECT_EQ(m_pBench->getViewCount(), 1u + test.views);
		const std::vector<std::string>& messages = m_pBench->getViewsFile().getMessages();
		ASSERT_EQ(messages.size(), 1u);
		EXPECT_EQ(messages[0].rfind(std::string(ViewsFile) + test.message, 0), 0u) << messages[0];
		for (u32 i = 1; i <= test.views; ++i)
			EXPECT_NE(m_pBench->getView(i), nullptr);
		EXPECT_EQ(readFile(ViewsFile), test.text) << "read, never written";
	}
}
