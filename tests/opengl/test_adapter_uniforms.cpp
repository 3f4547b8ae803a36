// Shader constants through the version adapter: ids come from the program
// being bound (on Windows the adapter reaches glGetUniformLocation through
// wglGetProcAddress), and values set by id reach the shader.
#include <gtest/gtest.h>

#include <map>

#include "OrbelixEngine.h"
#include "TestDevices.h"
#include "TestPixels.h"

using namespace irr;

namespace
{
// Draws the quad's clip-space corners as given, scaled by uScale: without
// that constant the quad collapses and nothing is drawn.
const c8* const ScaledQuadVertex =
		"uniform float uScale;\n"
		"void main() { gl_Position = vec4(gl_Vertex.xy * uScale, 0.0, 1.0); }\n";
const c8* const ColorPixel =
		"uniform vec4 uColor;\n"
		"void main() { gl_FragColor = uColor; }\n";
const c8* const WhitePixel =
		"void main() { gl_FragColor = vec4(1.0); }\n";

const f32 QuadColor[4] = { 0.25f, 0.5f, 1.0f, 1.0f };
const u32 TargetSide = 64;

struct SConstantIds
{
	s32 scale = -2;
	s32 color = -2;
	s32 undeclared = -2;
	bool colorSet = false;
};

//! Asks for ids as the bench's callback does, sets what it got, and keeps
//! the ids per material (the user data).
class CConstantProbe : public video::IShaderConstantSetCallBack
{
public:
	virtual void OnSetConstants(video::IMaterialRendererServices* services, s32 userData)
	{
		SConstantIds& ids = m_aIds[userData];
		ids.scale = orbelix::engine::getVertexShaderConstantID(services, "uScale");
		ids.color = orbelix::engine::getPixelShaderConstantID(services, "uColor");
		ids.undeclared = orbelix::engine::getPixelShaderConstantID(services, "uNotDeclared");
		const f32 scale = 1.0f;
		orbelix::engine::setVertexShaderConstant(services, ids.scale, &scale, 1);
		ids.colorSet = orbelix::engine::setPixelShaderConstant(services, ids.color, QuadColor, 4);
	}

	std::map<s32, SConstantIds> m_aIds;
};

class AdapterUniformTest : public OpenGLTest
{
protected:
	s32 addMaterial(const c8* pixelShader, s32 userData)
	{
		return m_pDriver->getGPUProgrammingServices()->addHighLevelShaderMaterial(
				ScaledQuadVertex, "main", video::EVST_VS_1_1, pixelShader, "main", video::EPST_PS_1_1,
				&m_cProbe, video::EMT_SOLID, userData);
	}

	//! Fills a render target with a quad over the whole of it.
	SPixels drawQuad(s32 materialType)
	{
		video::ITexture* target = m_pDriver->addRenderTargetTexture(core::dimension2du(TargetSide, TargetSide), "adapter-uniforms");
		if (!target)
			return SPixels();
		const u16 clear = orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH;
		const video::SColor black(255, 0, 0, 0);
		orbelix::engine::beginScene(m_pDriver, clear, black, 1.0f, 0, video::SExposedVideoData(), 0);
		orbelix::engine::setRenderTarget(m_pDriver, target, clear, black, 1.0f, 0);

		video::SMaterial material;
		material.MaterialType = (video::E_MATERIAL_TYPE)materialType;
		material.Lighting = false;
		material.BackfaceCulling = false;
		m_pDriver->setMaterial(material);
		const video::S3DVertex corners[4] = {
			video::S3DVertex(-1, -1, 0, 0, 0, -1, video::SColor(255, 255, 255, 255), 0, 1),
			video::S3DVertex(1, -1, 0, 0, 0, -1, video::SColor(255, 255, 255, 255), 1, 1),
			video::S3DVertex(1, 1, 0, 0, 0, -1, video::SColor(255, 255, 255, 255), 1, 0),
			video::S3DVertex(-1, 1, 0, 0, 0, -1, video::SColor(255, 255, 255, 255), 0, 0),
		};
		const u16 indices[6] = { 0, 1, 2, 0, 2, 3 };
		m_pDriver->drawIndexedTriangleList(corners, 4, indices, 2);

		orbelix::engine::setRenderTarget(m_pDriver, 0, clear, black, 1.0f, 0);
		m_pDriver->endScene();
		SPixels pixels = readTexture(m_pDriver, target);
		m_pDriver->removeTexture(target);
		return pixels;
	}

	// The materials hold references to it; it outlives them, as TearDown
	// drops the device before the fixture goes.
	CConstantProbe m_cProbe;
};
}

TEST_F(AdapterUniformTest, IdsComeFromTheProgramBeingBound)
{
	const s32 withColor = addMaterial(ColorPixel, 1);
	const s32 withoutColor = addMaterial(WhitePixel, 2);
	ASSERT_GE(withColor, 0);
	ASSERT_GE(withoutColor, 0);

	drawQuad(withColor);
	drawQuad(withoutColor);

	ASSERT_EQ(m_cProbe.m_aIds.count(1), 1u);
	ASSERT_EQ(m_cProbe.m_aIds.count(2), 1u);
	const SConstantIds& declared = m_cProbe.m_aIds[1];
	const SConstantIds& lacking = m_cProbe.m_aIds[2];
	EXPECT_GE(declared.scale, 0);
	EXPECT_GE(declared.color, 0);
	EXPECT_EQ(declared.undeclared, -1);
	EXPECT_GE(lacking.scale, 0);
	EXPECT_EQ(lacking.color, -1) << "the white program declares no uColor";
	EXPECT_FALSE(lacking.colorSet) << "an id of -1 sets nothing";
}

TEST_F(AdapterUniformTest, ValuesSetByIdReachTheShader)
{
	const s32 material = addMaterial(ColorPixel, 1);
	ASSERT_GE(material, 0);

	const SPixels pixels = drawQuad(material);

	ASSERT_EQ(pixels.width, TargetSide);
	EXPECT_TRUE(m_cProbe.m_aIds[1].colorSet);
	// The quad covers the target only if uScale arrived; its colour is uColor.
	for (const core::vector2d<u32>& point : { core::vector2d<u32>(2, 2), core::vector2d<u32>(TargetSide / 2, TargetSide / 2),
			 core::vector2d<u32>(TargetSide - 3, TargetSide - 3) })
	{
		const video::SColor color = pixels.at(point.X, point.Y);
		EXPECT_NEAR(color.getRed(), 64, 1) << "at " << point.X << "," << point.Y;
		EXPECT_NEAR(color.getGreen(), 128, 1) << "at " << point.X << "," << point.Y;
		EXPECT_NEAR(color.getBlue(), 255, 1) << "at " << point.X << "," << point.Y;
	}
}
