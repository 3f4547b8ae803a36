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

//! A figure in KiB from /proc/self/status, such as "VmRSS:"; -1 if unknown.
inline long processStatusKiB(const std::string& field)
{
	std::ifstream status("/proc/self/status");
	std::string line;
	while (std::getline(status, line))
	{
		if (line.compare(0, field.size(), field) == 0)
			return std::atol(line.c_str() + field.size());
	}
	return -1;
}

//! Resident memory in KiB. The C allocator first hands its free pages back
//! to the system, so freed memory does not count.
inline long residentKiB()
{
	malloc_trim(0);
	return processStatusKiB("VmRSS:");
}

//! The most resident memory the process has had, in KiB.
inline long peakResidentKiB()
{
	return processStatusKiB("VmHWM:");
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
