// Takes a screenshot of the bench with its control panel: starts the bench in
// a 1024 by 768 window in the project folder, works the panel as asked (scene,
// shadow mode, preview item, viewer), runs a few frames and writes the last
// one as PNG. The frame is read from the back buffer before it is shown
// (under Xvfb the front buffer reads black).
//
//   orbelix_screenshot OUTPUT.png [MODE] [--scene NAME] [--item K] [--viewer] [--overlay N]
//
//   OUTPUT.png    the picture to write, relative to the folder it is started in
//   MODE          shadow mode: 0 Off, 1 Solid, 2 Solid / Transparent,
//                 3 Transparent Color (the default)
//   --scene NAME  loads data/scenes/NAME.xml through the panel's scene list
//   --item K      the "shadowmap" item the preview shows, 0 to 7 (0 the near
//                 solid map, 3 the near light perspective)
//   --viewer      opens the large viewer on that item
//   --view N      steps to the scene's saved view N with F7, as a user would
//                 (its mode replaces MODE)
//   --overlay N   presses F2 (N = 1, the cascades) or F3 (N = 2, the texel
//                 density) as a user would
//   --root DIR    works in DIR, which holds data/ (default: the working
//                 folder); the first line names it, with a hash of each
//                 shader file
//
// Without a display, on a private X server, for example:
//   Xvfb :99 -screen 0 1280x1024x24 -nolisten tcp &
//   DISPLAY=:99 LIBGL_ALWAYS_SOFTWARE=1 build/Release/tools/screenshot/orbelix_screenshot docs/screenshot.png 3
#include <irrlicht.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "COrbelixShaderTest.h"
#include "DataFolder.h"
#include "GuiHelpers.h"
#include "OutputFiles.h"
#include "Screenshot.h"
#include "StandardStreams.h"

using namespace irr;

namespace
{
const u32 WindowWidth = 1024;
const u32 WindowHeight = 768;
// Enough for the shader materials and the shadow maps to settle.
const int FrameCount = 10;
const s32 DefaultShadowMode = 3;
const s32 LastShadowMode = 3;
const s32 LastItem = 7;
const s32 LastOverlay = 2;
const s32 LastView = 999;
//! The key of each overlay (index: the overlay less one).
const EKEY_CODE OverlayKeys[] = { KEY_F2, KEY_F3 };

//! What to show, from the command line.
struct SShot
{
	const char* output = 0;
	s32 mode = DefaultShadowMode;
	const char* scene = 0;
	s32 item = -1;
	bool viewer = false;
	const char* root = ".";
	s32 overlay = 0;
	s32 view = 0;
};

bool parseNumber(const char* text, s32 last, s32& number)
{
	char* end = 0;
	const long value = std::strtol(text, &end, 10);
	if (end == text || *end != '\0' || value < 0 || value > last)
		return false;
	number = (s32)value;
	return true;
}

bool parseArguments(int argc, char** argv, SShot& shot)
{
	bool modeGiven = false;
	for (int i = 1; i < argc; ++i)
	{
		const char* arg = argv[i];
		const bool hasValue = i + 1 < argc;
		if (std::strcmp(arg, "--scene") == 0 && hasValue)
			shot.scene = argv[++i];
		else if (std::strcmp(arg, "--item") == 0 && hasValue)
		{
			if (!parseNumber(argv[++i], LastItem, shot.item))
				return false;
		}
		else if (std::strcmp(arg, "--viewer") == 0)
			shot.viewer = true;
		else if (std::strcmp(arg, "--overlay") == 0 && hasValue)
		{
			if (!parseNumber(argv[++i], LastOverlay, shot.overlay))
				return false;
		}
		else if (std::strcmp(arg, "--view") == 0 && hasValue)
		{
			if (!parseNumber(argv[++i], LastView, shot.view))
				return false;
		}
		else if (std::strcmp(arg, "--root") == 0 && hasValue)
			shot.root = argv[++i];
		else if (arg[0] == '-')
			return false;
		else if (!shot.output)
			shot.output = arg;
		else if (!modeGiven && parseNumber(arg, LastShadowMode, shot.mode))
			modeGiven = true;
		else
			return false;
	}
	return shot.output != 0;
}

//! Reports a GUI event the way the element itself does, to its parent,
//! which hands it to the bench.
void report(gui::IGUIElement* caller, gui::EGUI_EVENT_TYPE type)
{
	SEvent event;
	event.EventType = EET_GUI_EVENT;
	event.GUIEvent.Caller = caller;
	event.GUIEvent.Element = 0;
	event.GUIEvent.EventType = type;
	caller->getParent()->OnEvent(event);
}

gui::IGUIElement* findPanelElement(gui::IGUIEnvironment* gui, const c8* name, gui::EGUI_ELEMENT_TYPE type)
{
	return findGuiElement(name, type, gui->getRootGUIElement());
}

//! Chooses an item of a panel list and reports the change.
void chooseItem(gui::IGUIEnvironment* gui, const c8* name, s32 index)
{
	gui::IGUIComboBox* combo = static_cast<gui::IGUIComboBox*>(findPanelElement(gui, name, gui::EGUIET_COMBO_BOX));
	if (!combo)
		return;
	combo->setSelected(index);
	report(combo, gui::EGET_COMBO_BOX_CHANGED);
}

//! Chooses the scene in the panel's scene list and presses "Load Test Scene".
bool loadScene(gui::IGUIEnvironment* gui, const char* scene)
{
	gui::IGUIComboBox* scenes = static_cast<gui::IGUIComboBox*>(
			findPanelElement(gui, "selectscene", gui::EGUIET_COMBO_BOX));
	gui::IGUIElement* load = findPanelElement(gui, "load_scene", gui::EGUIET_BUTTON);
	if (!scenes || !load)
		return false;
	const core::stringw name(scene);
	for (u32 i = 0; i < scenes->getItemCount(); ++i)
	{
		if (name == scenes->getItem(i))
		{
			chooseItem(gui, "selectscene", (s32)i);
			report(load, gui::EGET_BUTTON_CLICKED);
			return true;
		}
	}
	return false;
}

//! A key pressed and released, through the device as from the keyboard.
void pressKey(IrrlichtDevice* device, EKEY_CODE key)
{
	SEvent event;
	event.EventType = EET_KEY_INPUT_EVENT;
	event.KeyInput.Key = key;
	event.KeyInput.Char = 0;
	event.KeyInput.Shift = false;
	event.KeyInput.Control = false;
	for (bool down : { true, false })
	{
		event.KeyInput.PressedDown = down;
		device->postEventFromUser(event);
	}
}

void pressButton(gui::IGUIEnvironment* gui, const c8* name)
{
	gui::IGUIElement* button = findPanelElement(gui, name, gui::EGUIET_BUTTON);
	if (button)
		report(button, gui::EGET_BUTTON_CLICKED);
}
}

int main(int argc, char** argv)
{
	// Before the engine opens its X connection, which would take a closed
	// standard stream's number.
	keepStandardStreamsOpen();
	SShot shot;
	if (!parseArguments(argc, argv, shot))
	{
		std::fprintf(stderr, "usage: %s OUTPUT.png [MODE 0-3, default 3] [--scene NAME] [--item 0-7] [--viewer] [--overlay 1-2] [--view N] [--root DIR]\n", argv[0]);
		return 1;
	}
	std::error_code error;
	const std::string output = std::filesystem::absolute(shot.output, error).string();
	std::string reason;
	if (!checkOutputFile(output, reason))
	{
		std::fprintf(stderr, "orbelix_screenshot: cannot write %s\n", reason.c_str());
		return 1;
	}
	if (!useDataFolder(shot.root, "orbelix_screenshot", stdout))
		return 1;

	IrrlichtDevice* device = createDevice(video::EDT_OPENGL, core::dimension2du(WindowWidth, WindowHeight), 32, false, false, false, 0);
	if (!device)
	{
		std::fprintf(stderr, "Could not create the OpenGL device.\n");
		return 2;
	}

	bool written = false;
	{
		video::IVideoDriver* driver = device->getVideoDriver();
		gui::IGUIEnvironment* gui = device->getGUIEnvironment();
		COrbelixShaderTest bench(device);
		if (shot.scene && !loadScene(gui, shot.scene))
		{
			std::fprintf(stderr, "no scene %s in data/scenes\n", shot.scene);
			device->drop();
			return 1;
		}
		chooseItem(gui, "rendershadows", shot.mode);
		if (shot.item >= 0)
			chooseItem(gui, "shadowmap", shot.item);
		if (shot.viewer)
			pressButton(gui, "view_rtt");
		if (shot.overlay > 0)
			pressKey(device, OverlayKeys[shot.overlay - 1]);
		for (s32 i = 0; i < shot.view; ++i)
			pressKey(device, KEY_F7);
		if (shot.view > 0 && (s32)bench.getViewIndex() != shot.view)
		{
			std::fprintf(stderr, "no view %d in the scene's views file\n", shot.view);
			device->drop();
			return 1;
		}

		int frame = 0;
		bench.setBeforeEndScene([&]()
		{
			if (++frame < FrameCount)
				return;
			written = orbelix::bench::writeBackBuffer(driver, output.c_str());
		});
		while (frame < FrameCount && bench.run())
		{
		}
		// As in the program: the engine goes before the bench's shader manager.
		device->drop();
	}

	// writeBackBuffer said why.
	if (!written)
		return 3;
	return 0;
}
