// The control panel on the null device: its layout, and every control worked
// through the engine's GUI as a person would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "COrbelixShaderTest.h"
#include "COrbelixShaders.h"
#include "TestDevices.h"
#include "TestPanelInput.h"

using namespace irr;
using orbelix::shaders::COrbelixShaders;

namespace
{
struct SRow
{
	gui::EGUI_ELEMENT_TYPE type;
	// Not unique: "spacer" stands twice, so the layout test goes by position among the children
	// and not by name.
	const c8* name;
	const wchar_t* text;
};

// The panel from top to bottom.
const SRow PanelRows[] =
{
	{ gui::EGUIET_COMBO_BOX, "selectscene", L"" },
	{ gui::EGUIET_BUTTON, "load_scene", L"Load Test Scene" },
	{ gui::EGUIET_STATIC_TEXT, "spacer", L"" },
	{ gui::EGUIET_COMBO_BOX, "rendershadows", L"" },
	{ gui::EGUIET_COMBO_BOX, "shadowquality", L"" },
	{ gui::EGUIET_STATIC_TEXT, "spacer", L"" },
	{ gui::EGUIET_BUTTON, "lockframerate", L"Unlock Framerate" },
	{ gui::EGUIET_COMBO_BOX, "shadowmap", L"" },
	{ gui::EGUIET_IMAGE, "shadow_rtt", L"" },
	{ gui::EGUIET_IMAGE, "shadow_rtt2", L"" },
	{ gui::EGUIET_IMAGE, "shadow_rtt3", L"" },
	{ gui::EGUIET_IMAGE, "lightview", L"" },
	{ gui::EGUIET_IMAGE, "shadow_rttf", L"" },
	{ gui::EGUIET_IMAGE, "shadow_rttf2", L"" },
	{ gui::EGUIET_IMAGE, "shadow_rttf3", L"" },
	{ gui::EGUIET_IMAGE, "lightviewFar", L"" },
	{ gui::EGUIET_BUTTON, "save_rtt", L"Save Texture" },
	{ gui::EGUIET_BUTTON, "view_rtt", L"Show Shadow Map" },
	{ gui::EGUIET_STATIC_TEXT, "framerate", L"Framerate" },
	{ gui::EGUIET_STATIC_TEXT, "labelDirection", L"Light Direction" },
	{ gui::EGUIET_EDIT_BOX, "editDirection", L"" }, // filled with the light direction later
	{ gui::EGUIET_BUTTON, "btnDirection", L"Set Light" },
};
const u32 RowCount = sizeof(PanelRows) / sizeof(PanelRows[0]);

// In the order of the items in the "shadowmap" combo box: choosing item k shows Previews[k].
const c8* const Previews[] =
{
	"shadow_rtt", "shadow_rtt2", "shadow_rtt3", "lightview",
	"shadow_rttf", "shadow_rttf2", "shadow_rttf3", "lightviewFar"
};
const s32 PreviewCount = 8;

std::vector<gui::IGUIElement*> rootChildren(gui::IGUIEnvironment* gui)
{
	// The engine's list can only be walked, so it is copied for access by index.
	const core::list<gui::IGUIElement*>& children = gui->getRootGUIElement()->getChildren();
	std::vector<gui::IGUIElement*> elements;
	for (core::list<gui::IGUIElement*>::ConstIterator it = children.begin(); it != children.end(); ++it)
		elements.push_back(*it);
	return elements;
}

std::string narrow(const wchar_t* text)
{
	// Cuts each character down to one byte, which is enough for the ASCII texts used here and lets
	// gtest print them readably.
	return core::stringc(text).c_str();
}

std::vector<std::string> comboItems(gui::IGUIComboBox* combo)
{
	std::vector<std::string> items;
	for (u32 i = 0; i < combo->getItemCount(); ++i)
		items.push_back(narrow(combo->getItem(i)));
	return items;
}

std::string elementText(IrrlichtDevice* device, const c8* name, gui::EGUI_ELEMENT_TYPE type)
{
	return narrow(panelElement<gui::IGUIElement>(device, name, type)->getText());
}

//! The names of the previews that are visible.
std::vector<std::string> visiblePreviews(IrrlichtDevice* device)
{
	// Kept in the order of Previews. Tests that expect one name also find out when a second
	// preview is left showing.
	std::vector<std::string> visible;
	for (const c8* name : Previews)
	{
		if (panelElement<gui::IGUIImage>(device, name, gui::EGUIET_IMAGE)->isVisible())
			visible.push_back(name);
	}
	return visible;
}

//! A project folder of its own below the test folder: data/scenes holds only
//! what a test puts there, the other data folders are the project's. The
//! process works in it while the object lives.
class CScratchProject
{
public:
	// Has to be created before the bench, which reads its data relative to the process's folder.
	// As locals end in reverse order, the bench is gone before the folder is left. The folder is
	// not removed here, so each test needs a name of its own: a link that already exists makes the
	// constructor throw.
	CScratchProject(const std::string& name, bool withScenes = true) :
		m_sFolder(testWorkingDirectory() + "/" + name)
	{
		namespace fs = std::filesystem;
		const fs::path projectData = testWorkingDirectory() + "/data";
		fs::create_directories(m_sFolder + "/data");
		for (const char* folder : { "shaders", "fonts", "objects", "textures" })
		{
#ifdef _WIN32
			fs::copy(projectData / folder, m_sFolder + "/data/" + folder, fs::copy_options::recursive);
#else
			// canonical makes the target absolute. A relative one would be looked up from the
			// folder that holds the link, not from the process's.
			fs::create_directory_symlink(fs::canonical(projectData / folder), m_sFolder + "/data/" + folder);
#endif
		}
		if (withScenes)
			fs::create_directory(m_sFolder + "/data/scenes");
		// With an error code the failure is reported as an expectation; the calls above throw
		// instead.
		std::error_code error;
		fs::current_path(m_sFolder, error);
		EXPECT_FALSE(error) << error.message();
	}

	~CScratchProject()
	{
		std::error_code error;
		// Leads out of the project even when a test stopped early or left the process in
		// data/scenes. The error code keeps an exception from escaping a destructor, which would
		// end the whole test program.
		std::filesystem::current_path(testWorkingDirectory(), error);
		EXPECT_FALSE(error) << error.message();
	}

	// Without a fixture the scene is a copy of start.xml, for tests that care only about the
	// file's name. The target must not exist yet, or copy_file throws.
	void addScene(const std::string& fileName, const std::string& fixture = "")
	{
		const std::string target = m_sFolder + "/data/scenes/" + fileName;
		if (fixture.empty())
			std::filesystem::copy_file(fixturePath("control-panel/start.xml"), target);
		else
			std::filesystem::copy_file(fixturePath(fixture), target);
	}

	// Has to be absolute, since it is also used while the process is in data/scenes.
	std::string m_sFolder;
};

SEvent guiEvent(gui::IGUIElement* caller, gui::EGUI_EVENT_TYPE type)
{
	SEvent event;
	event.EventType = EET_GUI_EVENT;
	event.GUIEvent.Caller = caller;
	event.GUIEvent.Element = 0;
	event.GUIEvent.EventType = type;
	return event;
}
}

TEST_F(NullDeviceTest, PanelElementsStandInOrderInTheirRowsOnTheStrip)
{
	COrbelixShaderTest bench(m_pDevice);
	gui::IGUISkin* skin = m_pGui->getSkin();

	// The built-in font is expected instead when this one cannot be loaded.
	gui::IGUIFont* panelFont = m_pGui->getFont("data/fonts/font_20.xml");
	EXPECT_EQ(skin->getFont(gui::EGDF_DEFAULT), panelFont ? panelFont : m_pGui->getBuiltInFont());
	EXPECT_EQ(skin->getColor(gui::EGDC_HIGH_LIGHT), video::SColor(0xFF606060));
	EXPECT_EQ(skin->getColor(gui::EGDC_3D_HIGH_LIGHT), video::SColor(0xFFFFFFFF));

	// A row is 10/8 of the largest initial text.
	u32 widest = 0, highest = 0;
	// Measured with the skin's font after the bench has set it; with another font the sizes would
	// differ from the panel's.
	for (const SRow& row : PanelRows)
	{
		const core::dimension2du size = skin->getFont()->getDimension(row.text);
		widest = core::max_(widest, size.Width);
		highest = core::max_(highest, size.Height);
	}
	// Whole-number division rounds down: a width of 150 gives 1500 / 8 = 187. The panel has to
	// round the same way for the exact positions below to match.
	const s32 w = widest * 10 / 8;
	const s32 h = highest * 10 / 8;
	ASSERT_GT(w, 0);
	ASSERT_GT(h, 0);

	const std::vector<gui::IGUIElement*> children = rootChildren(m_pGui);
	ASSERT_EQ(children.size(), 1 + RowCount + 1);

	// The engine draws children in list order, so the strip must come first to lie behind the
	// rows. These are its siblings, not its children.
	gui::IGUITab* strip = static_cast<gui::IGUITab*>(children.front());
	ASSERT_EQ(strip->getType(), gui::EGUIET_TAB);
	EXPECT_EQ(strip->getRelativePosition(), core::recti(0, 0, w + 50, 768 + 25));
	EXPECT_TRUE(strip->isDrawingBackground());
	EXPECT_EQ(strip->getBackgroundColor(), video::SColor(0xE0C0C0C0));
	EXPECT_TRUE(strip->getChildren().empty());

	s32 y = 25;
	s32 previewTop = -1;
	for (u32 i = 0; i < RowCount; ++i)
	{
		const SRow& row = PanelRows[i];
		gui::IGUIElement* element = children[1 + i];
		SCOPED_TRACE(row.name);
		EXPECT_EQ(element->getType(), row.type);
		EXPECT_STREQ(element->getName(), row.name);
		// Combo boxes show their selected item, the edit box the direction.
		if (row.type != gui::EGUIET_EDIT_BOX && row.type != gui::EGUIET_COMBO_BOX)
		{
			EXPECT_EQ(narrow(element->getText()), narrow(row.text));
		}
		if (row.type == gui::EGUIET_IMAGE)
		{
			// All eight previews lie on the same square, so only the first moves y on. With w =
			// 187 and h = 25 the next row starts 187 + 5 = 192 below the square's top.
			if (previewTop < 0)
			{
				previewTop = y;
				y += w + h / 5;
			}
			EXPECT_EQ(element->getRelativePosition(), core::recti(25, previewTop, 25 + w, previewTop + w));
		}
		else
		{
			EXPECT_EQ(element->getRelativePosition(), core::recti(25, y, 25 + w, y + h));
			// One row and a fifth as gap: h = 25 gives 300 / 10 = 30.
			y += 12 * h / 10;
		}
	}

	// Last in the list, so it is drawn over the rest when shown.
	gui::IGUIImage* viewer = static_cast<gui::IGUIImage*>(children.back());
	EXPECT_EQ(viewer, bench.getShadowMapView());
	EXPECT_EQ(viewer->getRelativePosition(), core::recti(167, 39, 167 + 691, 39 + 691));
	EXPECT_FALSE(viewer->isVisible());
	EXPECT_TRUE(viewer->isImageScaled());
	EXPECT_FALSE(viewer->isAlphaChannelUsed());
	EXPECT_EQ(viewer->getImage(), bench.getShaders()->getShadowMap(orbelix::shaders::ESMAP_NEAR_SOLID));

	gui::IGUIStaticText* framerate = panelElement<gui::IGUIStaticText>(m_pDevice, "framerate", gui::EGUIET_STATIC_TEXT);
	EXPECT_TRUE(framerate->isDrawBackgroundEnabled());
	EXPECT_EQ(framerate->getBackgroundColor(), video::SColor(0xC0C0C0C0));

	for (const c8* name : Previews)
	{
		gui::IGUIImage* preview = panelElement<gui::IGUIImage>(m_pDevice, name, gui::EGUIET_IMAGE);
		EXPECT_TRUE(preview->isImageScaled()) << name;
		EXPECT_FALSE(preview->isAlphaChannelUsed()) << name;
	}
	EXPECT_EQ(visiblePreviews(m_pDevice), std::vector<std::string>{ "shadow_rtt" });
}

TEST_F(NullDeviceTest, PanelComboBoxesHoldTheirItemsAndSelections)
{
	COrbelixShaderTest bench(m_pDevice);
	struct SCombo
	{
		const c8* name;
		std::vector<std::string> items;
		s32 selected;
	};
	const SCombo combos[] =
	{
		{ "rendershadows", { "Off", "Solid", "Solid / Transparent", "Transparent Color" }, 3 },
		{ "shadowquality", { "Shadow Quality: Top", "Shadow Quality: High", "Shadow Quality: HiMid",
				"Shadow Quality: LoMid", "Shadow Quality: Low", "Shadow Quality: Poor" }, 3 },
		{ "shadowmap", { "Shadow Map: Solid", "Shadow Map: Trans", "Shadow Map: TColor", "Light Perspective",
				"Far Shadow Map: Solid", "Far Shadow Map: Trans", "Far Shadow Map: TColor", "Far Light Perspective" }, 0 },
	};
	for (const SCombo& c : combos)
	{
		gui::IGUIComboBox* combo = panelElement<gui::IGUIComboBox>(m_pDevice, c.name, gui::EGUIET_COMBO_BOX);
		EXPECT_EQ(comboItems(combo), c.items) << c.name;
		EXPECT_EQ(combo->getSelected(), c.selected) << c.name;
		for (u32 i = 0; i < combo->getItemCount(); ++i)
			EXPECT_EQ(combo->getItemData(i), i) << c.name;
	}
}

TEST_F(NullDeviceTest, PanelButtonsRelabelThemselvesClickByClick)
{
	COrbelixShaderTest bench(m_pDevice);

	// The panel starts locked, and the label names what the next click will do, not the present
	// state.
	clickButton(m_pDevice, "lockframerate");
	EXPECT_FALSE(bench.isFramerateLocked());
	EXPECT_EQ(elementText(m_pDevice, "lockframerate", gui::EGUIET_BUTTON), "Lock Framerate");
	clickButton(m_pDevice, "lockframerate");
	EXPECT_TRUE(bench.isFramerateLocked());
	EXPECT_EQ(elementText(m_pDevice, "lockframerate", gui::EGUIET_BUTTON), "Unlock Framerate");

	EXPECT_EQ(elementText(m_pDevice, "view_rtt", gui::EGUIET_BUTTON), "Show Shadow Map");
	clickButton(m_pDevice, "view_rtt");
	EXPECT_TRUE(bench.getShadowMapView()->isVisible());
	EXPECT_EQ(elementText(m_pDevice, "view_rtt", gui::EGUIET_BUTTON), "Hide Shadowmap");
	clickButton(m_pDevice, "view_rtt");
	EXPECT_FALSE(bench.getShadowMapView()->isVisible());
	EXPECT_EQ(elementText(m_pDevice, "view_rtt", gui::EGUIET_BUTTON), "Show Shadowmap");
}

TEST_F(NullDeviceTest, LightDirectionEntriesSetTheDirectionOrKeepIt)
{
	COrbelixShaderTest bench(m_pDevice);
	// Shown as it was set, not normalised: its length is the root of 1.09, about 1.04.
	EXPECT_EQ(elementText(m_pDevice, "editDirection", gui::EGUIET_EDIT_BOX), "0.600000, 0.800000, 0.300000");

	// A missing component counts as 0: "1,1" is (1, 1, 0), divided by its length 1.414214. Empty
	// text gives the zero vector, which has no length to divide by and stays zero. A fourth number
	// is ignored. Text that is no number, an empty part between commas and 1e39, which is beyond
	// the range of f32, are rejected. Spaces and signs are accepted: (0, -4, 3) has length 5 and
	// becomes (0, -0.8, 0.6).
	struct SEntry
	{
		const wchar_t* typed;
		const c8* shown;
		core::vector3df direction;
	};
	// One after the other: a rejected entry keeps the direction before it.
	const SEntry entries[] =
	{
		{ L"1,1", "0.707107, 0.707107, 0.000000", core::vector3df(0.707107f, 0.707107f, 0) },
		{ L"", "0.000000, 0.000000, 0.000000", core::vector3df(0, 0, 0) },
		{ L"2,0,0,9", "1.000000, 0.000000, 0.000000", core::vector3df(1, 0, 0) },
		{ L"abc", "1.000000, 0.000000, 0.000000", core::vector3df(1, 0, 0) },
		{ L"0,,3", "1.000000, 0.000000, 0.000000", core::vector3df(1, 0, 0) },
		{ L"1e39,0,0", "1.000000, 0.000000, 0.000000", core::vector3df(1, 0, 0) },
		{ L"0, -4, 3", "0.000000, -0.800000, 0.600000", core::vector3df(0, -0.8f, 0.6f) },
	};
	for (const SEntry& entry : entries)
	{
		replaceEditText(m_pDevice, "editDirection", entry.typed);
		// Makes sure the text has arrived: for a rejected entry the old direction would otherwise
		// pass the checks although nothing had been typed.
		ASSERT_EQ(elementText(m_pDevice, "editDirection", gui::EGUIET_EDIT_BOX), narrow(entry.typed));
		clickButton(m_pDevice, "btnDirection");
		// The click rewrites the box with the direction in force, so a rejected entry disappears
		// from it.
		EXPECT_EQ(elementText(m_pDevice, "editDirection", gui::EGUIET_EDIT_BOX), entry.shown) << narrow(entry.typed);
		EXPECT_TRUE(bench.getShaders()->getLightDirection().equals(entry.direction, 1e-5f)) << narrow(entry.typed);
	}
}

TEST_F(NullDeviceTest, ShadowModeAndQualityChoicesReachTheShaderManager)
{
	COrbelixShaderTest bench(m_pDevice);
	using namespace orbelix::shaders;
	// Holds both settings after each choice, so that a change of one is seen to leave the other
	// alone. The first row expects ESQ_LOMID, item 3 of the quality list and the selection at the
	// start.
	struct SChoice
	{
		const c8* combo;
		s32 item;
		EShadowMode mode;
		EShadowQuality quality;
	};
	const SChoice choices[] =
	{
		{ "rendershadows", 1, ESM_SOLID, ESQ_LOMID },
		{ "shadowquality", 5, ESM_SOLID, ESQ_POOR },
		{ "rendershadows", 0, ESM_OFF, ESQ_POOR },
		{ "shadowquality", 4, ESM_OFF, ESQ_LOW },
		{ "rendershadows", 2, ESM_SOLID_TRANSPARENT, ESQ_LOW },
	};
	for (const SChoice& choice : choices)
	{
		chooseComboItem(m_pDevice, choice.combo, choice.item);
		SCOPED_TRACE(std::string(choice.combo) + " " + std::to_string(choice.item));
		EXPECT_EQ(panelElement<gui::IGUIComboBox>(m_pDevice, choice.combo, gui::EGUIET_COMBO_BOX)->getSelected(), choice.item);
		EXPECT_EQ(bench.getShaders()->getShadowMode(), choice.mode);
		EXPECT_EQ(bench.getShaders()->getShadowQuality(), choice.quality);
		EXPECT_EQ(bench.getRenderShadows(), choice.mode);
		EXPECT_EQ(bench.getShadowQuality(), choice.quality);
	}
}

TEST_F(NullDeviceTest, PreviewChoiceShowsExactlyThatPreview)
{
	COrbelixShaderTest bench(m_pDevice);
	// Each item comes once, and none is chosen while it is already showing: the panel starts at 0,
	// so 0 waits until others have been chosen.
	for (s32 k : { 3, 7, 1, 0, 6, 2, 4, 5 })
	{
		chooseComboItem(m_pDevice, "shadowmap", k);
		EXPECT_EQ(visiblePreviews(m_pDevice), std::vector<std::string>{ Previews[k] });
	}
}

TEST_F(NullDeviceTest, UnknownButtonClickIsPrintedWithItsName)
{
	COrbelixShaderTest bench(m_pDevice);
	// Lies where the large shadow map view would be, which takes no click while it is hidden.
	gui::IGUIButton* button = m_pGui->addButton(core::recti(600, 600, 700, 640), 0, -1, L"Mystery");
	// The quotes and "%s" must come out unchanged; a name used as a format string would not.
	button->setName("mystery \"x\" %s");

	testing::internal::CaptureStdout();
	clickElement(m_pDevice, button);
	const std::string printed = testing::internal::GetCapturedStdout();
	EXPECT_EQ(printed, "Button \"mystery \"x\" %s\" clicked.\n");
}

TEST_F(NullDeviceTest, ButtonClicksAreHandledAndEverythingElseIsPassedOn)
{
	COrbelixShaderTest bench(m_pDevice);
	// A change of the shadow mode, quality or preview is acted upon and still passed on, so false
	// does not mean ignored. The hover event on a button shows that the name alone does not make
	// an event handled.
	struct SCase
	{
		const c8* name;
		gui::EGUI_ELEMENT_TYPE type;
		gui::EGUI_EVENT_TYPE event;
		bool handled;
	};
	const SCase cases[] =
	{
		{ "lockframerate", gui::EGUIET_BUTTON, gui::EGET_BUTTON_CLICKED, true },
		{ "view_rtt", gui::EGUIET_BUTTON, gui::EGET_BUTTON_CLICKED, true },
		{ "save_rtt", gui::EGUIET_BUTTON, gui::EGET_BUTTON_CLICKED, true },
		{ "btnDirection", gui::EGUIET_BUTTON, gui::EGET_BUTTON_CLICKED, true },
		{ "load_scene", gui::EGUIET_BUTTON, gui::EGET_BUTTON_CLICKED, true },
		{ "rendershadows", gui::EGUIET_COMBO_BOX, gui::EGET_COMBO_BOX_CHANGED, false },
		{ "shadowquality", gui::EGUIET_COMBO_BOX, gui::EGET_COMBO_BOX_CHANGED, false },
		{ "shadowmap", gui::EGUIET_COMBO_BOX, gui::EGET_COMBO_BOX_CHANGED, false },
		{ "selectscene", gui::EGUIET_COMBO_BOX, gui::EGET_COMBO_BOX_CHANGED, false },
		{ "lockframerate", gui::EGUIET_BUTTON, gui::EGET_ELEMENT_HOVERED, false },
		{ "editDirection", gui::EGUIET_EDIT_BOX, gui::EGET_EDITBOX_ENTER, false },
	};
	for (const SCase& c : cases)
	{
		gui::IGUIElement* caller = panelElement<gui::IGUIElement>(m_pDevice, c.name, c.type);
		EXPECT_EQ(bench.OnEvent(guiEvent(caller, c.event)), c.handled) << c.name << " " << c.event;
	}

	SEvent key;
	key.EventType = EET_KEY_INPUT_EVENT;
	key.KeyInput.Key = KEY_KEY_W;
	key.KeyInput.Char = L'w';
	key.KeyInput.PressedDown = true;
	key.KeyInput.Shift = false;
	key.KeyInput.Control = false;
	// False lets the engine carry the key on to the GUI and the camera.
	EXPECT_FALSE(bench.OnEvent(key));
}

TEST_F(NullDeviceTest, SaveWithoutAPreviewTextureWritesNothing)
{
	COrbelixShaderTest bench(m_pDevice);
	// The null driver makes no render targets, so no preview has a texture.
	ASSERT_EQ(panelElement<gui::IGUIImage>(m_pDevice, "shadow_rtt", gui::EGUIET_IMAGE)->getImage(), nullptr);
	clickButton(m_pDevice, "save_rtt");
	EXPECT_FALSE(std::filesystem::exists("shadow_rtt.png"));
}

TEST_F(NullDeviceTest, SceneListHoldsTheXmlFilesOfTheScenesFolderOnly)
{
	CScratchProject project("scene-list");
	// Only "a.xml" and, where case is folded, "b.XML" count. ".xml" has no name before the ending,
	// "c.xml.bak" ends otherwise and "xml" has no dot.
	for (const char* name : { "a.xml", "b.XML", ".xml", "c.xml.bak", "xml" })
		project.addScene(name);
	std::filesystem::create_directory("data/scenes/folder");
	// Only regular files: loading a folder gives nothing, reading a fifo
	// waits for ever. A link counts as what it points to.
	std::filesystem::create_directory("data/scenes/folder.xml");
#ifndef _WIN32
	ASSERT_EQ(mkfifo("data/scenes/pipe.xml", 0600), 0);
	// A link's target is read from the link's own folder, so "a.xml" is the one in data/scenes.
	std::filesystem::create_symlink("a.xml", "data/scenes/linked.xml");
	std::filesystem::create_symlink("folder.xml", "data/scenes/linked_folder.xml");
#endif

	COrbelixShaderTest bench(m_pDevice);
	gui::IGUIComboBox* list = panelElement<gui::IGUIComboBox>(m_pDevice, "selectscene", gui::EGUIET_COMBO_BOX);
#ifdef _WIN32
	// The engine folds file names to lower case on Windows, whose file
	// system ignores case: "b.XML" arrives as "b.xml".
	ASSERT_EQ(comboItems(list), (std::vector<std::string>{ "a", "b" }));
#else
	ASSERT_EQ(comboItems(list), (std::vector<std::string>{ "a", "linked" }));
#endif
	EXPECT_EQ(list->getSelected(), 0);

	// The item's data is the file's place in the engine's list of the folder.
	io::IFileSystem* fs = m_pDevice->getFileSystem();
	// createFileList lists the engine's working folder, so the test has to go there and come back
	// before it compares the current path.
	ASSERT_TRUE(fs->changeWorkingDirectoryTo("data/scenes"));
	io::IFileList* files = fs->createFileList();
	// Stays -1 if the file is not found, which then differs from the item's data.
	s32 index = -1;
	for (u32 i = 0; i < files->getFileCount(); ++i)
		if (files->getFileName(i) == "a.xml")
			index = i;
	// What a create function of the engine returns belongs to the caller, who must drop it.
	files->drop();
	ASSERT_TRUE(fs->changeWorkingDirectoryTo(project.m_sFolder.c_str()));
	EXPECT_EQ((s32)list->getItemData(0), index);

	// Listing leaves the working directory where it was.
	EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(project.m_sFolder));
}

TEST_F(NullDeviceTest, SceneListIsEmptyWithoutAScenesFolder)
{
	CScratchProject project("no-scenes", false);
	// A scene in the project folder itself: if the change to data/scenes fails and the list is
	// made all the same, "here" would turn up in it.
	std::filesystem::copy_file(fixturePath("control-panel/start.xml"), "here.xml");

	COrbelixShaderTest bench(m_pDevice);
	EXPECT_EQ(panelElement<gui::IGUIComboBox>(m_pDevice, "selectscene", gui::EGUIET_COMBO_BOX)->getItemCount(), 0u);
	EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(project.m_sFolder));
}

TEST_F(NullDeviceTest, LoadTestSceneReplacesTheSceneByTheChosenOne)
{
	CScratchProject project("scene-reload");
	// Copied under another name: nodes, not file names, tell the scenes apart. The "start" node
	// must be there before the first click.
	project.addScene("four_obstacles.xml", "control-panel/start.xml");
	project.addScene("two.xml", "control-panel/two.xml");

	COrbelixShaderTest bench(m_pDevice);
	ASSERT_EQ(comboItems(panelElement<gui::IGUIComboBox>(m_pDevice, "selectscene", gui::EGUIET_COMBO_BOX)),
			(std::vector<std::string>{ "four_obstacles", "two" }));
	ASSERT_NE(m_pSmgr->getSceneNodeFromName("start"), nullptr);

	// Goes to the second scene and back, so that a scene loaded by the button is itself replaced
	// as well.
	struct SLoad
	{
		s32 item;
		const c8* present;
		const c8* gone;
	};
	for (const SLoad& load : { SLoad{ 1, "two", "start" }, SLoad{ 0, "start", "two" } })
	{
		chooseComboItem(m_pDevice, "selectscene", load.item);
		clickButton(m_pDevice, "load_scene");
		EXPECT_NE(m_pSmgr->getSceneNodeFromName(load.present), nullptr) << load.present;
		EXPECT_EQ(m_pSmgr->getSceneNodeFromName(load.gone), nullptr) << load.gone;

		// A fresh test camera, active, and the only one.
		scene::ISceneNode* camera = m_pSmgr->getSceneNodeFromName("ShaderTestCamera");
		EXPECT_EQ(camera, bench.getCamera());
		EXPECT_EQ(m_pSmgr->getActiveCamera(), bench.getCamera());
		// The lookup by name returns only the first match, so a second test camera left over from
		// the earlier scene shows up only in this count.
		core::array<scene::ISceneNode*> cameras;
		m_pSmgr->getSceneNodesFromType(scene::ESNT_CAMERA, cameras);
		u32 testCameras = 0;
		for (u32 i = 0; i < cameras.size(); ++i)
			testCameras += core::stringc(cameras[i]->getName()) == "ShaderTestCamera";
		EXPECT_EQ(testCameras, 1u);
		// The preview has to show the map that the shaders hold after the load, not one from
		// before.
		EXPECT_EQ(panelElement<gui::IGUIImage>(m_pDevice, "shadow_rtt", gui::EGUIET_IMAGE)->getImage(),
				bench.getShaders()->getShadowMap(orbelix::shaders::ESMAP_NEAR_SOLID));
	}
}
