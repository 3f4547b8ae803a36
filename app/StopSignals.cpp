#include "StopSignals.h"

#include <csignal>

#ifdef _WIN32
#include <windows.h>
#endif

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

#ifdef _WIN32
//! Runs on a thread of its own, while the frame loop goes on.
BOOL WINAPI noteConsoleEvent(DWORD event)
{
	StopRequested = 1;
	if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
	{
		// Returning would end the process here, a save half written: the
		// frame loop finishes it and main returns 0, which ends this
		// thread too (or the system does, once its grace time is up).
		Sleep(INFINITE);
	}
	return TRUE;
}
#endif
}

void catchStopSignals()
{
	StopRequested = 0;
#ifdef _WIN32
	std::signal(SIGTERM, noteStopRequest);
	std::signal(SIGINT, noteStopRequest);
	SetConsoleCtrlHandler(noteConsoleEvent, TRUE);
#else
	// SA_RESTART: a write that the signal interrupts goes on.
	struct sigaction action = {};
	action.sa_handler = noteStopRequest;
	action.sa_flags = SA_RESTART;
	sigemptyset(&action.sa_mask);
	sigaction(SIGTERM, &action, 0);
	sigaction(SIGINT, &action, 0);
	// The terminal closed: as a close request too, not the default end
	// that leaves a save half done.
	sigaction(SIGHUP, &action, 0);
#endif
}

bool isStopRequested()
{
	return StopRequested != 0;
}
