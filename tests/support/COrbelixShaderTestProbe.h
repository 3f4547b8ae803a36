// Reaches the bench's private scene-loading steps and light views from
// tests and tools.
#ifndef ORBELIX_C_ORBELIX_SHADER_TEST_PROBE_H
#define ORBELIX_C_ORBELIX_SHADER_TEST_PROBE_H

#include "COrbelixShaderTest.h"

class COrbelixShaderTestProbe
{
public:
	static void reloadScene(COrbelixShaderTest& bench, const irr::io::path& fileName)
	{
		bench.reloadScene(fileName);
	}
	static void adjustNodeMaterials(COrbelixShaderTest& bench, orbelix::shaders::COrbelixShaders* shaders, irr::scene::ISceneNode* node)
	{
		bench.adjustNodeMaterials(shaders, node);
	}
	//! One light view drawn now, as "Save Texture" draws it (3 near, 7 far).
	static void renderLightView(COrbelixShaderTest& bench, irr::s32 index)
	{
		bench.renderLightView(index);
	}
};

#endif
