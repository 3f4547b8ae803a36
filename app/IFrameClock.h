// The clock that frame pacing reads and sleeps on. The program uses the
// steady clock; tests drive one by hand, so the schedule is checked without
// timing.
#ifndef ORBELIX_I_FRAME_CLOCK_H
#define ORBELIX_I_FRAME_CLOCK_H

#include <chrono>

#include "ProcessRunningTime.h"

class IFrameClock
{
public:
	typedef std::chrono::steady_clock::time_point time_point;
	typedef std::chrono::steady_clock::duration duration;

	virtual ~IFrameClock() {}
	virtual time_point now() = 0;
	virtual void sleepFor(std::chrono::milliseconds duration) = 0;
	//! The process's own running time, which stands still while it is
	//! stopped: what judging a frame's programs counts beside now().
	virtual duration runningTime()
	{
		return std::chrono::duration_cast<duration>(
				std::chrono::duration<double>(orbelix::shaders::processRunningSeconds()));
	}
};

//! The monotonic clock of the standard library and a thread sleep.
class CSteadyFrameClock : public IFrameClock
{
public:
	virtual time_point now();
	virtual void sleepFor(std::chrono::milliseconds duration);
};

//! Advances the deadline by one 10 ms frame and sleeps until the clock has
//! reached it. The deadline is never moved to the present, so frames that
//! ran late are followed by frames that do not sleep until the schedule is
//! met again.
void paceFrame(IFrameClock& clock, IFrameClock::time_point& nextFrame);

#endif
