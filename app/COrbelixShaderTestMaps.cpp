// Mode and quality changes from the panel: the images let go of the maps
// before the shader manager makes new ones, and a side whose maps cannot be
// made is said in one line, on standard output and over the 3D view.
#include "COrbelixShaderTest.h"

#include <cstdio>

#include "COrbelixShaders.h"
#include "GuiHelpers.h"

using namespace irr;

namespace
{
const c8* const MapNoteName = "mapnote";
const s32 NoteMargin = 10;
const s32 NoteHeight = 28;
const video::SColor NoteBackground(0xE0FFE0A0);
const video::SColor NoteColour(255, 0, 0, 0);
}

void COrbelixShaderTest::changeShadowMaps()
{
	using namespace orbelix::shaders;
	// Nothing of ours holds a map while the new ones are made: with the
	// largest sides the old and the new would not fit beside each other.
	releasePreviews();

	const EShadowQuality asked = static_cast<EShadowQuality>(m_iShadowQuality);
	m_pShaders->setShadowMode(static_cast<EShadowMode>(m_iRenderShadows), asked);

	const u32 refused = m_pShaders->getRefusedSide();
	if (refused)
	{
		// The panel shows the side that is drawn.
		m_iShadowQuality = m_pShaders->getShadowQuality();
		gui::IGUIComboBox* qualities = static_cast<gui::IGUIComboBox*>(
				findGuiElement("shadowquality", gui::EGUIET_COMBO_BOX, m_pGui->getRootGUIElement()));
		if (qualities)
			qualities->setSelected(m_iShadowQuality);
		const u32 kept = COrbelixShaders::getShadowMapSize(m_pShaders->getShadowQuality());
		char line[160];
		if (m_pShaders->getShadowQuality() != asked)
			std::snprintf(line, sizeof(line), "The %u x %u shadow maps could not be made (the driver refused them or memory ran out): %u x %u kept",
					refused, refused, kept, kept);
		else
			std::snprintf(line, sizeof(line), "The %u x %u shadow maps could not be made (the driver refused them or memory ran out): shadows drawn without them",
					refused, refused);
		std::printf("%s\n", line);
		std::fflush(stdout);
		showMapNote(core::stringw(line).c_str());
	}
	else
		showMapNote(0);
	refreshPreviews();
}

void COrbelixShaderTest::showMapNote(const wchar_t* text)
{
	gui::IGUIElement* note = findGuiElement(MapNoteName, gui::EGUIET_STATIC_TEXT, m_pGui->getRootGUIElement());
	if (!text)
	{
		if (note)
			note->setVisible(false);
		return;
	}
	if (!note)
	{
		// Made when first needed, along the bottom of the 3D view.
		const core::dimension2du screen = m_pDrv->getScreenSize();
		gui::IGUIStaticText* line = m_pGui->addStaticText(L"", core::recti(m_iViewLeft + NoteMargin,
				(s32)screen.Height - NoteMargin - NoteHeight, (s32)screen.Width - NoteMargin, (s32)screen.Height - NoteMargin),
				false, false, 0, -1, true);
		line->setName(MapNoteName);
		line->setBackgroundColor(NoteBackground);
		line->setOverrideColor(NoteColour);
		line->setTextAlignment(gui::EGUIA_UPPERLEFT, gui::EGUIA_CENTER);
		note = line;
	}
	note->setText(text);
	note->setVisible(true);
}
