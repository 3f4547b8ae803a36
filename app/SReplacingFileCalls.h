// The system calls a replacing file makes, gathered so that a test can stand
// in for them: the temporary name it tries, its writes and its sync. Each
// returns as the system's own call does and leaves the reason where the
// system leaves it (errno; GetLastError on Windows).
#ifndef ORBELIX_S_REPLACING_FILE_CALLS_H
#define ORBELIX_S_REPLACING_FILE_CALLS_H

#include <cstddef>
#include <string>

#ifdef _WIN32
typedef void* ReplacingFileHandle;
#else
typedef int ReplacingFileHandle;
#endif

struct SReplacingFileCalls
{
	//! The name to try beside target; attempt counts from 0 and grows each
	//! time the name before was taken.
	std::string (*temporaryName)(const std::string& target, int attempt);
	//! Writes at most size bytes: how many it wrote, or -1.
	long long (*writeSome)(ReplacingFileHandle handle, const char* data, std::size_t size);
	//! Whether everything written is on the disk.
	bool (*sync)(ReplacingFileHandle handle);
};

#endif
