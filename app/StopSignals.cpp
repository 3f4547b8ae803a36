#include "StopSignals.h"

#include <csignal>

namespace
{
volatile std::sig_atomic_t StopRequested = 0;

void noteStopRequest(int signalNumber)
{
	StopRequested = 1;
#ifdef _WIN32
	// Windows resets the handler before calling it.
	std::signal(signalNumber, noteStopRequest);
#else
	(void)signalNumber;
#endif
}
}

void catchStopSignals()
{
	StopRequested = 0;
#ifdef _WIN32
	std::signal(SIGTERM, noteStopRequest);
	std::signal(SIGINT, noteStopRequest);
#else
	// SA_RESTART: a write that the signal interrupts goes on.
	struct sigaction action = {};
	action.sa_handler = noteStopRequest;
	action.sa_flags = SA_RESTART;
	sigemptyset(&action.sa_mask);
	sigaction(SIGTERM, &action, 0);
	sigaction(SIGINT, &action, 0);
#endif
}

bool isStopRequested()
{
	return StopRequested != 0;
}
