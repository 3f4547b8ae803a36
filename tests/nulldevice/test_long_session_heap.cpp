// The long random session on the null device, where no driver shares the
// heap: the program's and the engine's live heap must not grow at all beyond
// a few allocations' worth over the steady part.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>

#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "CRandomSession.h"
#include "MemoryReadings.h"
#include "SEngineObjects.h"
#include "TestDevices.h"

using namespace irr;

namespace
{
const u32 WarmUpPercent = 25;
//! Measured growth over 20000 frames was below 1 KiB; a leak of a few bytes
//! per frame, or of anything per reload or mode change, exceeds this.
const size_t LiveHeapGrowthBoundBytes = 64 * 1024;

}

TEST_F(NullDeviceTest, ALongRandomSessionKeepsItsLiveHeap)
{
	const u32 frames = CRandomSession::framesFromEnvironment();
	const u32 warmUp = frames * WarmUpPercent / 100;
	CNoWaitClock clock;
	COrbelixShaderTest bench(m_pDevice, &clock);
	CRandomSession session(m_pDevice, bench);

	ASSERT_TRUE(session.tour());
	ASSERT_TRUE(session.visitTopQuality());
	ASSERT_TRUE(session.steps(warmUp));
	ASSERT_TRUE(session.settle());
	const SEngineObjects objectsBefore = SEngineObjects::count(m_pDevice);
	const size_t before = liveHeapBytes();

	ASSERT_TRUE(session.steps(frames - warmUp));
	ASSERT_TRUE(session.settle());
	const SEngineObjects objectsAfter = SEngineObjects::count(m_pDevice);
	const size_t after = liveHeapBytes();

	std::cout << "long session on the null device: " << frames << " frames; live heap " << before
			  << " bytes before the steady part, " << after << " after" << std::endl;
	EXPECT_LT(after, before + LiveHeapGrowthBoundBytes);
	EXPECT_EQ(objectsAfter, objectsBefore);
}
