// Random use of the bench, the same every run: mouse and keys over the 3D
// view, panel clicks, shadow mode and quality changes (one short visit to the
// top quality, a few to the high one), light directions and scene reloads,
// each step followed by a frame. All input goes through the device's event
// path, as a person's would.
//
//   ORBELIX_LONG_RUN_FRAMES   frames of a session (default below)
#ifndef ORBELIX_C_RANDOM_SESSION_H
#define ORBELIX_C_RANDOM_SESSION_H

#include <cstdlib>
#include <random>
#include <string>

#include "COrbelixShaderTest.h"
#include "COrbelixShaders.h"
#include "PanelByName.h"

class CRandomSession
{
public:
	CRandomSession(irr::IrrlichtDevice* device, COrbelixShaderTest& bench) :
		m_pDevice(device), m_cBench(bench), m_cRandom(Seed), m_iFramesAtQuality(0)
	{
	}

	//! ORBELIX_LONG_RUN_FRAMES, or a default that takes a few minutes under
	//! OpenGL.
	static irr::u32 framesFromEnvironment()
	{
		const char* value = std::getenv("ORBELIX_LONG_RUN_FRAMES");
		const long frames = value ? std::atol(value) : 0;
		return frames > 0 ? (irr::u32)frames : DefaultFrames;
	}

	//! Every scene, mode, quality below the top and preview once, so the
	//! engine's caches hold all they will hold.
	bool tour()
	{
		for (irr::u32 i = 0; i < sceneCount(); ++i)
		{
			choosePanelItem(m_pDevice, "selectscene", i);
			clickPanelButton(m_pDevice, "load_scene");
			if (!frame())
				return false;
		}
		for (irr::s32 mode = 0; mode < ModeCount; ++mode)
		{
			choosePanelItem(m_pDevice, "rendershadows", mode);
			if (!frame())
				return false;
		}
		for (irr::s32 quality = orbelix::shaders::ESQ_HIGH; quality <= orbelix::shaders::ESQ_POOR; ++quality)
		{
			chooseQuality(quality);
			if (!frame())
				return false;
		}
		for (irr::s32 preview = 0; preview < PreviewCount; ++preview)
		{
			choosePanelItem(m_pDevice, "shadowmap", preview);
			if (!frame())
				return false;
		}
		return true;
	}

	//! One frame at the top quality, then back to a quick one.
	bool visitTopQuality()
	{
		chooseQuality(orbelix::shaders::ESQ_TOP);
		return frame();
	}

	//! count random steps; false as soon as the bench stops.
	bool steps(irr::u32 count)
	{
		for (irr::u32 i = 0; i < count; ++i)
		{
			if (!step())
				return false;
		}
		return true;
	}

	//! The state memory is compared in: the first scene, mode "Transparent
	//! Color", quality "LoMid", the first preview. The previews and the
	//! viewer keep the maps they were given until they are given others,
	//! even after a quality change has replaced them, so they are given the
	//! current ones. The driver frees some memory only a few frames after
	//! it was given up, hence the frames.
	bool settle()
	{
		choosePanelItem(m_pDevice, "rendershadows", orbelix::shaders::ESM_TRANSPARENT_COLOR);
		choosePanelItem(m_pDevice, "shadowquality", orbelix::shaders::ESQ_LOMID);
		choosePanelItem(m_pDevice, "shadowmap", 0);
		clickPanelButton(m_pDevice, "view_rtt");
		clickPanelButton(m_pDevice, "view_rtt");
		choosePanelItem(m_pDevice, "selectscene", 0);
		clickPanelButton(m_pDevice, "load_scene");
		m_iFramesAtQuality = 0;
		for (irr::u32 i = 0; i < SettleFrames; ++i)
		{
			if (!frame())
				return false;
		}
		return true;
	}

private:
	static constexpr irr::u32 DefaultFrames = 2000;
	static constexpr irr::u32 Seed = 7;
	static constexpr irr::u32 SettleFrames = 10;
	static constexpr irr::s32 ModeCount = 4;
	static constexpr irr::s32 PreviewCount = 8;

	//! Where the mouse roams: the 3D view right of the panel.
	static constexpr irr::s32 ViewLeft = 320;
	static constexpr irr::s32 ViewRight = 1020;
	static constexpr irr::s32 ViewTop = 4;
	static constexpr irr::s32 ViewBottom = 764;
	static constexpr irr::s32 MouseStep = 40;

	//! Large maps take long to draw: a visit to a large quality lasts a few
	//! frames. Indexed by quality.
	static constexpr irr::u32 QualityVisitFrames[] = { 1, 2, 4, 0, 0, 0 };
	//! What a step chooses: mostly the quick qualities.
	static constexpr irr::s32 StepQualities[] = { orbelix::shaders::ESQ_HIGH, orbelix::shaders::ESQ_HIMID,
		orbelix::shaders::ESQ_LOMID, orbelix::shaders::ESQ_LOMID, orbelix::shaders::ESQ_LOW,
		orbelix::shaders::ESQ_LOW, orbelix::shaders::ESQ_POOR, orbelix::shaders::ESQ_POOR };
	static constexpr irr::s32 QuickQualities[] = { orbelix::shaders::ESQ_LOMID, orbelix::shaders::ESQ_LOW,
		orbelix::shaders::ESQ_POOR };
	static constexpr const wchar_t* Directions[] = { L"0.6, 0.8, 0.3", L"1,1", L"", L"0, 1, 0", L"-1, 0.2, 0.5",
		L"abc", L"1e39, 0, 0" };
	//! Saving a map of a large quality would write a picture of up to 1 GiB:
	//! then the viewer button is clicked instead.
	static constexpr const irr::c8* Buttons[] = { "lockframerate", "view_rtt", "save_rtt", "btnDirection" };

	template <class T, irr::u32 N>
	static irr::u32 countOf(T (&)[N])
	{
		return N;
	}

	//! std::mt19937's sequence is fixed by the standard and only its raw
	//! output is used, so every run makes the same choices.
	irr::u32 pick(irr::u32 count) { return m_cRandom() % count; }
	irr::s32 pickIn(irr::s32 low, irr::s32 high) { return low + (irr::s32)pick((irr::u32)(high - low + 1)); }
	irr::s32 pickX() { return pickIn(ViewLeft, ViewRight); }
	irr::s32 pickY() { return pickIn(ViewTop, ViewBottom); }

	bool step()
	{
		const irr::u32 action = pick(100);
		if (action < 35)
			dragInView();
		else if (action < 45)
			turnWheel();
		else if (action < 55)
			pressKeys();
		else if (action < 60)
			clickButton();
		else if (action < 66)
			choosePanelItem(m_pDevice, "rendershadows", pick(ModeCount));
		else if (action < 72)
			chooseQuality(StepQualities[pick(countOf(StepQualities))]);
		else if (action < 75)
			choosePanelItem(m_pDevice, "shadowmap", pick(PreviewCount));
		else if (action < 78)
			loadScene(pick(sceneCount() ? sceneCount() : 1));
		else if (action < 80)
			setDirection(Directions[pick(countOf(Directions))]);
		return frame();
	}

	bool frame()
	{
		const bool running = m_cBench.run();
		// However a large quality was reached, it is left soon.
		const irr::s32 quality = m_cBench.getShadowQuality();
		if (m_iFramesAtQuality == 0 && quality >= orbelix::shaders::ESQ_TOP && quality <= orbelix::shaders::ESQ_POOR)
			m_iFramesAtQuality = QualityVisitFrames[quality];
		if (m_iFramesAtQuality > 0 && --m_iFramesAtQuality == 0)
			chooseQuality(QuickQualities[pick(countOf(QuickQualities))]);
		return running;
	}

	void chooseQuality(irr::s32 quality)
	{
		choosePanelItem(m_pDevice, "shadowquality", quality);
		m_iFramesAtQuality = QualityVisitFrames[quality];
	}

	void dragInView()
	{
		static const ETestMouseButton MouseButtons[] = { ETMB_LEFT, ETMB_RIGHT, ETMB_MIDDLE };
		const ETestMouseButton button = MouseButtons[pick(countOf(MouseButtons))];
		irr::s32 x = pickX(), y = pickY();
		postMouseMove(m_pDevice, x, y);
		postMouseButton(m_pDevice, button, true, x, y);
		for (irr::u32 moves = 1 + pick(6); moves > 0; --moves)
		{
			x = irr::core::clamp(x + pickIn(-MouseStep, MouseStep), ViewLeft, ViewRight);
			y = irr::core::clamp(y + pickIn(-MouseStep, MouseStep), ViewTop, ViewBottom);
			postMouseMove(m_pDevice, x, y);
		}
		postMouseButton(m_pDevice, button, false, x, y);
	}

	void turnWheel()
	{
		const irr::s32 x = pickX(), y = pickY();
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
		postClick(m_pDevice, pickX(), pickY());
		switch (pick(3))
		{
		case 0: // roll while dragging
		{
			const irr::s32 x = pickX(), y = pickY();
			postKey(m_pDevice, irr::KEY_SPACE, true, L' ');
			postMouseMove(m_pDevice, x, y);
			postMouseMove(m_pDevice, irr::core::clamp(x + pickIn(-MouseStep, MouseStep), ViewLeft, ViewRight), y);
			postKey(m_pDevice, irr::KEY_SPACE, false, L' ');
			break;
		}
		case 1:
			postKeyStroke(m_pDevice, irr::KEY_RETURN);
			break;
		default:
		{
			const irr::u32 letter = pick(26);
			postKeyStroke(m_pDevice, (irr::EKEY_CODE)(irr::KEY_KEY_A + letter), (wchar_t)(L'a' + letter));
			break;
		}
		}
	}

	void clickButton()
	{
		std::string button = Buttons[pick(countOf(Buttons))];
		if (m_iFramesAtQuality > 0 && button == "save_rtt")
			button = "view_rtt";
		clickPanelButton(m_pDevice, button.c_str());
	}

	irr::u32 sceneCount() const
	{
		irr::gui::IGUIComboBox* scenes = static_cast<irr::gui::IGUIComboBox*>(
				findPanelElement(m_pDevice, "selectscene", irr::gui::EGUIET_COMBO_BOX));
		return scenes ? scenes->getItemCount() : 0;
	}

	void loadScene(irr::u32 item)
	{
		choosePanelItem(m_pDevice, "selectscene", item);
		clickPanelButton(m_pDevice, "load_scene");
	}

	void setDirection(const wchar_t* text)
	{
		typeIntoPanelEditBox(m_pDevice, "editDirection", text);
		clickPanelButton(m_pDevice, "btnDirection");
	}

	irr::IrrlichtDevice* m_pDevice;
	COrbelixShaderTest& m_cBench;
	std::mt19937 m_cRandom;
	//! Frames left before a large quality is left again; 0 at a quick one.
	irr::u32 m_iFramesAtQuality;
};

#endif
