// A long random session under OpenGL: the bench draws every frame, holds as
// many engine objects at the end of the steady part as at its start, and
// its resident memory stays within a bound.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>

#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaders.h"
#include "CRandomSession.h"
#include "MemoryReadings.h"
#include "SEngineObjects.h"
#include "TestDevices.h"

using namespace irr;
using namespace orbelix::shaders;

namespace
{
//! The first frames, which fill the engine's and the driver's caches, are
//! not measured; the one visit to the top quality is among them, since the
//! driver keeps some of what it needed for it.
const u32 WarmUpPercent = 25;

//! Resident memory may grow this much over the steady part. Mesa's software
//! driver grows by up to about 140 MiB over such a session, differently
//! from run to run (it frees late and from several threads, and keeps what
//! it compiled for each new combination of states), while the program's and
//! the engine's heap stays flat (see the null-device session). What a leak
//! of the bench would cost: a shadow map is 16 MiB at the default quality
//! and 256 MiB at the high one, and the steady part changes quality and
//! scene dozens of times, so a leak per change or reload exceeds the bound
//! many times over; exact counts of engine objects catch single leaks.
const long ResidentGrowthBoundKiB = 512 * 1024;

}

TEST_F(OpenGLTest, ALongRandomSessionDrawsEveryFrameAndKeepsItsMemory)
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
	const long before = residentKiB();

	ASSERT_TRUE(session.steps(frames - warmUp));
	ASSERT_TRUE(session.settle());
	const SEngineObjects objectsAfter = SEngineObjects::count(m_pDevice);
	const long after = residentKiB();

	std::cout << "long session: " << frames << " frames; resident memory " << before << " KiB before the steady part, "
			  << after << " KiB after (" << (after - before) << " KiB), at most " << peakResidentKiB() << " KiB; "
			  << objectsAfter << std::endl;
	RecordProperty("ResidentKiBBefore", std::to_string(before));
	RecordProperty("ResidentKiBAfter", std::to_string(after));
	ASSERT_GT(before, 0);
	EXPECT_LT(after - before, ResidentGrowthBoundKiB);
	EXPECT_EQ(objectsAfter, objectsBefore);

	EXPECT_EQ(bench.getShaders()->getShadowMode(), ESM_TRANSPARENT_COLOR);
	for (s32 map = 0; map < ESMAP_COUNT; ++map)
		EXPECT_NE(bench.getShaders()->getShadowMap((EShadowMap)map), nullptr) << "map " << map;
	EXPECT_EQ(m_pSmgr->getActiveCamera(), bench.getCamera());
}
