// XML scene files through the engine's scene loader with the program's scene
// node factory registered: starting grids, placeholders for unknown node
// types, mesh nodes naming the shipped meshes and textures.
#include "CDummySceneNodeFactory.h"
#include "CFuzzEngine.h"

using namespace irr;

static const io::path InputName = "data/scenes/fuzz_input.xml";

static scene::ISceneManager* sceneManager()
{
	static scene::ISceneManager* smgr = 0;
	if (!smgr)
	{
		smgr = CFuzzEngine::get().getDevice()->getSceneManager();
		CDummySceneNodeFactory* factory = new CDummySceneNodeFactory(smgr);
		smgr->registerSceneNodeFactory(factory);
		factory->drop();
	}
	return smgr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CFuzzEngine& engine = CFuzzEngine::get();
	scene::ISceneManager* smgr = sceneManager();
	io::IReadFile* file = engine.createMemoryFile(data, size, InputName);
	engine.enterProjectFolder();
	smgr->loadScene(file);
	engine.leaveProjectFolder();
	file->drop();
	// Meshes and textures stay cached, as they do between the program's scenes.
	smgr->clear();
	return 0;
}
