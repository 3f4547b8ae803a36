#include <gtest/gtest.h>

#include "IFrameClock.h"

using std::chrono::milliseconds;
using std::chrono::microseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;
using std::chrono::duration;
typedef IFrameClock::time_point time_point;

namespace
{
//! A clock that moves only when the test (or a sleep) moves it.
class CManualClock : public IFrameClock
{
public:
	virtual time_point now() { return m_cNow; }
	virtual void sleepFor(milliseconds duration)
	{
		m_cSlept += duration;
		++m_iSleeps;
		m_cNow += duration;
	}
	void advance(nanoseconds d) { m_cNow += d; }

	time_point m_cNow = time_point(seconds(1000));
	milliseconds m_cSlept = milliseconds(0);
	int m_iSleeps = 0;
};

//! Runs frames of the given length, paced; returns the frames per second.
double pacedRate(CManualClock& clock, time_point& deadline, nanoseconds frame, int frames)
{
	const time_point start = clock.now();
	for (int i = 0; i < frames; ++i)
	{
		clock.advance(frame);
		paceFrame(clock, deadline);
	}
	return frames / duration<double>(clock.now() - start).count();
}
}

TEST(FramePacing, ShortFramesSleepToTheTenMillisecondSchedule)
{
	CManualClock clock;
	time_point deadline = clock.now();
	const double rate = pacedRate(clock, deadline, milliseconds(1), 100);
	EXPECT_NEAR(rate, 100.0, 1e-9);
	EXPECT_EQ(clock.m_iSleeps, 100);
	EXPECT_EQ(clock.m_cSlept, milliseconds(900));
	EXPECT_EQ(deadline, clock.now()) << "every sleep ends on the deadline";
}

TEST(FramePacing, SleepsAreRoundedUpToWholeMilliseconds)
{
	CManualClock clock;
	time_point deadline = clock.now();
	clock.advance(microseconds(2500));
	paceFrame(clock, deadline);
	EXPECT_EQ(clock.m_cSlept, milliseconds(8)) << "7.5 ms left, one sleep of 8";
	EXPECT_EQ(clock.m_iSleeps, 1);
}

TEST(FramePacing, SlowFramesNeverSleep)
{
	CManualClock clock;
	time_point deadline = clock.now();
	const double rate = pacedRate(clock, deadline, milliseconds(25), 40);
	EXPECT_NEAR(rate, 40.0, 1e-9);
	EXPECT_EQ(clock.m_iSleeps, 0);
	EXPECT_EQ(deadline, clock.now() - milliseconds(600)) << "the deadline is never moved to the present";
}

TEST(FramePacing, AfterAnUnpacedStretchFramesRunUntilTheScheduleCatchesUp)
{
	CManualClock clock;
	time_point deadline = clock.now();
	// Ten seconds unpaced at 1000 frames per second: the deadline stands still.
	clock.advance(seconds(10));

	int unslept = 0;
	while (true)
	{
		clock.advance(milliseconds(1));
		const int before = clock.m_iSleeps;
		paceFrame(clock, deadline);
		if (clock.m_iSleeps != before)
			break;
		++unslept;
	}
	// Each 1 ms frame gains 9 ms on the clock: 10 s + n ms <= n × 10 ms.
	EXPECT_EQ(unslept, 1111);
	EXPECT_EQ(deadline, clock.now());
}
