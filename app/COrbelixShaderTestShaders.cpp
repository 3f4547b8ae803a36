// Shader files edited while the bench runs: a look at the files a few times
// a second, a rebuild of the programs whose files changed (F5: of all), the
// builds' messages over the 3D view, and the programs of before put back
// when a rebuilt program makes a frame far too slow.
#include "COrbelixShaderTest.h"

#include <chrono>
#include <cstdio>

#include "COrbelixMapView.h"
#include "COrbelixShaders.h"

using namespace irr;
using orbelix::shaders::CShaderProgramBuilder;

namespace
{
//! Often enough to see a saved file at once, rarely enough to cost nothing.
const std::chrono::milliseconds ShaderLookInterval(250);
//! A frame this long after a rebuild, and this many times the one before,
//! is the new programs' fault.
const std::chrono::seconds SlowFrame(2);
const int SlowFrameFactor = 2;

const video::SColor MessageBackground(0xE0400000);
const video::SColor MessageColor(0xFFFFFFFF);
const s32 MessageMargin = 8;

//! The words of line, as many to a row as fit into width in font.
void wrapLine(gui::IGUIFont* font, const core::stringw& line, u32 width, std::vector<core::stringw>& rows)
{
	core::stringw row;
	s32 start = 0;
	while (start < (s32)line.size())
	{
		s32 end = line.findNext(L' ', start);
		if (end < 0)
			end = line.size();
		const core::stringw word = line.subString(start, end - start);
		const core::stringw longer = row.empty() ? word : row + L" " + word;
		if (!row.empty() && font->getDimension(longer.c_str()).Width > width)
		{
			rows.push_back(row);
			row = word;
		}
		else
			row = longer;
		start = end + 1;
	}
	rows.push_back(row);
}
}

void COrbelixShaderTest::watchShaderFiles(IFrameClock::time_point now)
{
	bool changed = false;
	if (m_bWatchShaders && now >= m_cNextShaderLook)
	{
		m_cNextShaderLook = now + ShaderLookInterval;
		changed = m_cShaderWatcher.lookForChanges();
	}
	if (changed || m_bRebuildAllShaders)
		rebuildShaders(m_bRebuildAllShaders);
	m_bRebuildAllShaders = false;
}

void COrbelixShaderTest::rebuildShaders(bool all)
{
	CShaderProgramBuilder* builder = m_pShaders->getProgramBuilder();
	builder->beginRound();
	bool changed = m_pShaders->rebuildShaders(all);
	if (m_pMapView && m_pMapView->rebuildMaterial(*builder, all))
		changed = true;
	builder->endRound();
	takeShaderMessages();
	m_bShadersOnTrial = changed;
}

void COrbelixShaderTest::judgeShaders(IFrameClock::duration frameTime)
{
	const bool onTrial = m_bShadersOnTrial;
	m_bShadersOnTrial = false;
	if (onTrial && frameTime > SlowFrame && frameTime > SlowFrameFactor * m_cLastFrameTime)
	{
		const double seconds = std::chrono::duration<double>(frameTime).count();
		char why[128];
		std::snprintf(why, sizeof(why), "a frame took %.1f s with this version, the program before it is back", seconds);
		CShaderProgramBuilder* builder = m_pShaders->getProgramBuilder();
		builder->beginRound();
		m_pShaders->revertShaders(why);
		if (m_pMapView)
			m_pMapView->revertMaterial(*builder, why);
		builder->endRound();
		takeShaderMessages();
		return;
	}
	m_cLastFrameTime = frameTime;
}

// Wrapped once here, so a frame only draws them.
void COrbelixShaderTest::takeShaderMessages()
{
	m_aShaderMessages.clear();
	gui::IGUIFont* font = m_pGui->getSkin()->getFont();
	const std::string text = m_pShaders->getProgramBuilder()->getMessages();
	const s32 width = (s32)m_pDrv->getScreenSize().Width - m_iViewLeft - 2 * MessageMargin;
	if (!font || text.empty() || width <= 0)
		return;

	size_t start = 0;
	while (start < text.size())
	{
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		wrapLine(font, core::stringw(text.substr(start, end - start).c_str()), (u32)width, m_aShaderMessages);
		start = end + 1;
	}
}

// Over the top of the 3D view, as many rows as fit on the screen.
void COrbelixShaderTest::drawShaderMessages()
{
	gui::IGUIFont* font = m_pGui->getSkin()->getFont();
	if (m_aShaderMessages.empty() || !font)
		return;
	const core::dimension2du screen = m_pDrv->getScreenSize();
	const s32 rowHeight = (s32)font->getDimension(L"Ag").Height;
	const s32 rows = core::min_((s32)m_aShaderMessages.size(), ((s32)screen.Height - 2 * MessageMargin) / rowHeight);
	const core::recti box(m_iViewLeft, 0, screen.Width, rows * rowHeight + 2 * MessageMargin);
	m_pDrv->draw2DRectangle(MessageBackground, box);
	for (s32 i = 0; i < rows; ++i)
	{
		const s32 top = MessageMargin + i * rowHeight;
		font->draw(m_aShaderMessages[i], core::recti(m_iViewLeft + MessageMargin, top, screen.Width - MessageMargin,
				top + rowHeight), MessageColor, false, false, &box);
	}
}
