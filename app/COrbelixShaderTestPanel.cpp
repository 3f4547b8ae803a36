// The control panel along the left edge and its event handling.
#include "COrbelixShaderTest.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "CMapViewImage.h"
#include "COrbelixMapView.h"
#include "COrbelixShaders.h"
#include "GuiHelpers.h"
#include "LightDirectionText.h"
#include "PanelTexts.h"
#include "StaleMapNote.h"
#include "TextureFile.h"

using namespace irr;
using orbelix::shaders::COrbelixMapView;

namespace
{
//! One row of the panel: the element's name, initial text and engine type name.
struct SGuiItem
{
	const c8* m_sName;
	const wchar_t* m_sText;
	const c8* m_sType;
};

// Top to bottom, the order on screen.
const SGuiItem PanelItems[] =
{
	{ "selectscene", L"", "comboBox" },
	{ "load_scene", L"Load Test Scene", "button" },
	{ "spacer", L"", "staticText" },
	{ "rendershadows", L"", "comboBox" },
	{ "shadowquality", L"", "comboBox" },
	{ "spacer", L"", "staticText" },
	{ "lockframerate", L"Unlock Framerate", "button" },
	{ "shadowmap", L"", "comboBox" },
	{ "shadow_rtt", L"", "image" },
	{ "shadow_rtt2", L"", "image" },
	{ "shadow_rtt3", L"", "image" },
	{ "lightview", L"", "image" },
	{ "shadow_rttf", L"", "image" },
	{ "shadow_rttf2", L"", "image" },
	{ "shadow_rttf3", L"", "image" },
	{ "lightviewFar", L"", "image" },
	{ "save_rtt", L"Save Texture", "button" },
	{ "view_rtt", L"Show Shadow Map", "button" },
	{ "framerate", L"Framerate", "staticText" },
	{ "labelDirection", L"Light Direction", "staticText" },
	{ "editDirection", L"", "editBox" },
	{ "btnDirection", L"Set Light", "button" }
};
const u32 PanelItemCount = sizeof(PanelItems) / sizeof(PanelItems[0]);
const c8* const ImageTypeName = "image";

//! The previews in the order of the texture list; one is visible at a time.
const c8* const PreviewNames[] =
{
	"shadow_rtt", "shadow_rtt2", "shadow_rtt3", "lightview",
	"shadow_rttf", "shadow_rttf2", "shadow_rttf3", "lightviewFar"
};
const s32 PreviewCount = sizeof(PreviewNames) / sizeof(PreviewNames[0]);
const s32 NearLightViewPreview = NearLightViewItem;
const s32 FarLightViewPreview = FarLightViewItem;

const wchar_t* const ShadowQualityItems[] =
{
	L"Shadow Quality: Top", L"Shadow Quality: High", L"Shadow Quality: HiMid",
	L"Shadow Quality: LoMid", L"Shadow Quality: Low", L"Shadow Quality: Poor"
};

const video::SColor SkinHighLight(0xFF606060);
const video::SColor Skin3DHighLight(0xFFFFFFFF);
const video::SColor StripColor(0xE0C0C0C0);
const video::SColor FramerateBackground(0xC0C0C0C0);
const c8* const PanelFont = "data/fonts/font_20.xml";

//! Left edge and first row of the elements, and how far the strip reaches
//! past their right edge and past the bottom of the screen.
const s32 PanelMargin = 25;

const u32 LightViewSide = 1024;
const c8* const NearLightViewName = "LightCameraRTT";
const c8* const FarLightViewName = "LightCameraRTTFar";

const c8* const ScenesFolder = "data/scenes/";
const c8 SceneSuffix[] = ".xml";
const u32 SceneSuffixLength = sizeof(SceneSuffix) - 1;

const c8* const SavedTextureFile = "shadow_rtt.png";

template <class T, u32 N>
u32 countOf(T (&)[N])
{
	return N;
}

template <class T>
T* findPanelElement(gui::IGUIEnvironment* gui, const c8* name, gui::EGUI_ELEMENT_TYPE type)
{
	return static_cast<T*>(findGuiElement(name, type, gui->getRootGUIElement()));
}

//! Rows of the column that are not previews; the previews share one square.
const u64 TextRowCount = PanelItemCount - PreviewCount;

//! Height of the column from its first row to the bottom of its last, as
//! addPanelElements lays it out.
u64 panelColumnHeight(u64 w, u64 h)
{
	return (TextRowCount - 1) * (12 * h / 10) + h + w + h / 5;
}

//! Width and height of one panel row: 10/8 of the largest initial text, but
//! never more than lets the strip and the column fit on the screen, whatever
//! sizes the font reports (which also keeps the layout's arithmetic in range).
core::dimension2du measurePanelRow(gui::IGUIFont* font, const core::dimension2du& screen)
{
	u64 width = 0;
	u64 height = 0;
	for (u32 i = 0; i < PanelItemCount; ++i)
	{
		const core::dimension2du size = font->getDimension(PanelItems[i].m_sText);
		width = core::max_(width, (u64)size.Width);
		height = core::max_(height, (u64)size.Height);
	}
	u64 w = width * 10 / 8;
	u64 h = height * 10 / 8;

	const u64 across = screen.Width > 2 * PanelMargin ? screen.Width - 2 * PanelMargin : 0;
	const u64 down = screen.Height > 2 * PanelMargin ? screen.Height - 2 * PanelMargin : 0;
	w = core::min_(w, across);
	h = core::min_(h, down);
	const u64 column = panelColumnHeight(w, h);
	if (column > down)
	{
		// Both shrink alike, so the rows keep their proportions.
		w = w * down / column;
		h = h * down / column;
	}
	return core::dimension2du((u32)w, (u32)h);
}

//! One element per row below each other; the previews share one square.
//! The images are the bench's own, which show the shadow maps decoded.
void addPanelElements(gui::IGUIEnvironment* gui, s32 w, s32 h,
		const orbelix::shaders::COrbelixShaders* shaders, COrbelixMapView* mapView)
{
	s32 y = PanelMargin;
	s32 previewY = 0;
	bool previewPlaced = false;
	for (u32 i = 0; i < PanelItemCount; ++i)
	{
		const SGuiItem& item = PanelItems[i];
		gui::IGUIElement* element = std::strcmp(item.m_sType, ImageTypeName) == 0
				? CMapViewImage::addTo(gui, core::recti(), shaders, mapView)
				: gui->addGUIElement(item.m_sType, 0);
		if (!element)
			continue;
		element->setText(item.m_sText);
		element->setName(item.m_sName);

		if (element->getType() == gui::EGUIET_IMAGE)
		{
			if (!previewPlaced)
			{
				previewY = y;
				previewPlaced = true;
				y += w + h / 5;
			}
			element->setRelativePosition(core::recti(PanelMargin, previewY, PanelMargin + w, previewY + w));
		}
		else
		{
			element->setRelativePosition(core::recti(PanelMargin, y, PanelMargin + w, y + h));
			y += (12 * h) / 10;
		}
	}
}

void addComboItems(gui::IGUIComboBox* combo, const wchar_t* const* items, u32 count)
{
	for (u32 i = 0; i < count; ++i)
		combo->addItem(items[i], i);
}

//! A folder named like a scene would load nothing and a fifo would block the
//! load for ever; a link counts as what it points to.
bool isRegularFile(const io::path& name)
{
	std::error_code error;
	return std::filesystem::is_regular_file(name.c_str(), error);
}

//! Lists "data/scenes" once, one item per ".xml" file, named without the suffix.
void addSceneItems(io::IFileSystem* fs, gui::IGUIComboBox* sceneList)
{
	const io::path previous = fs->getWorkingDirectory();
	// Without the folder the file list would show the working directory.
	if (fs->changeWorkingDirectoryTo(ScenesFolder))
	{
		io::IFileList* files = fs->createFileList();
		for (u32 i = 0; i < files->getFileCount(); ++i)
		{
			const io::path& name = files->getFileName(i);
			if (name.size() > SceneSuffixLength
					&& std::strcmp(name.c_str() + name.size() - SceneSuffixLength, SceneSuffix) == 0
					&& isRegularFile(name))
				sceneList->addItem(core::stringw(name.subString(0, name.size() - SceneSuffixLength)).c_str(), i);
		}
		files->drop();
	}
	fs->changeWorkingDirectoryTo(previous);
}

//! Drawn on screen: the element and every element above it visible.
bool isOnScreen(const gui::IGUIElement* element)
{
	for (; element; element = element->getParent())
	{
		if (!element->isVisible())
			return false;
	}
	return true;
}

void showOnlyPreview(gui::IGUIEnvironment* gui, s32 index)
{
	for (s32 k = 0; k < PreviewCount; ++k)
	{
		gui::IGUIElement* preview = findGuiElement(PreviewNames[k], gui::EGUIET_IMAGE, gui->getRootGUIElement());
		if (preview)
			preview->setVisible(k == index);
	}
}
}

void COrbelixShaderTest::buildPanel()
{
	gui::IGUISkin* skin = m_pGui->getSkin();

	// 1. Skin colours.
	skin->setColor(gui::EGDC_HIGH_LIGHT, SkinHighLight);
	skin->setColor(gui::EGDC_3D_HIGH_LIGHT, Skin3DHighLight);

	// 2. Font; the built-in one stays when the file is missing.
	gui::IGUIFont* font = m_pGui->getFont(PanelFont);
	if (font)
		skin->setFont(font, gui::EGDF_DEFAULT);

	// 3. Row size from the initial texts.
	const core::dimension2du row = measurePanelRow(skin->getFont(gui::EGDF_DEFAULT), m_pDrv->getScreenSize());
	const s32 w = row.Width;
	const s32 h = row.Height;
	const s32 screenWidth = m_pDrv->getScreenSize().Width;
	const s32 screenHeight = m_pDrv->getScreenSize().Height;

	// 4. The strip behind the elements (a backdrop, not their parent).
	gui::IGUITab* strip = m_pGui->addTab(core::recti(0, 0, PanelMargin + w + PanelMargin, screenHeight + PanelMargin), 0, -1);
	strip->setDrawBackground(true);
	strip->setBackgroundColor(StripColor);

	// 5. The elements. One map view decodes the maps for every image.
	COrbelixMapView* mapView = new COrbelixMapView(m_pDrv);
	orbelix::shaders::CShaderProgramBuilder* builder = m_pShaders->getProgramBuilder();
	builder->beginRound();
	mapView->createMaterial(*builder);
	builder->endRound();
	m_pMapView = mapView;
	m_iViewLeft = PanelMargin + w + PanelMargin;
	addPanelElements(m_pGui, w, h, m_pShaders, mapView);

	// 6. Frame-rate text.
	m_pFramerate = findPanelElement<gui::IGUIStaticText>(m_pGui, "framerate", gui::EGUIET_STATIC_TEXT);
	if (m_pFramerate)
	{
		m_pFramerate->setBackgroundColor(FramerateBackground);
		m_pFramerate->setDrawBackground(true);
		m_pFramerate->setTextAlignment(gui::EGUIA_UPPERLEFT, gui::EGUIA_CENTER);
	}

	// 7. The large viewer in the middle, above the panel, hidden.
	const s32 side = (9 * core::min_(screenWidth, screenHeight)) / 10;
	const s32 left = screenWidth / 2 - side / 2;
	const s32 top = screenHeight / 2 - side / 2;
	m_pShadowMapView = CMapViewImage::addTo(m_pGui, core::recti(left, top, left + side, top + side), m_pShaders, mapView);
	mapView->drop(); // the images hold it
	m_pShadowMapView->setVisible(false);
	m_pShadowMapView->setScaleImage(true);
	m_pShadowMapView->setUseAlphaChannel(false);

	// 8. Previews and the light-perspective render targets; every image
	// takes its item's texture (the viewer the near solid map).
	setUpPreviews();
	refreshPreviews();

	// 9. Combo box items.
	gui::IGUIComboBox* combo = findPanelElement<gui::IGUIComboBox>(m_pGui, "shadowquality", gui::EGUIET_COMBO_BOX);
	if (combo)
	{
		addComboItems(combo, ShadowQualityItems, countOf(ShadowQualityItems));
		combo->setSelected(m_iShadowQuality);
	}
	combo = findPanelElement<gui::IGUIComboBox>(m_pGui, "shadowmap", gui::EGUIET_COMBO_BOX);
	if (combo)
		addComboItems(combo, PreviewItems, PreviewItemCount);
	combo = findPanelElement<gui::IGUIComboBox>(m_pGui, "rendershadows", gui::EGUIET_COMBO_BOX);
	if (combo)
	{
		addComboItems(combo, ShadowModeItems, ShadowModeItemCount);
		combo->setSelected(orbelix::shaders::ESM_TRANSPARENT_COLOR);
	}

	// 10. The scene list, read once.
	combo = findPanelElement<gui::IGUIComboBox>(m_pGui, "selectscene", gui::EGUIET_COMBO_BOX);
	if (combo)
		addSceneItems(m_pFs, combo);

	// 11. The first preview shows.
	showOnlyPreview(m_pGui, 0);

	// 12. The light direction as the shader manager holds it.
	gui::IGUIElement* edit = findPanelElement<gui::IGUIElement>(m_pGui, "editDirection", gui::EGUIET_EDIT_BOX);
	if (edit)
		edit->setText(formatLightDirection(m_pShaders->getLightDirection()).c_str());
}

void COrbelixShaderTest::setUpPreviews()
{
	for (s32 k = 0; k < PreviewCount; ++k)
	{
		gui::IGUIImage* preview = findPanelElement<gui::IGUIImage>(m_pGui, PreviewNames[k], gui::EGUIET_IMAGE);
		if (!preview)
			continue;
		if (k == NearLightViewPreview)
			m_pLightViewNear = m_pDrv->addRenderTargetTexture(core::dimension2du(LightViewSide, LightViewSide), NearLightViewName, video::ECF_UNKNOWN);
		else if (k == FarLightViewPreview)
			m_pLightViewFar = m_pDrv->addRenderTargetTexture(core::dimension2du(LightViewSide, LightViewSide), FarLightViewName, video::ECF_UNKNOWN);

		preview->setScaleImage(true);
		preview->setUseAlphaChannel(false);
	}
}

// A light view is drawn only for the preview or the viewer that shows it;
// the list's index is the one getPreviewTexture takes.
bool COrbelixShaderTest::isLightViewShown(s32 index) const
{
	const s32 previewIndex = index == NearLightViewPreview ? NearLightViewPreview : FarLightViewPreview;
	const gui::IGUIElement* preview = findPanelElement<gui::IGUIElement>(m_pGui, PreviewNames[previewIndex], gui::EGUIET_IMAGE);
	if (preview && isOnScreen(preview))
		return true;
	const bool viewerOnNear = m_iViewerItem == NearLightViewPreview;
	const bool viewerOnFar = m_iViewerItem < 0 || m_iViewerItem >= FarLightViewPreview;
	return m_pShadowMapView && isOnScreen(m_pShadowMapView)
			&& (previewIndex == NearLightViewPreview ? viewerOnNear : viewerOnFar);
}

video::ITexture* COrbelixShaderTest::getPreviewTexture(s32 index) const
{
	using namespace orbelix::shaders;
	switch (index)
	{
	case 0: return m_pShaders->getShadowMap(ESMAP_NEAR_SOLID);
	case 1: return m_pShaders->getShadowMap(ESMAP_NEAR_TRANSPARENT);
	case 2: return m_pShaders->getShadowMap(ESMAP_NEAR_TCOLOR);
	case 3: return m_pLightViewNear;
	case 4: return m_pShaders->getShadowMap(ESMAP_FAR_SOLID);
	case 5: return m_pShaders->getShadowMap(ESMAP_FAR_TRANSPARENT);
	case 6: return m_pShaders->getShadowMap(ESMAP_FAR_TCOLOR);
	default: return m_pLightViewFar;
	}
}

bool COrbelixShaderTest::OnEvent(const SEvent& event)
{
	if (event.EventType == EET_MOUSE_INPUT_EVENT || event.EventType == EET_KEY_INPUT_EVENT)
		return routeInput(event);
	if (event.EventType != EET_GUI_EVENT || !event.GUIEvent.Caller)
		return false;

	gui::IGUIElement* caller = event.GUIEvent.Caller;
	if (m_cTuning.OnEvent(event))
	{
		// A slider keeps the focus while it is dragged.
		if (event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED)
			m_bReleasePanelFocus = true;
		return true;
	}
	const core::stringc name = caller->getName();

	if (event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED)
	{
		if (name == "lockframerate")
			toggleFramerateLock(caller);
		else if (name == "load_scene")
			loadSelectedScene();
		else if (name == "save_rtt")
			saveShownPreview();
		else if (name == "view_rtt")
			toggleShadowMapView(caller);
		else if (name == "btnDirection")
			applyLightDirection();
		else
			std::printf("Button \"%s\" clicked.\n", name.c_str());
		m_bReleasePanelFocus = true;
		return true;
	}

	if (event.GUIEvent.EventType == gui::EGET_COMBO_BOX_CHANGED && caller->getType() == gui::EGUIET_COMBO_BOX)
	{
		const s32 selected = static_cast<gui::IGUIComboBox*>(caller)->getSelected();
		if (name == "shadowquality" || name == "rendershadows")
		{
			if (name == "shadowquality")
				m_iShadowQuality = selected;
			else
				m_iRenderShadows = selected;
			changeShadowMaps();
		}
		else if (name == "shadowmap")
			choosePreview(selected);
		m_bReleasePanelFocus = true;
	}
	return false;
}

void COrbelixShaderTest::toggleFramerateLock(gui::IGUIElement* button)
{
	// The pacing deadline stays: frames catch up with it once locked again.
	m_bLockFramerate = !m_bLockFramerate;
	button->setText(m_bLockFramerate ? L"Unlock Framerate" : L"Lock Framerate");
}

void COrbelixShaderTest::loadSelectedScene()
{
	gui::IGUIComboBox* sceneList = findPanelElement<gui::IGUIComboBox>(m_pGui, "selectscene", gui::EGUIET_COMBO_BOX);
	if (!sceneList)
		return;
	const core::stringc scene = sceneList->getItem(sceneList->getSelected());
	reloadScene(io::path(ScenesFolder) + scene + SceneSuffix);
}

void COrbelixShaderTest::saveShownPreview()
{
	gui::IGUIImage* shown = 0;
	s32 shownItem = 0;
	for (s32 k = 0; k < PreviewCount; ++k)
	{
		gui::IGUIImage* preview = findPanelElement<gui::IGUIImage>(m_pGui, PreviewNames[k], gui::EGUIET_IMAGE);
		if (preview && preview->isVisible())
		{
			shown = preview;
			shownItem = k;
		}
	}
	video::ITexture* texture = shown ? shown->getImage() : 0;
	// A light view is drawn only while it is on screen: the saved one is
	// drawn now, from the light camera as the last shadow pass fitted it.
	if (texture && (shownItem == NearLightViewPreview || shownItem == FarLightViewPreview))
		renderLightView(shownItem);
	if (!texture || !saveTextureFile(m_pDrv, texture, SavedTextureFile))
		return;

	// What was written, as the panel names it; a map that is not current says so.
	const core::dimension2du size = texture->getSize();
	const core::stringc item(PreviewItems[shownItem]);
	core::stringw staleNote;
	findStaleMapNote(m_pShaders, texture, staleNote);
	const core::stringc note(staleNote);
	std::printf("Saved %s: %s, %u x %u%s%s%s\n", SavedTextureFile, item.c_str(), size.Width, size.Height,
			note.empty() ? "" : " (", note.c_str(), note.empty() ? "" : ")");
}

void COrbelixShaderTest::toggleShadowMapView(gui::IGUIElement* button)
{
	gui::IGUIComboBox* choice = findPanelElement<gui::IGUIComboBox>(m_pGui, "shadowmap", gui::EGUIET_COMBO_BOX);
	if (!choice)
		return;
	m_iViewerItem = choice->getSelected();
	m_pShadowMapView->setImage(getPreviewTexture(m_iViewerItem));
	m_pShadowMapView->setVisible(!m_pShadowMapView->isVisible());
	button->setText(m_pShadowMapView->isVisible() ? L"Hide Shadowmap" : L"Show Shadowmap");
}

void COrbelixShaderTest::applyLightDirection()
{
	gui::IGUIElement* edit = findPanelElement<gui::IGUIElement>(m_pGui, "editDirection", gui::EGUIET_EDIT_BOX);
	if (!edit)
		return;
	// An entry that does not read as three numbers keeps the direction; the
	// box shows it again either way.
	core::vector3df direction;
	if (parseLightDirection(edit->getText(), direction))
		m_pShaders->setLightDirection(direction);
	edit->setText(formatLightDirection(m_pShaders->getLightDirection()).c_str());
}

void COrbelixShaderTest::choosePreview(s32 index)
{
	showOnlyPreview(m_pGui, index);
	refreshPreviews();
}

// Whenever the shader manager's maps may have changed: each image takes the
// current texture of its item (null where there is none), which also lets
// go of a removed map, so its memory is freed and it is never saved.
void COrbelixShaderTest::refreshPreviews()
{
	for (s32 k = 0; k < PreviewCount; ++k)
	{
		gui::IGUIImage* preview = findPanelElement<gui::IGUIImage>(m_pGui, PreviewNames[k], gui::EGUIET_IMAGE);
		if (preview)
			preview->setImage(getPreviewTexture(k));
	}
	if (m_pShadowMapView)
		m_pShadowMapView->setImage(getPreviewTexture(m_iViewerItem));
}

void COrbelixShaderTest::releasePreviews()
{
	for (s32 k = 0; k < PreviewCount; ++k)
	{
		gui::IGUIImage* preview = findPanelElement<gui::IGUIImage>(m_pGui, PreviewNames[k], gui::EGUIET_IMAGE);
		if (preview)
			preview->setImage(0);
	}
	if (m_pShadowMapView)
		m_pShadowMapView->setImage(0);
}
