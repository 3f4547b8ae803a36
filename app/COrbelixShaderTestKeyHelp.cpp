// The list of keys that F1 shows over the top left of the 3D view, one line
// a key: the input in one column, what it does in the next. Drawn with the
// font rather than as GUI elements, so that the mouse and the wheel over it
// still reach the view.
#include "COrbelixShaderTest.h"

#include "KeyHelp.h"

using namespace irr;

namespace
{
const s32 Margin = 10;
const s32 ColumnGap = 20;
const video::SColor Background(0xD0202020);
const video::SColor TextColour(0xFFFFFFFF);
}

void COrbelixShaderTest::toggleKeyHelp()
{
	m_bShowKeyHelp = !m_bShowKeyHelp;
}

void COrbelixShaderTest::drawKeyHelp()
{
	gui::IGUIFont* font = m_pGui->getSkin()->getFont();
	if (!m_bShowKeyHelp || !font)
		return;
	// Widened once, when first shown.
	if (m_aKeyHelpText.empty())
	{
		for (u32 i = 0; i < KeyHelpCount; ++i)
		{
			m_aKeyHelpText.push_back(core::stringw(KeyHelp[i].input));
			m_aKeyHelpText.push_back(core::stringw(KeyHelp[i].effect));
		}
	}

	const s32 rowHeight = (s32)font->getDimension(L"Ag").Height;
	s32 inputWidth = 0;
	s32 effectWidth = 0;
	for (u32 i = 0; i < m_aKeyHelpText.size(); i += 2)
	{
		inputWidth = core::max_(inputWidth, (s32)font->getDimension(m_aKeyHelpText[i].c_str()).Width);
		effectWidth = core::max_(effectWidth, (s32)font->getDimension(m_aKeyHelpText[i + 1].c_str()).Width);
	}
	const s32 left = m_iViewLeft + Margin;
	const s32 effectLeft = left + Margin + inputWidth + ColumnGap;
	const core::recti box(left, Margin, effectLeft + effectWidth + Margin, 3 * Margin + (s32)KeyHelpCount * rowHeight);
	m_pDrv->draw2DRectangle(Background, box);
	for (u32 i = 0; i < KeyHelpCount; ++i)
	{
		const s32 top = 2 * Margin + (s32)i * rowHeight;
		font->draw(m_aKeyHelpText[2 * i], core::recti(left + Margin, top, effectLeft, top + rowHeight), TextColour,
				false, false, &box);
		font->draw(m_aKeyHelpText[2 * i + 1], core::recti(effectLeft, top, box.LowerRightCorner.X, top + rowHeight),
				TextColour, false, false, &box);
	}
}
