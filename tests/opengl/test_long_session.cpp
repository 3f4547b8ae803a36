// A long session of random use, the same every run: mouse and keys over the
// 3D view, panel clicks, shadow mode and quality changes (one short visit to
// the top quality and a few to the high one) and scene reloads. The bench
// must draw every frame, and the resident memory after the session's steady
// part must match the memory before it.
//
//   ORBELIX_LONG_RUN_FRAMES   frames of the session (default below)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <random>
#include <string>

#include "COrbelixShaderTest.h"
#include "COrbelixShaders.h"
#include "PanelByName.h"
#include "TestDevices.h"

using namespace irr;
using namespace orbelix::shaders;

namespace
{
const char* const FramesVariable = "ORBELIX_LONG_RUN_FRAMES";
const u32 DefaultFrames = 2000;
//! The first frames, which fill the engine's and the driver's caches, are
//! not measured; the one visit to the top quality is among them, since the
//! driver keeps some of what it needed for it.
const u32 WarmUpPercent = 25;
const u32 SessionSeed = 7;

//! Resident memory may grow this much over the steady part. A leaked
//! shadow map of the default quality is 16 MiB and the steady part changes
//! quality and scene dozens of times, so a leak per change or reload shows
//! as hundreds of MiB; the allocators' own noise measured well below this.
const long RssGrowthBoundKiB = 64 * 1024;

//! Large maps take long to draw: a visit to a large quality lasts a few
//! frames, and the top quality is visited once. Indexed by quality.
const u32 QualityVisitFrames[] = { 1, 2, 4, 0, 0, 0 };
//! What the session chooses: mostly the quick qualities.
const s32 SessionQualities[] = { ESQ_HIGH, ESQ_HIMID, ESQ_LOMID, ESQ_LOMID, ESQ_LOW, ESQ_LOW, ESQ_POOR, ESQ_POOR };
const s32 QuickQualities[] = { ESQ_LOMID, ESQ_LOW, ESQ_POOR };

//! Where the mouse roams: the 3D view right of the panel.
const s32 ViewLeft = 320;
const s32 ViewRight = 1020;
const s32 ViewTop = 4;
const s32 ViewBottom = 764;

const s32 ModeCount = 4;
const s32 PreviewCount = 8;
const wchar_t* const Directions[] = { L"0.6, 0.8, 0.3", L"1,1", L"", L"0, 1, 0", L"-1, 0.2, 0.5", L"abc", L"1e39, 0, 0" };

//! Resident memory in use: the C allocator first hands its free pages back
//! to the system, which keeps freed large maps from counting.
long residentKiB()
{
	malloc_trim(0);
	std::ifstream status("/proc/self/status");
	std::string line;
	while (std::getline(status, line))
	{
		if (line.compare(0, 6, "VmRSS:") == 0)
			return std::atol(line.c_str() + 6);
	}
	return -1;
}

//! What the engine holds for the bench; a leak of any of these shows
//! exactly, without the noise of resident memory.
struct SEngineObjects
{
	u32 textures;
	u32 materialRenderers;
	u32 meshes;
	u32 sceneNodes;
	u32 guiElements;

	bool operator==(const SEngineObjects& o) const
	{
		return textures == o.textures && materialRenderers == o.materialRenderers && meshes == o.meshes
				&& sceneNodes == o.sceneNodes && guiElements == o.guiElements;
	}
};

std::ostream& operator<<(std::ostream& os, const SEngineObjects& o)
{
	return os << o.textures << " textures, " << o.materialRenderers << " material renderers, " << o.meshes
			  << " meshes, " << o.sceneNodes << " scene nodes, " << o.guiElements << " GUI elements";
}

template <class TNode>
u32 countBelow(TNode* node)
{
	u32 count = 1;
	for (typename core::list<TNode*>::ConstIterator it = node->getChildren().begin(); it != node->getChildren().end(); ++it)
		count += countBelow(*it);
	return count;
}

SEngineObjects countEngineObjects(IrrlichtDevice* device)
{
	SEngineObjects objects;
	objects.textures = device->getVideoDriver()->getTextureCount();
	objects.materialRenderers = device->getVideoDriver()->getMaterialRendererCount();
	objects.meshes = device->getSceneManager()->getMeshCache()->getMeshCount();
	objects.sceneNodes = countBelow(device->getSceneManager()->getRootSceneNode());
	objects.guiElements = countBelow(device->getGUIEnvironment()->getRootGUIElement());
	return objects;
}

u32 sessionFrames()
{
	const char* value = std::getenv(FramesVariable);
	const long frames = value ? std::atol(value) : 0;
	return frames > 0 ? (u32)frames : DefaultFrames;
}

class CNoWaitClock : public IFrameClock
{
public:
	virtual time_point now() { return std::chrono::steady_clock::now(); }
	virtual void sleepFor(std::chrono::milliseconds) {}
};

//! Random use of the bench. std::mt19937's sequence is fixed by the
//! standard, and only its raw output is used, so every run is the same.
class CRandomSession
{
public:
	CRandomSession(IrrlichtDevice* device, COrbelixShaderTest& bench) :
		m_pDevice(device), m_cBench(bench), m_cRandom(SessionSeed)
	{
	}

	//! Some input, then one frame; false if the bench stopped.
	bool step()
	{
		const u32 action = pick(100);
		if (action < 35)
			dragInView();
		else if (action < 45)
			turnWheel();
		else if (action < 55)
			pressKeys();
		else if (action < 60)
			clickPanelButton(m_pDevice, pickButton());
		else if (action < 66)
			choosePanelItem(m_pDevice, "rendershadows", pick(ModeCount));
		else if (action < 72)
			chooseQuality(SessionQualities[pick(countOf(SessionQualities))]);
		else if (action < 75)
			choosePanelItem(m_pDevice, "shadowmap", pick(PreviewCount));
		else if (action < 78)
			loadRandomScene();
		else if (action < 80)
			setDirection(Directions[pick(countOf(Directions))]);
		return frame();
	}

	//! One frame at the top quality, then back to a lower one.
	bool visitTopQuality()
	{
		chooseQuality(ESQ_TOP);
		return frame();
	}

	//! Every scene, mode, quality below the top and preview once, so the
	//! engine's caches hold all they will hold.
	bool tour()
	{
		gui::IGUIComboBox* scenes = static_cast<gui::IGUIComboBox*>(
				findPanelElement(m_pDevice, "selectscene", gui::EGUIET_COMBO_BOX));
		for (u32 i = 0; scenes && i < scenes->getItemCount(); ++i)
		{
			choosePanelItem(m_pDevice, "selectscene", i);
			clickPanelButton(m_pDevice, "load_scene");
			if (!frame())
				return false;
		}
		for (s32 mode = 0; mode < ModeCount; ++mode)
		{
			choosePanelItem(m_pDevice, "rendershadows", mode);
			if (!frame())
				return false;
		}
		for (s32 quality = ESQ_HIGH; quality <= ESQ_POOR; ++quality)
		{
			chooseQuality(quality);
			if (!frame())
				return false;
		}
		for (s32 preview = 0; preview < PreviewCount; ++preview)
		{
			choosePanelItem(m_pDevice, "shadowmap", preview);
			if (!frame())
				return false;
		}
		return true;
	}

	//! The state both memory readings are taken in. The previews and the
	//! viewer keep the maps they were given until they are given others,
	//! even after a quality change has replaced them, so they are given the
	//! current ones.
	bool settle()
	{
		choosePanelItem(m_pDevice, "rendershadows", ESM_TRANSPARENT_COLOR);
		choosePanelItem(m_pDevice, "shadowquality", ESQ_LOMID);
		choosePanelItem(m_pDevice, "shadowmap", 0);
		clickPanelButton(m_pDevice, "view_rtt");
		clickPanelButton(m_pDevice, "view_rtt");
		choosePanelItem(m_pDevice, "selectscene", 0);
		clickPanelButton(m_pDevice, "load_scene");
		m_iFramesAtQuality = 0;
		return frame() && frame();
	}

private:
	u32 pick(u32 count) { return m_cRandom() % count; }
	template <class T, u32 N>
	static u32 countOf(T (&)[N]) { return N; }
	s32 pickIn(s32 low, s32 high) { return low + (s32)pick((u32)(high - low + 1)); }

	bool frame()
	{
		const bool running = m_cBench.run();
		// However a large quality was reached, it is left soon.
		const s32 quality = m_cBench.getShadowQuality();
		if (m_iFramesAtQuality == 0 && quality >= ESQ_TOP && quality <= ESQ_POOR && QualityVisitFrames[quality] > 0)
			m_iFramesAtQuality = QualityVisitFrames[quality];
		if (m_iFramesAtQuality > 0 && --m_iFramesAtQuality == 0)
			chooseQuality(QuickQualities[pick(countOf(QuickQualities))]);
		return running;
	}

	void chooseQuality(s32 quality)
	{
		choosePanelItem(m_pDevice, "shadowquality", quality);
		m_iFramesAtQuality = QualityVisitFrames[quality];
	}

	void dragInView()
	{
		static const ETestMouseButton Buttons[] = { ETMB_LEFT, ETMB_RIGHT, ETMB_MIDDLE };
		const ETestMouseButton button = Buttons[pick(3)];
		s32 x = pickIn(ViewLeft, ViewRight), y = pickIn(ViewTop, ViewBottom);
		postMouseMove(m_pDevice, x, y);
		postMouseButton(m_pDevice, button, true, x, y);
		for (u32 moves = 1 + pick(6); moves > 0; --moves)
		{
			x = core::clamp(x + pickIn(-40, 40), ViewLeft, ViewRight);
			y = core::clamp(y + pickIn(-40, 40), ViewTop, ViewBottom);
			postMouseMove(m_pDevice, x, y);
		}
		postMouseButton(m_pDevice, button, false, x, y);
	}

	void turnWheel()
	{
		const s32 x = pickIn(ViewLeft, ViewRight), y = pickIn(ViewTop, ViewBottom);
		const bool farValue = pick(3) == 0;
		if (farValue)
			postMouseButton(m_pDevice, ETMB_RIGHT, true, x, y);
		postMouseWheel(m_pDevice, pick(2) ? 1.0f : -1.0f, x, y);
		if (farValue)
			postMouseButton(m_pDevice, ETMB_RIGHT, false, x, y);
	}

	void pressKeys()
	{
		// A click into the view first, so the keys reach the camera rather
		// than a panel element that has the focus.
		postClick(m_pDevice, pickIn(ViewLeft, ViewRight), pickIn(ViewTop, ViewBottom));
		switch (pick(3))
		{
		case 0: // roll while dragging
		{
			s32 x = pickIn(ViewLeft, ViewRight), y = pickIn(ViewTop, ViewBottom);
			postKey(m_pDevice, KEY_SPACE, true, L' ');
			postMouseMove(m_pDevice, x, y);
			postMouseMove(m_pDevice, core::clamp(x + pickIn(-40, 40), ViewLeft, ViewRight), y);
			postKey(m_pDevice, KEY_SPACE, false, L' ');
			break;
		}
		case 1:
			postKeyStroke(m_pDevice, KEY_RETURN);
			break;
		default:
			postKeyStroke(m_pDevice, (EKEY_CODE)(KEY_KEY_A + pick(26)), (wchar_t)(L'a' + pick(26)));
			break;
		}
	}

	const c8* pickButton()
	{
		// Saving a map of the high quality would write a 256 MiB picture.
		static const c8* const Buttons[] = { "lockframerate", "view_rtt", "save_rtt", "btnDirection" };
		const c8* button = Buttons[pick(4)];
		if (m_iFramesAtQuality > 0 && std::string(button) == "save_rtt")
			return "view_rtt";
		return button;
	}

	void loadRandomScene()
	{
		gui::IGUIComboBox* scenes = static_cast<gui::IGUIComboBox*>(
				findPanelElement(m_pDevice, "selectscene", gui::EGUIET_COMBO_BOX));
		if (scenes && scenes->getItemCount() > 0)
			choosePanelItem(m_pDevice, "selectscene", pick(scenes->getItemCount()));
		clickPanelButton(m_pDevice, "load_scene");
	}

	void setDirection(const wchar_t* text)
	{
		typeIntoPanelEditBox(m_pDevice, "editDirection", text);
		clickPanelButton(m_pDevice, "btnDirection");
	}

	IrrlichtDevice* m_pDevice;
	COrbelixShaderTest& m_cBench;
	std::mt19937 m_cRandom;
	u32 m_iFramesAtQuality = 0;
};
}

TEST_F(OpenGLTest, ALongRandomSessionDrawsEveryFrameAndKeepsItsMemory)
{
	const u32 frames = sessionFrames();
	const u32 warmUp = frames * WarmUpPercent / 100;
	CNoWaitClock clock;
	COrbelixShaderTest bench(m_pDevice, &clock);
	CRandomSession session(m_pDevice, bench);

	ASSERT_TRUE(session.tour());
	ASSERT_TRUE(session.visitTopQuality());
	for (u32 i = 0; i < warmUp; ++i)
		ASSERT_TRUE(session.step()) << "frame " << i;
	ASSERT_TRUE(session.settle());
	const SEngineObjects objectsBefore = countEngineObjects(m_pDevice);
	const long before = residentKiB();

	for (u32 i = warmUp; i < frames; ++i)
		ASSERT_TRUE(session.step()) << "frame " << i;
	ASSERT_TRUE(session.settle());
	const SEngineObjects objectsAfter = countEngineObjects(m_pDevice);
	const long after = residentKiB();

	std::cout << "long session: " << frames << " frames, resident memory " << before << " KiB before the steady part, "
			  << after << " KiB after (" << (after - before) << " KiB)" << std::endl;
	RecordProperty("ResidentKiBBefore", std::to_string(before));
	RecordProperty("ResidentKiBAfter", std::to_string(after));
	ASSERT_GT(before, 0);
	EXPECT_LT(after - before, RssGrowthBoundKiB);
	EXPECT_EQ(objectsAfter, objectsBefore);

	EXPECT_EQ(bench.getShaders()->getShadowMode(), ESM_TRANSPARENT_COLOR);
	for (s32 map = 0; map < ESMAP_COUNT; ++map)
		EXPECT_NE(bench.getShaders()->getShadowMap((EShadowMap)map), nullptr) << "map " << map;
	EXPECT_EQ(m_pSmgr->getActiveCamera(), bench.getCamera());
}
