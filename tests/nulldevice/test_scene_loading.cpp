#include <gtest/gtest.h>

#include "COrbelixShaderTest.h"
#include "TestDevices.h"

using namespace irr;

TEST_F(NullDeviceTest, BenchRunsWithoutAWindow)
{
	COrbelixShaderTest bench(m_pDevice);
	EXPECT_NE(bench.getCamera(), nullptr);
}
