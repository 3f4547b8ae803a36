// The render material each registered material is given.
#include <gtest/gtest.h>

#include "COrbelixShaderTest.h"
#include "COrbelixShaderTestProbe.h"
#include "COrbelixShaders.h"
#include "SceneQueries.h"
#include "TestDevices.h"

using namespace irr;
using namespace orbelix::shaders;

// Loads a fixture scene, looks up six of its nodes by name among the entries registered with the
// shaders, and compares the render type stored there with the expected one.
TEST_F(OpenGLTest, RenderMaterialFollowsLightingAndTextureLayers)
{
	COrbelixShaderTest bench(m_pDevice);
	COrbelixShaderTestProbe::reloadScene(bench, "fixtures/scene_loading/materials.xml");
	COrbelixShaders& shaders = *bench.getShaders();
	// If the programs were missing, -1 could match -1 in the comparisons below, so the test stops
	// here.
	ASSERT_NE(shaders.getShaderMaterial(ESHM_SOLID_ONE_TEXTURE), -1) << "shader materials were built";

	struct SCase
	{
		const char* node;
		s32 renderType;
	};
	// Filled after the scene load, since the shader ids are known only at run time. The gap in
	// solid_three's layers does not lower it to a smaller texture count.
	const SCase cases[] = {
		{ "solid_one", shaders.getShaderMaterial(ESHM_SOLID_ONE_TEXTURE) },
		{ "solid_two", shaders.getShaderMaterial(ESHM_SOLID_TWO_TEXTURES) },
		{ "solid_three", shaders.getShaderMaterial(ESHM_SOLID_THREE_TEXTURES) }, // layer 1 empty
		{ "unlit", video::EMT_SOLID },
		{ "fence", video::EMT_TRANSPARENT_ALPHA_CHANNEL },
		{ "in_shown_group", shaders.getShaderMaterial(ESHM_SOLID_ONE_TEXTURE) },
	};
	for (const SCase& c : cases)
	{
		const SNodeEntry* entry = findRegistered(shaders, c.node);
		ASSERT_NE(entry, nullptr) << c.node;
		// Guards the read of materials[0] below.
		ASSERT_EQ(entry->materials.size(), 1u) << c.node;
		EXPECT_EQ(entry->materials[0].renderType, c.renderType) << c.node;
	}
}
