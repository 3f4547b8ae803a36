// Memory figures of the test process itself.
#ifndef ORBELIX_MEMORY_READINGS_H
#define ORBELIX_MEMORY_READINGS_H

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

//! Resident memory in KiB, as /proc/self/status gives it; -1 if unknown.
//! The C allocator first hands its free pages back to the system, so freed
//! memory does not count.
inline long residentKiB()
{
	malloc_trim(0);
	std::ifstream status("/proc/self/status");
	std::string line;
	while (std::getline(status, line))
	{
		if (line.compare(0, 6, "VmRSS:") == 0)
			return std::atol(line.c_str() + 6);
	}
	return -1;
}

//! Bytes the program has allocated and not freed yet, whatever the
//! allocator keeps besides (free lists, the address sanitizer's quarantine).
inline size_t liveHeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
	return __sanitizer_get_current_allocated_bytes();
#else
	const struct mallinfo2 info = mallinfo2();
	return info.uordblks + info.hblkhd;
#endif
}

#endif
