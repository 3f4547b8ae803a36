// Tells when any of a few files changed, whichever way an editor saved it:
// written in place, written elsewhere and renamed over it, or deleted and
// made again. It compares what the file system says of each file (whether
// it exists and can be read, its size, its modification time and, where
// there is one, its file id) and a hash of its bytes with what it found at
// the last look: an edit that keeps the size and puts the time back is
// seen too, and a file that could not be read is looked at again until it
// can. A file larger than a shader file may be is not read.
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
		bool readable;
		std::uint64_t hash;

		bool operator==(const SFileStamp& other) const;
	};

	static SFileStamp stampOf(const std::string& path);
	//! Reads the file through: whether it could be, and the hash of its bytes.
	static void hashFile(const std::string& path, SFileStamp& stamp);

	std::vector<std::string> m_aPaths;
	std::vector<SFileStamp> m_aStamps;
};

#endif
