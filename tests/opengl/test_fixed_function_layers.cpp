// A material drawn without a program reads only the texture layers of its
// type, also when the same material is drawn twice in a row: the layers that
// the programs sample (the shadow maps, in the scene) must not reach it.
#include <gtest/gtest.h>

#include <string>

#include "TestDevices.h"
#include "TestPixels.h"

using namespace irr;

namespace
{
//! The cubes' centres on x; the camera looks along +z at the origin.
const f32 CubeCentres[] = { -1.5f, 1.5f };
const f32 CubeSide = 2.0f;
const f32 ViewHeight = 5.0f;
//! Drawn white on black: a cube's middle is far brighter than this.
const f32 MinDrawnLuminance = 200.0f;

struct SLayerCase
{
	const char* name;
	video::E_MATERIAL_TYPE type;
};

void PrintTo(const SLayerCase& c, std::ostream* os)
{
	*os << c.name;
}

const SLayerCase LayerCases[] = {
	{ "Solid", video::EMT_SOLID },
	{ "AlphaChannel", video::EMT_TRANSPARENT_ALPHA_CHANNEL },
};

//! A small texture of one colour.
video::ITexture* addPlainTexture(video::IVideoDriver* driver, const io::path& name, video::SColor color)
{
	video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(4, 4));
	image->fill(color);
	video::ITexture* texture = driver->addTexture(name, image);
	image->drop();
	return texture;
}

class FixedFunctionLayers : public OpenGLTest, public ::testing::WithParamInterface<SLayerCase>
{
};
} // end anonymous namespace

TEST_P(FixedFunctionLayers, AMaterialDrawnAgainLeavesTheLayersOfItsTypeOut)
{
	// White on layer 0; on every other layer a texture that would make the
	// cube black and fully transparent, as a cleared colour map would.
	video::ITexture* white = addPlainTexture(m_pDriver, "white", video::SColor(255, 255, 255, 255));
	video::ITexture* clear = addPlainTexture(m_pDriver, "clear", video::SColor(0, 0, 0, 0));
	scene::ISceneNode* cubes[2];
	for (u32 i = 0; i < 2; ++i)
	{
		cubes[i] = m_pSmgr->addCubeSceneNode(CubeSide, 0, -1, core::vector3df(CubeCentres[i], 0, 0));
		video::SMaterial& material = cubes[i]->getMaterial(0);
		material.Lighting = false;
		material.MaterialType = GetParam().type;
		material.setTexture(0, white);
		for (u32 layer = 1; layer < video::MATERIAL_MAX_TEXTURES; ++layer)
			material.setTexture(layer, clear);
	}
	scene::ICameraSceneNode* camera = 0;
	const SPixels pixels = drawOrthographicFrame(m_pSmgr, core::vector3df(0, 0, -5), ViewHeight, 20.0f, &camera);
	ASSERT_FALSE(pixels.empty());

	for (u32 i = 0; i < 2; ++i)
	{
		const core::position2di at = m_pSmgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
				cubes[i]->getAbsolutePosition(), camera);
		ASSERT_TRUE(at.X >= 0 && at.X < (s32)pixels.width && at.Y >= 0 && at.Y < (s32)pixels.height) << "cube " << i;
		EXPECT_GT(luminance(pixels.at((u32)at.X, (u32)at.Y)), MinDrawnLuminance) << "cube " << i;
	}
}

INSTANTIATE_TEST_SUITE_P(Materials, FixedFunctionLayers, ::testing::ValuesIn(LayerCases),
		[](const ::testing::TestParamInfo<SLayerCase>& info) { return std::string(info.param.name); });
