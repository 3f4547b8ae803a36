/*
 * Reads the whole process's processor clock and falls back to the monotonic clock if that fails,
 * so only the difference between two results means anything.
 */
#include "ProcessRunningTime.h"

#include <chrono>
#ifndef _WIN32
#include <time.h>
#endif

namespace orbelix
{
namespace shaders
{

double processRunningSeconds()
{
#ifdef _WIN32
	return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
#else
	timespec now;
	if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0)
		return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
	return now.tv_sec + now.tv_nsec * 1e-9;
#endif
}

} // end namespace shaders
} // end namespace orbelix
