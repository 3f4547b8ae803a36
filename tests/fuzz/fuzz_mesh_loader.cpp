// Meshes through the engine's mesh loader that their file name picks, as
// the scene files' mesh nodes and the starting grid's marble load them: one
// harness per format, ORBELIX_FUZZ_INPUT_NAME naming it.
#include "CFuzzEngine.h"

using namespace irr;

// In the meshes' own folder, so material libraries and textures an input
// names resolve next to the shipped meshes.
static const io::path InputName = ORBELIX_FUZZ_INPUT_NAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CFuzzEngine& engine = CFuzzEngine::get();
	scene::IMeshLoader* loader = engine.getMeshLoader(InputName);
	io::IReadFile* file = engine.createMemoryFile(data, size, InputName);
	engine.enterProjectFolder();
	scene::IAnimatedMesh* mesh = loader->createMesh(file);
	engine.leaveProjectFolder();
	if (mesh)
		mesh->drop();
	file->drop();
	return 0;
}
