#include <gtest/gtest.h>

#include "COrbelixShaderTest.h"
#include "TestDevices.h"

using namespace irr;

TEST_F(OpenGLTest, ClosingTheWindowEndsTheFrameLoop)
{
	COrbelixShaderTest bench(m_pDevice);
	EXPECT_TRUE(bench.run());
	m_pDevice->closeDevice();
	EXPECT_FALSE(bench.run());
}
