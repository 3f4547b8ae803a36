// Tells when any of a few files changed, whichever way an editor saved it:
// written in place, written elsewhere and renamed over it, or deleted and
// made again. It compares what the file system says of each file (whether
// it exists, its size, its modification time and, where there is one, its
// file id) with what it said at the last look; it reads no file.
#ifndef ORBELIX_C_FILE_WATCHER_H
#define ORBELIX_C_FILE_WATCHER_H

#include <cstdint>
#include <string>
#include <vector>

class CFileWatcher
{
public:
	//! The files to watch; what they are now is the state compared with.
	void watch(const std::vector<std::string>& paths);
	//! True if any watched file differs from the last look.
	bool lookForChanges();

private:
	struct SFileStamp
	{
		bool exists;
		std::uint64_t size;
		std::int64_t modified;
		std::uint64_t device;
		std::uint64_t id;

		bool operator==(const SFileStamp& other) const;
	};

	static SFileStamp stampOf(const std::string& path);

	std::vector<std::string> m_aPaths;
	std::vector<SFileStamp> m_aStamps;
};

#endif
