// PNG images through the engine's PNG loader, as textures load.
#include "CFuzzEngine.h"

using namespace irr;

static const io::path InputName = "data/textures/fuzz_input.png";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CFuzzEngine& engine = CFuzzEngine::get();
	video::IImageLoader* loader = engine.getImageLoader(InputName);
	io::IReadFile* file = engine.createMemoryFile(data, size, InputName);
	// An image opens no other files: no need for the project folder.
	video::IImage* image = loader->loadImage(file);
	if (image)
		image->drop();
	file->drop();
	return 0;
}
