// Wavefront OBJ meshes through the engine's OBJ loader, as the scene files'
// mesh nodes and the starting grid's marble load them.
#include "CFuzzEngine.h"

using namespace irr;

// In the meshes' own folder, so material libraries and textures an input
// names resolve next to the shipped meshes.
static const io::path InputName = "data/objects/fuzz_input.obj";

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
