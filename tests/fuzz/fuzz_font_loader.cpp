// XML bitmap fonts through the GUI environment, as the program loads
// "data/fonts/font_20.xml". The font loader opens fonts only by name, so the
// input is served under one from memory; the textures it names load from the
// fonts folder.
#include "CFuzzEngine.h"
#include "CMemoryArchive.h"
#include "OrbelixEngine.h"

using namespace irr;

static const io::path InputName = "data/fonts/fuzz_input.xml";

static CMemoryArchive* inputArchive()
{
	static CMemoryArchive* archive = 0;
	if (!archive)
	{
		io::IFileSystem* fs = CFuzzEngine::get().getDevice()->getFileSystem();
		archive = new CMemoryArchive(fs, InputName);
		orbelix::engine::addFileArchive(fs, archive);
	}
	return archive;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CFuzzEngine& engine = CFuzzEngine::get();
	IrrlichtDevice* device = engine.getDevice();
	gui::IGUIEnvironment* gui = device->getGUIEnvironment();
	video::IVideoDriver* driver = device->getVideoDriver();
	inputArchive()->setContents(data, size);

	// Loaded, it is cached under its name: the next input would not load.
	engine.enterProjectFolder();
	gui::IGUIFont* font = gui->getFont(InputName);
	engine.leaveProjectFolder();
	if (font)
		gui->removeFont(font);
	// Input the XML reader refuses is tried as an image font: its texture
	// would be cached under the input's name and answer for the next input.
	if (video::ITexture* texture = driver->findTexture(InputName))
		driver->removeTexture(texture);

	inputArchive()->setContents(0, 0);
	return 0;
}
