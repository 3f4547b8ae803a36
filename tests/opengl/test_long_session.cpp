// A long random session under OpenGL: the bench draws every frame, holds as
// many engine objects at the end of the steady part as at its start, and
// its resident memory stays within a bound. Repeated quality changes end
// where they began.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaders.h"
#include "CRandomSession.h"
#include "MemoryReadings.h"
#include "PanelByName.h"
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

//! The qualities a cycle visits, each left again for the default one.
const s32 CycleQualities[] = { ESQ_HIMID, ESQ_LOW, ESQ_POOR };
//! The first fills the driver's caches; the others are measured.
const u32 Cycles = 4;
const u32 FramesPerVisit = 2;
//! Growth of resident memory, measured as the system counts it (the C
//! allocator's free pages not handed back): below 1 MiB when the maps given
//! up go back to the system; left in the allocator's heap, they kept some
//! 80 MiB after the first measured cycle and more after each later one. One
//! map at the default quality is 16 MiB.
const long CycleResidentGrowthBoundKiB = 32 * 1024;
//! Growth of the live heap: none, but for a few allocations.
const size_t CycleLiveHeapGrowthBoundBytes = 4 * 1024 * 1024;

//! Each quality of the cycle, then back to the default one, with a few frames each.
void cycleQualities(IrrlichtDevice* device, COrbelixShaderTest& bench)
{
	for (s32 quality : CycleQualities)
	{
		for (s32 visit : { quality, (s32)ESQ_LOMID })
		{
			ASSERT_TRUE(choosePanelItem(device, "shadowquality", visit));
			for (u32 frame = 0; frame < FramesPerVisit; ++frame)
				ASSERT_TRUE(bench.run());
		}
	}
}

//! An environment variable set while the object lives.
class CEnvironmentVariable
{
public:
	CEnvironmentVariable(const char* name, const char* value) : m_sName(name)
	{
		const char* previous = std::getenv(name);
		m_bHadValue = previous != 0;
		m_sPrevious = previous ? previous : "";
		setenv(name, value, 1);
	}
	~CEnvironmentVariable()
	{
		if (m_bHadValue)
			setenv(m_sName.c_str(), m_sPrevious.c_str(), 1);
		else
			unsetenv(m_sName.c_str());
	}

private:
	std::string m_sName;
	std::string m_sPrevious;
	bool m_bHadValue;
};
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

TEST(QualityCycles, RepeatedQualityChangesEndWhereTheyBegan)
{
	// Mesa's software driver rasterises on threads of its own, which give up
	// the textures of recent frames late and by varying amounts (up to some
	// 400 MiB between two runs): drawing on the main thread, every run
	// frees the same.
	CEnvironmentVariable singleThreaded("LP_NUM_THREADS", "0");
	IrrlichtDevice* device = createOpenGLDevice();
	ASSERT_NE(device, nullptr);
	{
		CNoWaitClock clock;
		COrbelixShaderTest bench(device, &clock);
		CRandomSession session(device, bench);
		// The first cycle fills the driver's caches (its compiled shaders
		// for each new combination of states among them).
		ASSERT_NO_FATAL_FAILURE(cycleQualities(device, bench));
		ASSERT_TRUE(session.settle());
		const long residentBefore = processStatusKiB("VmRSS:");
		const size_t liveBefore = liveHeapBytes();

		for (u32 cycle = 1; cycle < Cycles; ++cycle)
			ASSERT_NO_FATAL_FAILURE(cycleQualities(device, bench));
		ASSERT_TRUE(session.settle());
		const long residentAfter = processStatusKiB("VmRSS:");
		const size_t liveAfter = liveHeapBytes();

		std::cout << "quality cycles: " << Cycles << " cycles; resident memory " << residentBefore << " KiB before, "
				  << residentAfter << " KiB after; live heap " << liveBefore << " bytes before, " << liveAfter << " after"
				  << std::endl;
		ASSERT_GT(residentBefore, 0);
#if !defined(__SANITIZE_ADDRESS__)
		// The address sanitizer holds freed blocks back on purpose (256 MiB
		// by default), so only the live heap tells there.
		EXPECT_LT(residentAfter - residentBefore, CycleResidentGrowthBoundKiB);
#endif
		EXPECT_LT(liveAfter, liveBefore + CycleLiveHeapGrowthBoundBytes);
	}
	device->drop();
}
