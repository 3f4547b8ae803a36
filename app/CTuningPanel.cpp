/*
 * Shows a slider for each constant of a CTunableConstants and carries values both ways between
 * them. setUp() comes first; toggle() makes the widgets on the first opening, and update() then
 * compares two counters, for layout and values, to choose between new rows, a refresh in place and
 * nothing. A moved slider arrives in OnEvent(), goes into the constants, and showValues() reads it
 * back into label and slider. Row i of the widget lists stands for constant i, so the lists fit
 * only the layout they were built from.
 */
#include "CTuningPanel.h"

#include "CTunableConstants.h"
#include "TunableFiles.h"

using namespace irr;
using orbelix::shaders::CTunableConstants;
using orbelix::shaders::STunableConstant;

namespace
{
const s32 PanelWidth = 330;
const s32 Margin = 10;
const s32 SliderHeight = 18;
const s32 NoteRows = 3;
const video::SColor PanelColor(0xE0C0C0C0);
const wchar_t* const Title = L"Tuning (F8)";
const c8* const PanelName = "tuning";
const c8* const WriteName = "tune_write";
const c8* const ResetName = "tune_reset";
const c8* const NoteName = "tune_note";
//! A slider's name: this and the constant's.
const c8* const SliderPrefix = "tune_";

core::stringw labelOf(const STunableConstant& constant)
{
	return core::stringw((constant.name + "  " + CTunableConstants::formatValue(constant.value)).c_str());
}

// The value's share of the range, scaled to the slider: 0.25 in a range of 0 to 1 with 1000
// positions gives 250. The clamp holds a value outside the range at the slider's end.
s32 positionOf(const STunableConstant& constant, s32 positions)
{
	const f32 share = (constant.value - constant.low) / (constant.high - constant.low);
	return core::clamp(core::round32(share * positions), 0, positions);
}
}

CTuningPanel::CTuningPanel() :
	m_pGui(0),
	m_pTunables(0),
	m_pPanel(0),
	m_pNote(0),
	m_iLayout(0),
	m_iValueVersion(0)
{
}

void CTuningPanel::setUp(gui::IGUIEnvironment* gui, CTunableConstants* tunables)
{
	m_pGui = gui;
	m_pTunables = tunables;
}

void CTuningPanel::toggle()
{
	if (!m_pGui || !m_pTunables)
		return;
	if (!m_pPanel)
	{
		build();
		return;
	}
	m_pPanel->setVisible(!m_pPanel->isVisible());
	// update() does nothing while the panel is hidden, so changes made in the meantime are caught
	// up on here.
	update();
}

bool CTuningPanel::isVisible() const
{
	return m_pPanel && m_pPanel->isVisible();
}

void CTuningPanel::update()
{
	if (!isVisible())
		return;
	// Other constants need other rows. build() also takes over the current values and their
	// version, so a refresh after it is not needed.
	if (m_iLayout != m_pTunables->getLayout())
		build();
	else if (m_iValueVersion != m_pTunables->getValueVersion())
		showValues();
}

// A column at the right edge: title, a label and a slider per constant, the
// two buttons side by side, then the note.
void CTuningPanel::build()
{
	// The old labels, sliders and buttons leave the GUI with their panel, so the pointers to them
	// must go too.
	if (m_pPanel)
		m_pPanel->remove();
	m_apLabels.clear();
	m_apSliders.clear();

	gui::IGUIFont* font = m_pGui->getSkin()->getFont();
	const s32 row = (font ? (s32)font->getDimension(L"Ag").Height : 16) + 4;
	const core::dimension2du screen = m_pGui->getVideoDriver()->getScreenSize();
	const std::vector<STunableConstant>& constants = m_pTunables->getConstants();
	// Title, rows, buttons and note, with a margin above and below. With a row of 20 and two
	// constants: 10 + 20 + 2 * 42 + 24 + 60 + 10 = 208. The panel itself is cut to the screen's
	// height.
	const s32 height = Margin + row + (s32)constants.size() * (row + SliderHeight + 4) + row + 4 + NoteRows * row + Margin;
	const s32 left = (s32)screen.Width - PanelWidth;
	gui::IGUITab* panel = m_pGui->addTab(core::recti(left, 0, screen.Width, core::min_(height, (s32)screen.Height)), 0, -1);
	panel->setName(PanelName);
	panel->setDrawBackground(true);
	panel->setBackgroundColor(PanelColor);
	m_pPanel = panel;

	const s32 inner = PanelWidth - 2 * Margin;
	s32 y = Margin;
	m_pGui->addStaticText(Title, core::recti(Margin, y, Margin + inner, y + row), false, false, panel, -1, false);
	y += row;
	for (const STunableConstant& constant : constants)
	{
		gui::IGUIStaticText* label = m_pGui->addStaticText(labelOf(constant).c_str(),
				core::recti(Margin, y, Margin + inner, y + row), false, false, panel, -1, false);
		label->setToolTipText(core::stringw((constant.file + ":" + std::to_string(constant.line)).c_str()).c_str());
		y += row;
		gui::IGUIScrollBar* slider = m_pGui->addScrollBar(true, core::recti(Margin, y, Margin + inner, y + SliderHeight), panel, -1);
		slider->setName((SliderPrefix + constant.name).c_str());
		slider->setMin(0);
		slider->setMax(SliderPositions);
		slider->setSmallStep(1);
		slider->setLargeStep(SliderPositions / 20);
		slider->setPos(positionOf(constant, SliderPositions));
		y += SliderHeight + 4;
		m_apLabels.push_back(label);
		m_apSliders.push_back(slider);
	}
	// The inner width is 310, so each button is 150 wide: 10 to 160 and 170 to 320.
	const s32 half = (inner - Margin) / 2;
	m_pGui->addButton(core::recti(Margin, y, Margin + half, y + row), panel, -1, L"Write to file")->setName(WriteName);
	m_pGui->addButton(core::recti(Margin + half + Margin, y, Margin + inner, y + row), panel, -1, L"Reset")->setName(ResetName);
	y += row + 4;
	m_pNote = m_pGui->addStaticText(L"", core::recti(Margin, y, Margin + inner, y + NoteRows * row), false, true, panel, -1, false);
	m_pNote->setName(NoteName);

	// Without these two, update() would take the new rows for outdated ones again in the next
	// frame.
	m_iLayout = m_pTunables->getLayout();
	m_iValueVersion = m_pTunables->getValueVersion();
	showNote();
}

void CTuningPanel::showValues()
{
	const std::vector<STunableConstant>& constants = m_pTunables->getConstants();
	for (size_t i = 0; i < constants.size() && i < m_apSliders.size(); ++i)
	{
		m_apLabels[i]->setText(labelOf(constants[i]).c_str());
		m_apSliders[i]->setPos(positionOf(constants[i], SliderPositions));
	}
	m_iValueVersion = m_pTunables->getValueVersion();
	showNote();
}

void CTuningPanel::showNote()
{
	if (!m_pNote)
		return;
	std::string note;
	for (const STunableConstant& constant : m_pTunables->getConstants())
	{
		if (!constant.note.empty())
			note += constant.note + "\n";
	}
	if (m_pTunables->getConstants().empty())
		note += "No shader constant is marked \"// tune LOW HIGH\".\n";
	note += m_sLastAction;
	m_pNote->setText(core::stringw(note.c_str()).c_str());
}

bool CTuningPanel::OnEvent(const SEvent& event)
{
	if (!m_pPanel || event.EventType != EET_GUI_EVENT || !event.GUIEvent.Caller)
		return false;
	gui::IGUIElement* caller = event.GUIEvent.Caller;
	// Only direct children count: the arrow buttons inside a scroll bar have the bar as their
	// parent.
	if (caller->getParent() != m_pPanel)
		return false;

	if (event.GUIEvent.EventType == gui::EGET_SCROLL_BAR_CHANGED)
	{
		for (size_t i = 0; i < m_apSliders.size(); ++i)
		{
			if (m_apSliders[i] != caller || i >= m_pTunables->getConstants().size())
				continue;
			const STunableConstant& constant = m_pTunables->getConstants()[i];
			m_pTunables->setValue((u32)i, CTunableConstants::sliderValue(constant, m_apSliders[i]->getPos(), SliderPositions));
			// What the last write or reset said no longer fits the values once a slider has moved.
			m_sLastAction.clear();
			showValues();
			return true;
		}
		return false;
	}
	if (event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED)
		return false;
	// Both buttons have the id -1, so the names given in build() tell them apart.
	const core::stringc name = caller->getName();
	if (name == WriteName)
	{
		std::string report;
		writeToFiles(report);
		return true;
	}
	if (name == ResetName)
	{
		reset();
		return true;
	}
	return false;
}

bool CTuningPanel::writeToFiles(std::string& report)
{
	const bool written = writeTunableFiles(*m_pTunables, report);
	// Kept on failure as well, so the note shows either outcome. Before the first opening
	// showNote() returns at once and the text waits for build().
	m_sLastAction = report;
	showNote();
	return written;
}

void CTuningPanel::reset()
{
	m_pTunables->reset();
	m_sLastAction = "Back to the files' values.\n";
	if (isVisible())
		showValues();
}
