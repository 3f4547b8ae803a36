// Renders every shipped scene in every shadow mode with the bench's own frame
// and writes what the frame produced: the six shadow maps, the main view and
// the two light views.
#ifndef ORBELIX_C_SHADOW_DUMP_H
#define ORBELIX_C_SHADOW_DUMP_H

#include <irrlicht.h>
#include <string>

#include "COrbelixShaders.h"

class COrbelixShaderTest;

class CShadowDump
{
public:
	//! device: an OpenGL device working in the folder that holds data/.
	CShadowDump(irr::IrrlichtDevice* device, const std::string& outputDir,
			orbelix::shaders::EShadowQuality quality);

	//! Every scene of data/scenes, each at the camera it starts with; false
	//! if a file could not be written.
	bool dumpAllScenes(COrbelixShaderTest& application);

private:
	bool dumpMode(COrbelixShaderTest& application, const std::string& prefix, orbelix::shaders::EShadowMode mode);
	bool writeMap(irr::video::ITexture* map, const std::string& fileName);
	bool writeImage(irr::video::IImage* image, const std::string& fileName);

	irr::IrrlichtDevice* m_pDevice; // the caller's
	irr::video::IVideoDriver* m_pDriver; // the device's
	std::string m_sOutputDir;
	orbelix::shaders::EShadowQuality m_eQuality;
};

#endif
