// The frame's cost on screen, F9: a line over the top of the 3D view with
// the CPU and wall time of the frame's steps, medians over the last second.
// The frame step tells frameSteps() where each step begins and ends; the
// benchmark times the same frame through the same calls.
#include "COrbelixShaderTest.h"

#include <chrono>
#include <cwchar>

#include "CRecentStepTimes.h"

using namespace irr;
using namespace orbelix::bench;

namespace
{
//! Steps do nothing when told: the frame while the line is off.
class CNoSteps : public IFrameStepObserver
{
public:
	virtual void beginStep(EFrameStep) {}
	virtual void endStep(EFrameStep) {}
};
CNoSteps NoSteps;

//! The steps the line names, and what it calls them.
struct SShownStep
{
	EFrameStep step;
	const wchar_t* label;
};
const SShownStep ShownSteps[] = {
	{ EFS_LIGHT_VIEWS, L"light views" },
	{ EFS_SHADOW_MAPS, L"shadow maps" },
	{ EFS_MAIN_DRAW, L"main draw" },
	{ EFS_GUI, L"GUI" },
};
//! Often enough to follow a change, rarely enough to read.
const std::chrono::milliseconds TextInterval(250);
const s32 LineMargin = 8;
const video::SColor LineBackground(0xC0000000);
const video::SColor LineColour(0xFFFFFFFF);
const c8* const LineName = "framecost";
}

bool COrbelixShaderTest::routeMeasureKey(const SEvent& event)
{
	const EKEY_CODE key = event.KeyInput.Key;
	if (key != KEY_F4 && key != KEY_F9)
		return false;
	if (event.KeyInput.PressedDown)
	{
		if (key == KEY_F4)
			toggleErrorView();
		else
			toggleFrameCost();
	}
	return true;
}

IFrameStepObserver& COrbelixShaderTest::frameSteps()
{
	if (m_pFrameCostText && m_pFrameCostText->isVisible())
		return *m_pStepTimes;
	return m_pStepObserver ? *m_pStepObserver : NoSteps;
}

gui::IGUIStaticText* COrbelixShaderTest::getFrameCostLine() const
{
	return m_pFrameCostText && m_pFrameCostText->isVisible() ? m_pFrameCostText : 0;
}

void COrbelixShaderTest::toggleFrameCost()
{
	if (!m_pFrameCostText)
	{
		m_pStepTimes = new CRecentStepTimes();
		gui::IGUIFont* font = m_pGui->getSkin()->getFont();
		const s32 rowHeight = font ? (s32)font->getDimension(L"Ag").Height : 20;
		const s32 width = (s32)m_pDrv->getScreenSize().Width;
		m_pFrameCostText = m_pGui->addStaticText(L"", core::recti(m_iViewLeft, 0, width, 2 * rowHeight + 2 * LineMargin),
				false, true, 0, -1, true);
		m_pFrameCostText->setName(LineName);
		m_pFrameCostText->setBackgroundColor(LineBackground);
		m_pFrameCostText->setOverrideColor(LineColour);
		m_pFrameCostText->setVisible(false);
	}
	const bool shown = !m_pFrameCostText->isVisible();
	m_pFrameCostText->setVisible(shown);
	m_pStepTimes->clear();
	m_pFrameCostText->setText(L"frame cost (F9): measuring");
	m_cNextFrameCostText = m_pClock->now() + TextInterval;
}

void COrbelixShaderTest::showFrameCost()
{
	if (!getFrameCostLine() || m_pClock->now() < m_cNextFrameCostText)
		return;
	m_cNextFrameCostText = m_pClock->now() + TextInterval;

	// Four times a second, into a fixed buffer.
	wchar_t line[256];
	s32 length = std::swprintf(line, 256, L"ms CPU / wall, medians of the last second:");
	for (const SShownStep& shown : ShownSteps)
	{
		const SPassTime time = m_pStepTimes->medianOf(shown.step);
		if (time.cpuMs < 0.0)
			length += std::swprintf(line + length, 256 - length, L"  %ls n/a", shown.label);
		else
			length += std::swprintf(line + length, 256 - length, L"  %ls %.1f / %.1f", shown.label, time.cpuMs,
					time.wallMs);
	}
	m_pFrameCostText->setText(line);
}
