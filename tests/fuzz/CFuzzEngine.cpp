#include "CFuzzEngine.h"

using namespace irr;

CFuzzEngine& CFuzzEngine::get()
{
	static CFuzzEngine engine;
	return engine;
}

CFuzzEngine::CFuzzEngine()
{
	SIrrlichtCreationParameters params;
	params.DriverType = video::EDT_NULL;
	// Every rejected input would log; at millions of inputs that is the run.
	params.LoggingLevel = ELL_NONE;
	m_pDevice = createDeviceEx(params);
	m_sStartFolder = m_pDevice->getFileSystem()->getWorkingDirectory();
}

CFuzzEngine::~CFuzzEngine()
{
	m_pDevice->drop();
}

void CFuzzEngine::enterProjectFolder()
{
	m_pDevice->getFileSystem()->changeWorkingDirectoryTo(ORBELIX_SOURCE_DIR);
}

void CFuzzEngine::leaveProjectFolder()
{
	m_pDevice->getFileSystem()->changeWorkingDirectoryTo(m_sStartFolder);
}

io::IReadFile* CFuzzEngine::createMemoryFile(const uint8_t* data, size_t size, const io::path& fileName) const
{
	// The engine reads through a non-const pointer but never writes a read file.
	return m_pDevice->getFileSystem()->createMemoryReadFile(
			const_cast<uint8_t*>(data), static_cast<s32>(size), fileName, false);
}

scene::IMeshLoader* CFuzzEngine::getMeshLoader(const io::path& fileName) const
{
	scene::ISceneManager* smgr = m_pDevice->getSceneManager();
	// The scene manager asks its loaders in reverse order; so do we.
	for (u32 i = smgr->getMeshLoaderCount(); i > 0; --i)
		if (smgr->getMeshLoader(i - 1)->isALoadableFileExtension(fileName))
			return smgr->getMeshLoader(i - 1);
	return 0;
}

video::IImageLoader* CFuzzEngine::getImageLoader(const io::path& fileName) const
{
	video::IVideoDriver* driver = m_pDevice->getVideoDriver();
	for (u32 i = driver->getImageLoaderCount(); i > 0; --i)
		if (driver->getImageLoader(i - 1)->isALoadableFileExtension(fileName))
			return driver->getImageLoader(i - 1);
	return 0;
}
