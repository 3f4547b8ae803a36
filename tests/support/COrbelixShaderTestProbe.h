// Reaches the bench's private scene-loading steps from tests.
#ifndef ORBELIX_C_ORBELIX_SHADER_TEST_PROBE_H
#define ORBELIX_C_ORBELIX_SHADER_TEST_PROBE_H

#include "COrbelixShaderTest.h"

// Holds no state: each static method passes its arguments unchanged to the method of the same name
// on the bench given by reference, so effects land there.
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
};

#endif
