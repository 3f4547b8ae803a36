// Images through the engine's image loader that their file name picks, as
// textures load: one harness per format, ORBELIX_FUZZ_INPUT_NAME naming it.
#include "CFuzzEngine.h"

using namespace irr;

static const io::path InputName = ORBELIX_FUZZ_INPUT_NAME;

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
