#include "CShadowDump.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "COrbelixShaderTest.h"
#include "COrbelixShaderTestProbe.h"
#include "OutputFiles.h"
#include "PanelTexts.h"

using namespace irr;
using orbelix::shaders::COrbelixShaders;
using orbelix::shaders::EShadowMode;

namespace
{
const c8* const SceneFolder = "data/scenes";
//! From the most maps down, as a user switches down: lower modes keep the
//! maps of higher ones, and Off keeps them all.
const EShadowMode ModesDumped[] = {
	orbelix::shaders::ESM_TRANSPARENT_COLOR, orbelix::shaders::ESM_SOLID_TRANSPARENT,
	orbelix::shaders::ESM_SOLID, orbelix::shaders::ESM_OFF
};
//! Frames drawn per mode; the last one is written. More than one, so a map
//! that is drawn only when its content changed shows what it kept.
const int FramesPerMode = 3;
const c8* const MapNames[orbelix::shaders::ESMAP_COUNT] = {
	"near_solid", "near_trans", "near_tcolor", "far_solid", "far_trans", "far_tcolor"
};

std::vector<std::string> listScenes()
{
	std::vector<std::string> scenes;
	std::error_code error;
	for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(SceneFolder, error))
	{
		if (entry.path().extension() == ".xml")
			scenes.push_back(entry.path().filename().string());
	}
	std::sort(scenes.begin(), scenes.end());
	return scenes;
}

//! The back buffer of the frame being drawn, top row first.
video::IImage* readBackBuffer(video::IVideoDriver* driver)
{
	const core::dimension2du size = driver->getScreenSize();
	std::vector<u8> rgba(size.Width * size.Height * 4);
	glReadBuffer(GL_BACK);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, size.Width, size.Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
	video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, size);
	for (u32 y = 0; y < size.Height; ++y)
	{
		const u8* row = &rgba[(size.Height - 1 - y) * size.Width * 4]; // OpenGL rows run bottom-up
		for (u32 x = 0; x < size.Width; ++x)
			image->setPixel(x, y, video::SColor(row[x * 4 + 3], row[x * 4], row[x * 4 + 1], row[x * 4 + 2]));
	}
	return image;
}
}

CShadowDump::CShadowDump(IrrlichtDevice* device, const std::string& outputDir, orbelix::shaders::EShadowQuality quality) :
	m_pDevice(device),
	m_pDriver(device->getVideoDriver()),
	m_sOutputDir(outputDir),
	m_eQuality(quality)
{
}

bool CShadowDump::dumpAllScenes(COrbelixShaderTest& application)
{
	// The main view alone: the panel would show the frame rate, which differs
	// from run to run.
	m_pDevice->getGUIEnvironment()->getRootGUIElement()->setVisible(false);

	for (const std::string& scene : listScenes())
	{
		COrbelixShaderTestProbe::reloadScene(application, (std::string(SceneFolder) + "/" + scene).c_str());
		const std::string stem = std::filesystem::path(scene).stem().string();
		// The first file that cannot be written ends the dump: the others
		// would fail alike.
		for (EShadowMode mode : ModesDumped)
		{
			if (!dumpMode(application, stem + "_mode" + std::to_string(mode), mode))
				return false;
		}
	}
	return true;
}

bool CShadowDump::dumpMode(COrbelixShaderTest& application, const std::string& prefix, EShadowMode mode)
{
	COrbelixShaders* shaders = application.getShaders();
	shaders->setShadowMode(mode, m_eQuality);

	video::IImage* view = 0;
	int frame = 0;
	application.setBeforeEndScene([&]()
	{
		if (++frame == FramesPerMode)
			view = readBackBuffer(m_pDriver);
	});
	while (frame < FramesPerMode && application.run())
	{
	}
	application.setBeforeEndScene(std::function<void()>());
	if (!view)
	{
		std::fprintf(stderr, "orbelix_shadow_dump: %s: the frame was not drawn\n", prefix.c_str());
		return false;
	}

	bool written = writeImage(view, prefix + "_view.png");
	view->drop();
	for (s32 i = 0; written && i < orbelix::shaders::ESMAP_COUNT; ++i)
	{
		video::ITexture* map = shaders->getShadowMap(static_cast<orbelix::shaders::EShadowMap>(i));
		if (map)
			written = writeMap(map, prefix + "_" + MapNames[i] + ".png");
	}
	// With the panel hidden no light view is on screen, so none was drawn:
	// each is drawn as "Save Texture" draws it.
	COrbelixShaderTestProbe::renderLightView(application, NearLightViewItem);
	COrbelixShaderTestProbe::renderLightView(application, FarLightViewItem);
	video::ITexture* near = application.getLightViewNear();
	if (written && near)
		written = writeMap(near, prefix + "_light_view_near.png");
	video::ITexture* far = application.getLightViewFar();
	if (written && far)
		written = writeMap(far, prefix + "_light_view_far.png");
	std::printf("%s %s\n", prefix.c_str(), written ? "written" : "NOT WRITTEN");
	return written;
}

bool CShadowDump::writeMap(video::ITexture* map, const std::string& fileName)
{
	video::IImage* image = m_pDriver->createImage(map, core::position2di(0, 0), map->getSize());
	if (!image)
	{
		std::fprintf(stderr, "orbelix_shadow_dump: %s: the map could not be read\n", fileName.c_str());
		return false;
	}
	const bool written = writeImage(image, fileName);
	image->drop();
	return written;
}

bool CShadowDump::writeImage(video::IImage* image, const std::string& fileName)
{
	const std::string path = (std::filesystem::path(m_sOutputDir) / fileName).string();
	std::string error;
	if (writeImageFile(m_pDriver, image, path, error))
		return true;
	std::fprintf(stderr, "orbelix_shadow_dump: cannot write %s\n", error.c_str());
	return false;
}
