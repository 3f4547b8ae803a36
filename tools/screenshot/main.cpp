// Takes a screenshot of the bench with its control panel: starts the bench in
// a 1024 by 768 window in the project folder, chooses a shadow mode in the
// panel, runs a few frames and writes the last one as PNG. The frame is read
// from the back buffer before it is shown (under Xvfb the front buffer reads
// black).
//
//   orbelix_screenshot OUTPUT.png [MODE]
//
//   OUTPUT.png  the picture to write, relative to the folder it is started in
//   MODE        shadow mode: 0 Off, 1 Solid, 2 Solid / Transparent,
//               3 Transparent Color (the default)
//
// Without a display, on a private X server, for example:
//   Xvfb :99 -screen 0 1280x1024x24 -nolisten tcp &
//   DISPLAY=:99 LIBGL_ALWAYS_SOFTWARE=1 build/Release/tools/screenshot/orbelix_screenshot docs/screenshot.png 3
#include <irrlicht.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "COrbelixShaderTest.h"
#include "GuiHelpers.h"
#include "Screenshot.h"

using namespace irr;

namespace
{
const u32 WindowWidth = 1024;
const u32 WindowHeight = 768;
// Enough for the shader materials and the shadow maps to settle.
const int FrameCount = 10;
const s32 DefaultShadowMode = 3;
const s32 LastShadowMode = 3;

bool parseShadowMode(const char* text, s32& mode)
{
	char* end = 0;
	const long value = std::strtol(text, &end, 10);
	if (end == text || *end != '\0' || value < 0 || value > LastShadowMode)
		return false;
	mode = (s32)value;
	return true;
}

//! Chooses the mode in the panel's list and reports the change the way the
//! combo box itself does, to its parent, which hands it to the bench.
void chooseShadowMode(gui::IGUIEnvironment* gui, s32 mode)
{
	gui::IGUIComboBox* modes = static_cast<gui::IGUIComboBox*>(
			findGuiElement("rendershadows", gui::EGUIET_COMBO_BOX, gui->getRootGUIElement()));
	if (!modes)
		return;
	modes->setSelected(mode);
	SEvent event;
	event.EventType = EET_GUI_EVENT;
	event.GUIEvent.Caller = modes;
	event.GUIEvent.Element = 0;
	event.GUIEvent.EventType = gui::EGET_COMBO_BOX_CHANGED;
	modes->getParent()->OnEvent(event);
}
}

int main(int argc, char** argv)
{
	s32 mode = DefaultShadowMode;
	if (argc < 2 || argc > 3 || (argc == 3 && !parseShadowMode(argv[2], mode)))
	{
		std::fprintf(stderr, "usage: %s OUTPUT.png [MODE 0-3, default 3]\n", argv[0]);
		return 1;
	}
	std::error_code error;
	const std::string output = std::filesystem::absolute(argv[1], error).string();
	std::filesystem::current_path(ORBELIX_SOURCE_DIR, error);
	if (error)
	{
		std::fprintf(stderr, "cannot work in %s\n", ORBELIX_SOURCE_DIR);
		return 1;
	}

	IrrlichtDevice* device = createDevice(video::EDT_OPENGL, core::dimension2du(WindowWidth, WindowHeight), 32, false, false, false, 0);
	if (!device)
	{
		std::fprintf(stderr, "Could not create the OpenGL device.\n");
		return 2;
	}

	bool written = false;
	{
		video::IVideoDriver* driver = device->getVideoDriver();
		COrbelixShaderTest bench(device);
		chooseShadowMode(device->getGUIEnvironment(), mode);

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

	if (!written)
	{
		std::fprintf(stderr, "could not write %s\n", output.c_str());
		return 3;
	}
	return 0;
}
