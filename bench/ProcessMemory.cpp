/*
 * Reads the process's memory figures from the Linux proc files and resets the recorded peak, so a
 * later reading can cover one stretch of work.
 */
#include "ProcessMemory.h"

#include <cstdio>
#include <cstring>

namespace orbelix
{
namespace bench
{

SProcessMemory readProcessMemory()
{
	SProcessMemory memory = { 0, 0 };
	std::FILE* status = std::fopen("/proc/self/status", "r");
	if (!status)
		return memory;

	char line[256];
	while (std::fgets(line, sizeof(line), status))
	{
		unsigned long long kiB = 0;
		// Gives 1 only when the label matches and a number follows; other lines leave both figures
		// as they were.
		if (std::sscanf(line, "VmHWM: %llu kB", &kiB) == 1)
			memory.peakKiB = kiB;
		else if (std::sscanf(line, "VmRSS: %llu kB", &kiB) == 1)
			memory.residentKiB = kiB;
	}
	std::fclose(status);
	return memory;
}

bool resetPeakMemory()
{
	// "5" resets the peak resident size (Linux 4.0 and later).
	std::FILE* clearRefs = std::fopen("/proc/self/clear_refs", "w");
	if (!clearRefs)
		return false;
	const bool written = std::fputs("5", clearRefs) >= 0;
	// Closing flushes the buffered text, so a refused write may show only here. It stands first so
	// that the file is closed even when fputs failed.
	return std::fclose(clearRefs) == 0 && written;
}

double toMiB(std::uint64_t kiB)
{
	return kiB / 1024.0;
}

} // end namespace bench
} // end namespace orbelix
