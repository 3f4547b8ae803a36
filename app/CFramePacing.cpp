/*
 * Holds frames to one per 10 ms by sleeping until a moving deadline.
 */
#include "IFrameClock.h"

#include <thread>

IFrameClock::time_point CSteadyFrameClock::now()
{
	return std::chrono::steady_clock::now();
}

void CSteadyFrameClock::sleepFor(std::chrono::milliseconds duration)
{
	std::this_thread::sleep_for(duration);
}

void paceFrame(IFrameClock& clock, IFrameClock::time_point& nextFrame)
{
	// Counts from the last deadline, not from now: after a 25 ms frame, deadlines 10 and 20 pass
	// without a sleep.
	nextFrame += std::chrono::milliseconds(10);
	for (IFrameClock::time_point now = clock.now(); now < nextFrame; now = clock.now())
	{
		// Whole milliseconds, rounded up, so one sleep normally reaches the deadline.
		const std::chrono::milliseconds remaining =
				std::chrono::ceil<std::chrono::milliseconds>(nextFrame - now);
		clock.sleepFor(remaining);
	}
}
