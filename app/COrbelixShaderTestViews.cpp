// Saved views: F6 saves what the 3D view shows (camera, light, shadow mode
// and quality) into the scene's views file, F7 and Shift+F7 step through
// the start view and the saved ones. A recalled view draws the frame it was
// saved from.
#include "COrbelixShaderTest.h"

#include <chrono>
#include <cstdio>

#include "CMyCameraAnimator.h"
#include "COrbelixShaders.h"
#include "GuiHelpers.h"
#include "LightDirectionText.h"

using namespace irr;

namespace
{
//! How long a note on what F6 or F7 did stays over the view.
const std::chrono::seconds ViewNoteTime(4);
const video::SColor NoteBackground(0xC0202020);
const video::SColor NoteColor(0xFFFFFFFF);
const s32 NoteMargin = 6;

core::stringw wide(const std::string& text)
{
	return core::stringw(text.c_str());
}

template <class T>
T* findPanelElement(gui::IGUIEnvironment* gui, const c8* name, gui::EGUI_ELEMENT_TYPE type)
{
	return static_cast<T*>(findGuiElement(name, type, gui->getRootGUIElement()));
}

void selectInCombo(gui::IGUIEnvironment* gui, const c8* name, s32 item)
{
	gui::IGUIComboBox* combo = findPanelElement<gui::IGUIComboBox>(gui, name, gui::EGUIET_COMBO_BOX);
	if (combo)
		combo->setSelected(item);
}
}

bool COrbelixShaderTest::recallView(u32 index)
{
	const SSavedView* view = getView(index);
	if (!view || !m_pCamera)
		return false;
	// The view may be the views file's own, which a scene load replaces.
	const SSavedView recalled = *view;
	applyView(recalled);
	m_uViewIndex = index;
	showViewNote(wide(index == 0 ? std::string("start view") : "view " + std::to_string(index) + " of "
			+ std::to_string(getViewCount() - 1) + ": " + recalled.name));
	return true;
}

const SSavedView* COrbelixShaderTest::getView(u32 index) const
{
	if (index == 0)
		return &m_cStartView;
	const std::vector<CViewsFile::SEntry>& entries = m_cViewsFile.getEntries();
	if (index > entries.size() || !entries[index - 1].good)
		return 0;
	return &entries[index - 1].view;
}

void COrbelixShaderTest::rememberStartSettings()
{
	m_cStartView.light = m_pShaders->getLightDirection();
	m_cStartView.mode = m_pShaders->getShadowMode();
	m_cStartView.quality = m_pShaders->getShadowQuality();
}

void COrbelixShaderTest::loadSavedViews()
{
	// The start camera as the load placed it, with the light and the
	// shadow settings the program started with.
	SSavedView start = captureView();
	start.name = "start view";
	start.light = m_cStartView.light;
	start.mode = m_cStartView.mode;
	start.quality = m_cStartView.quality;
	start.hasFarValue = true;
	m_cStartView = start;
	m_uViewIndex = 0;

	m_cViewsFile.read(CViewsFile::besideScene(m_sSceneFile.c_str()));
	const std::vector<std::string>& messages = m_cViewsFile.getMessages();
	for (const std::string& message : messages)
		std::fprintf(stderr, "%s\n", message.c_str());
	if (!messages.empty())
		showViewNote(wide(messages.front() + (messages.size() > 1
				? " (+" + std::to_string(messages.size() - 1) + " more on standard error)" : std::string())));
}

SSavedView COrbelixShaderTest::captureView() const
{
	SSavedView view = SSavedView();
	if (m_pCamera)
	{
		view.position = m_pCamera->getPosition();
		view.target = m_pCamera->getTarget();
		view.up = m_pCamera->getUpVector();
		view.fov = m_pCamera->getFOV();
		view.farValue = m_pCamera->getFarValue();
	}
	// A far distance other than the start view's is kept with the view.
	view.hasFarValue = view.farValue != m_cStartView.farValue;
	view.light = m_pShaders->getLightDirection();
	view.mode = m_pShaders->getShadowMode();
	view.quality = m_pShaders->getShadowQuality();
	return view;
}

void COrbelixShaderTest::applyView(const SSavedView& view)
{
	m_pCamera->setPosition(view.position);
	m_pCamera->setTarget(view.target);
	m_pCamera->setUpVector(view.up);
	m_pCamera->setFOV(view.fov);
	m_pCamera->setFarValue(view.hasFarValue ? view.farValue : m_cStartView.farValue);
	m_pCamera->updateAbsolutePosition();
	if (m_pCameraAnimator)
		m_pCameraAnimator->followCamera();

	m_pShaders->setLightDirection(view.light);
	gui::IGUIElement* edit = findPanelElement<gui::IGUIElement>(m_pGui, "editDirection", gui::EGUIET_EDIT_BOX);
	if (edit)
		edit->setText(formatLightDirection(m_pShaders->getLightDirection()).c_str());

	// As the panel's lists would set them, and the lists show it.
	if (view.mode != m_pShaders->getShadowMode() || view.quality != m_pShaders->getShadowQuality())
	{
		m_iRenderShadows = view.mode;
		m_iShadowQuality = view.quality;
		m_pShaders->setShadowMode((orbelix::shaders::EShadowMode)m_iRenderShadows,
				(orbelix::shaders::EShadowQuality)m_iShadowQuality);
		refreshPreviews();
	}
	selectInCombo(m_pGui, "rendershadows", m_iRenderShadows);
	selectInCombo(m_pGui, "shadowquality", m_iShadowQuality);
}

void COrbelixShaderTest::saveCurrentView()
{
	if (!m_pCamera)
		return;
	std::string error;
	if (!m_cViewsFile.append(captureView(), error))
	{
		std::fprintf(stderr, "Could not save the view to \"%s\": %s.\n", m_cViewsFile.getFileName().c_str(), error.c_str());
		showViewNote(wide("could not save the view to " + m_cViewsFile.getFileName() + ": " + error));
		return;
	}
	// Read back as written, with whatever the file held before.
	for (const std::string& message : m_cViewsFile.getMessages())
		std::fprintf(stderr, "%s\n", message.c_str());
	m_uViewIndex = (u32)m_cViewsFile.getEntries().size();
	const std::string& name = m_cViewsFile.getEntries().back().view.name;
	std::printf("Saved view %u \"%s\" to %s\n", m_uViewIndex, name.c_str(), m_cViewsFile.getFileName().c_str());
	std::fflush(stdout);
	showViewNote(wide("saved view " + std::to_string(m_uViewIndex) + " to " + m_cViewsFile.getFileName()));
}

void COrbelixShaderTest::stepView(s32 step)
{
	// Views that did not load are passed over; the start view always loads.
	const s32 count = (s32)getViewCount();
	s32 index = (s32)m_uViewIndex;
	for (s32 tries = 0; tries < count; ++tries)
	{
		index = ((index + step) % count + count) % count;
		if (getView((u32)index))
			break;
	}
	recallView((u32)index);
}

void COrbelixShaderTest::showViewNote(const core::stringw& text)
{
	m_sViewNote = text;
	m_cViewNoteEnd = m_pClock->now() + ViewNoteTime;
}

void COrbelixShaderTest::drawViewNote()
{
	if (m_sViewNote.empty())
		return;
	gui::IGUIFont* font = m_pGui->getSkin()->getFont();
	if (m_pClock->now() >= m_cViewNoteEnd || !font)
	{
		m_sViewNote = L"";
		return;
	}
	// Along the bottom of the 3D view, clear of the messages at its top.
	const core::dimension2du screen = m_pDrv->getScreenSize();
	const core::dimension2du size = font->getDimension(m_sViewNote.c_str());
	const s32 bottom = (s32)screen.Height - NoteMargin;
	const s32 right = core::min_(m_iViewLeft + (s32)size.Width + 3 * NoteMargin, (s32)screen.Width);
	const core::recti box(m_iViewLeft + NoteMargin, bottom - (s32)size.Height - 2 * NoteMargin, right, bottom);
	m_pDrv->draw2DRectangle(NoteBackground, box);
	font->draw(m_sViewNote, core::recti(box.UpperLeftCorner.X + NoteMargin, box.UpperLeftCorner.Y + NoteMargin,
			box.LowerRightCorner.X - NoteMargin, box.LowerRightCorner.Y - NoteMargin), NoteColor, false, false, &box);
}
