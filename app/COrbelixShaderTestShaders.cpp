// Shader files edited while the bench runs: a look at the files a few times
// a second, a check of every build of a changed file spread over the
// frames while the old programs draw, then a rebuild of the programs whose
// files changed (F5: of all), the builds' messages over the 3D view (at
// most a few lines), a note that says what was rebuilt, and the programs
// of before put back when a rebuilt program makes a frame far too slow.
#include "COrbelixShaderTest.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>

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
//! The part of a frame a check of the changed files may take.
const double CheckSlice = 0.1;
//! How long "rebuilt N programs" shows.
const std::chrono::seconds ShaderNoteTime(2);
//! The banner's lines at most; the rest are counted.
const size_t ShownMessageLines = 8;

const video::SColor MessageBackground(0xE0400000);
const video::SColor NoteBackground(0xE0004000);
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
	CShaderProgramBuilder* builder = m_pShaders->getProgramBuilder();
	if (changed || m_bRebuildAllShaders)
	{
		m_bCheckForAll = m_bCheckForAll || m_bRebuildAllShaders;
		startShaderCheck(now);
	}
	m_bRebuildAllShaders = false;
	if (builder->isChecking() && builder->continueCheck(CheckSlice))
		commitShaders(m_bCheckForAll);
	else if (!builder->isChecking() && m_bCheckForAll)
		commitShaders(true);
}

// The old programs draw while the check goes on, a slice of it a frame.
void COrbelixShaderTest::startShaderCheck(IFrameClock::time_point now)
{
	CShaderProgramBuilder* builder = m_pShaders->getProgramBuilder();
	m_cShaderCheckStart = now;
	builder->startCheck();
	takeShaderMessages();
}

void COrbelixShaderTest::rebuildShaders(bool all)
{
	CShaderProgramBuilder* builder = m_pShaders->getProgramBuilder();
	startShaderCheck(m_pClock->now());
	while (builder->isChecking() && !builder->continueCheck(CheckSlice))
		;
	commitShaders(all);
}

void COrbelixShaderTest::commitShaders(bool all)
{
	m_bCheckForAll = false;
	CShaderProgramBuilder* builder = m_pShaders->getProgramBuilder();
	if (!all && !builder->hasNewTexts())
	{
		takeShaderMessages();
		return;
	}
	const u32 builds = builder->getBuildCount();
	bool changed = false;
	bool reverted = false;
	// A trial that gives a text back has the other programs of its files built again.
	for (;;)
	{
		builder->beginRound();
		if (m_pShaders->rebuildShaders(all))
			changed = true;
		if (m_pMapView && m_pMapView->rebuildMaterial(*builder, all))
			changed = true;
		const bool back = m_pShaders->tryNewPrograms();
		builder->endRound();
		all = false;
		reverted = reverted || back;
		if (!back)
			break;
	}
	takeShaderMessages();
	m_bShadersOnTrial = changed;

	m_sShaderNote = L"";
	if (reverted)
		return;
	const IFrameClock::time_point now = m_pClock->now();
	const u32 rebuilt = builder->getBuildCount() - builds;
	wchar_t note[64];
	std::swprintf(note, sizeof(note) / sizeof(note[0]), L"rebuilt %u program%ls in %.0f ms", rebuilt,
			rebuilt == 1 ? L"" : L"s", std::chrono::duration<double, std::milli>(now - m_cShaderCheckStart).count());
	m_sShaderNote = note;
	m_cShaderNoteEnd = now + ShaderNoteTime;
}

void COrbelixShaderTest::judgeShaders(IFrameClock::duration frameTime)
{
	// Time while the process was stopped is nobody's fault.
	frameTime = std::min(frameTime, m_pClock->runningTime() - m_cFrameRunningStart);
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
		m_sShaderNote = L"";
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
	size_t lines = 0;
	while (start < text.size())
	{
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		if (lines++ < ShownMessageLines)
			wrapLine(font, core::stringw(text.substr(start, end - start).c_str()), (u32)width, m_aShaderMessages);
		start = end + 1;
	}
	if (lines > ShownMessageLines)
		m_aShaderMessages.push_back(core::stringw(L"+") + core::stringw((u32)(lines - ShownMessageLines)) + L" more");
}

// Over the top of the 3D view, as many rows as fit on the screen.
void COrbelixShaderTest::drawShaderMessages()
{
	gui::IGUIFont* font = m_pGui->getSkin()->getFont();
	if (m_aShaderMessages.empty() || !font)
	{
		drawShaderNote(0);
		return;
	}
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
	drawShaderNote(box.LowerRightCorner.Y);
}

// Under the messages, or where they would be.
void COrbelixShaderTest::drawShaderNote(s32 top)
{
	gui::IGUIFont* font = m_pGui->getSkin()->getFont();
	if (m_sShaderNote.empty() || !font || m_pClock->now() >= m_cShaderNoteEnd)
		return;
	const core::dimension2du screen = m_pDrv->getScreenSize();
	const s32 rowHeight = (s32)font->getDimension(L"Ag").Height;
	const s32 width = (s32)font->getDimension(m_sShaderNote.c_str()).Width;
	const core::recti box(m_iViewLeft, top, core::min_(m_iViewLeft + width + 2 * MessageMargin, (s32)screen.Width),
			top + rowHeight + 2 * MessageMargin);
	m_pDrv->draw2DRectangle(NoteBackground, box);
	font->draw(m_sShaderNote, core::recti(box.UpperLeftCorner.X + MessageMargin, top + MessageMargin,
			box.LowerRightCorner.X, top + MessageMargin + rowHeight), MessageColor, false, false, &box);
}
