// A pacing clock that never waits, so paced frames do not slow the suite;
// it adds up the sleeps it was asked for.
#ifndef ORBELIX_C_NO_WAIT_CLOCK_H
#define ORBELIX_C_NO_WAIT_CLOCK_H

#include <chrono>

#include "IFrameClock.h"

class CNoWaitClock : public IFrameClock
{
public:
	virtual time_point now() { return std::chrono::steady_clock::now(); }
	virtual void sleepFor(std::chrono::milliseconds duration) { m_cSlept += duration; }

	std::chrono::milliseconds m_cSlept = std::chrono::milliseconds(0);
};

#endif
