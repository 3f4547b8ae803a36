// Clearing part of a render target through the version adapter: only the
// rectangle changes, and the state the engine keeps (write masks, scissor)
// is as it was, so the engine's own bookkeeping stays true.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "OrbelixEngine.h"
#include "TestDevices.h"
#include "TestPixels.h"

using namespace irr;

TEST_F(OpenGLTest, ClearRegionClearsTheRectangleAndLeavesTheRestAsItWas)
{
	const u32 side = 64;
	const u16 clear = orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH;
	const video::SColor black(255, 0, 0, 0);
	const video::SColor white(0, 255, 255, 255);
	video::ITexture* target = m_pDriver->addRenderTargetTexture(core::dimension2du(side, side), "clear-region");
	ASSERT_NE(target, nullptr);

	orbelix::engine::beginScene(m_pDriver, clear, black, 1.0f, 0, video::SExposedVideoData(), 0);
	orbelix::engine::setRenderTarget(m_pDriver, target, clear, black, 1.0f, 0);
	glDepthMask(GL_FALSE);
	glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);

	// Rows count from the bottom, as OpenGL rasterises: 8..23 from below.
	orbelix::engine::clearRegion(m_pDriver, core::recti(16, 8, 48, 24), clear, white, 1.0f);

	GLboolean depthMask = GL_TRUE;
	glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
	GLboolean colorMask[4];
	glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
	EXPECT_EQ(depthMask, GL_FALSE);
	EXPECT_EQ(colorMask[1], GL_FALSE);
	EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
	glDepthMask(GL_TRUE);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

	// Nothing: an empty rectangle.
	orbelix::engine::clearRegion(m_pDriver, core::recti(30, 30, 30, 40), clear, white, 1.0f);
	orbelix::engine::setRenderTarget(m_pDriver, 0, clear, black, 1.0f, 0);
	m_pDriver->endScene();

	// Read back top row first: OpenGL's rows 8..23 are image rows 40..55.
	const SPixels pixels = readTexture(m_pDriver, target);
	ASSERT_EQ(pixels.width, side);
	struct SCase { u32 x; u32 y; video::SColor expected; };
	const SCase cases[] = {
		{ 16, 40, white }, { 47, 55, white }, { 32, 48, white },
		{ 15, 48, black }, { 48, 48, black }, { 32, 39, black }, { 32, 56, black },
		{ 30, 30, black },
	};
	for (const SCase& c : cases)
		EXPECT_EQ(pixels.at(c.x, c.y), c.expected) << c.x << "," << c.y;
	m_pDriver->removeTexture(target);
}
