// The overlays F2 and F3 switch on: the shader manager draws the view with
// the overlay programs, and a legend in the window's lower right corner
// names the colours. The legends are made when an overlay is first shown,
// so the GUI holds only the panel until then.
#include "COrbelixShaderTest.h"

#include "COrbelixShaders.h"

using namespace irr;
using orbelix::shaders::EShadowOverlay;

namespace
{
//! One swatch of a legend: its colour, as the overlay programs draw it
//! (orbelix_shader_solid.frag), and its label.
struct SSwatch
{
	video::SColor colour;
	const wchar_t* label;
};

const SSwatch CascadeSwatches[] = {
	{ video::SColor(255, 0, 204, 0), L"near" },
	{ video::SColor(255, 230, 204, 0), L"blend" },
	{ video::SColor(255, 0, 77, 255), L"far" },
	{ video::SColor(255, 204, 0, 204), L"fade" },
	{ video::SColor(255, 128, 128, 128), L"none" },
};

const SSwatch DensitySwatches[] = {
	{ video::SColor(255, 255, 0, 0), L"1/4" },
	{ video::SColor(255, 255, 255, 0), L"1/2" },
	{ video::SColor(255, 0, 255, 0), L"1" },
	{ video::SColor(255, 0, 255, 255), L"2" },
	{ video::SColor(255, 0, 0, 255), L"4" },
};

const s32 SwatchCount = 5;
const wchar_t* const LegendTitles[] = { L"Cascade (F2)", L"Texels per pixel (F3)" };
const c8* const LegendNames[] = { "cascadelegend", "densitylegend" };
const s32 SwatchWidth = 60;
const s32 RowHeight = 24;
const s32 Margin = 10;
const video::SColor LabelColour(255, 0, 0, 0);
const video::SColor TitleBackground(255, 255, 255, 255);
}

void COrbelixShaderTest::buildOverlayLegends()
{
	const core::dimension2du screen = m_pDrv->getScreenSize();
	const s32 width = SwatchCount * SwatchWidth;
	const core::recti area(screen.Width - Margin - width, screen.Height - Margin - 2 * RowHeight,
			screen.Width - Margin, screen.Height - Margin);
	const SSwatch* const Swatches[] = { CascadeSwatches, DensitySwatches };

	for (s32 legend = 0; legend < 2; ++legend)
	{
		gui::IGUIElement* box = m_pGui->addStaticText(L"", area, false, false, 0, -1, false);
		box->setName(LegendNames[legend]);
		gui::IGUIStaticText* title = m_pGui->addStaticText(LegendTitles[legend], core::recti(0, 0, width, RowHeight),
				false, false, box, -1, true);
		title->setBackgroundColor(TitleBackground);
		title->setOverrideColor(LabelColour);
		for (s32 i = 0; i < SwatchCount; ++i)
		{
			gui::IGUIStaticText* swatch = m_pGui->addStaticText(Swatches[legend][i].label,
					core::recti(i * SwatchWidth, RowHeight, (i + 1) * SwatchWidth, 2 * RowHeight), false, false, box, -1, true);
			swatch->setBackgroundColor(Swatches[legend][i].colour);
			swatch->setOverrideColor(LabelColour);
			swatch->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
		}
		box->setVisible(false);
		m_apOverlayLegends[legend] = box;
	}
}

void COrbelixShaderTest::toggleOverlay(s32 overlay)
{
	if (!m_apOverlayLegends[0])
		buildOverlayLegends();
	const EShadowOverlay shown = m_pShaders->getOverlay() == overlay ? orbelix::shaders::ESO_NONE
			: static_cast<EShadowOverlay>(overlay);
	m_pShaders->setOverlay(shown);
	for (s32 legend = 0; legend < 2; ++legend)
	{
		if (m_apOverlayLegends[legend])
			m_apOverlayLegends[legend]->setVisible(shown == legend + 1);
	}
}
