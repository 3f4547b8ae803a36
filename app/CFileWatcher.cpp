#include "CFileWatcher.h"

#include <cstdio>

#ifdef _WIN32
#include <filesystem>
#include <system_error>
#else
#include <sys/stat.h>
#endif

bool CFileWatcher::SFileStamp::operator==(const SFileStamp& other) const
{
	return exists == other.exists && size == other.size && modified == other.modified
			&& device == other.device && id == other.id && readable == other.readable && hash == other.hash;
}

namespace
{
//! As the program builder: larger files are refused unread.
const std::uint64_t MaxHashedBytes = 4u << 20;
const std::uint64_t HashStart = 14695981039346656037ull;
const std::uint64_t HashFactor = 1099511628211ull;
}

// FNV-1a: a few hundred kilobytes of shader files four times a second cost
// well under a millisecond.
void CFileWatcher::hashFile(const std::string& path, SFileStamp& stamp)
{
	stamp.readable = false;
	stamp.hash = HashStart;
	if (!stamp.exists || stamp.size > MaxHashedBytes)
		return;
	std::FILE* file = std::fopen(path.c_str(), "rb");
	if (!file)
		return;
	unsigned char buffer[16384];
	size_t read = 0;
	while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
	{
		for (size_t i = 0; i < read; ++i)
			stamp.hash = (stamp.hash ^ buffer[i]) * HashFactor;
	}
	stamp.readable = !std::ferror(file);
	std::fclose(file);
}

void CFileWatcher::watch(const std::vector<std::string>& paths)
{
	m_aPaths = paths;
	m_aStamps.clear();
	for (const std::string& path : m_aPaths)
		m_aStamps.push_back(stampOf(path));
}

bool CFileWatcher::lookForChanges()
{
	bool changed = false;
	for (size_t i = 0; i < m_aPaths.size(); ++i)
	{
		const SFileStamp stamp = stampOf(m_aPaths[i]);
		if (!(stamp == m_aStamps[i]))
		{
			m_aStamps[i] = stamp;
			changed = true;
		}
	}
	return changed;
}

#ifdef _WIN32
// Windows' file times have 100 ns steps; a rename over the file gives it the
// time of the file renamed.
CFileWatcher::SFileStamp CFileWatcher::stampOf(const std::string& path)
{
	SFileStamp stamp = { false, 0, 0, 0, 0, false, 0 };
	std::error_code error;
	const std::filesystem::path file(path);
	if (!std::filesystem::is_regular_file(file, error))
		return stamp;
	stamp.exists = true;
	stamp.size = std::filesystem::file_size(file, error);
	stamp.modified = std::filesystem::last_write_time(file, error).time_since_epoch().count();
	hashFile(path, stamp);
	return stamp;
}
#else
// The file a link points to, as the program reads it: stat follows links.
CFileWatcher::SFileStamp CFileWatcher::stampOf(const std::string& path)
{
	SFileStamp stamp = { false, 0, 0, 0, 0, false, 0 };
	struct stat status;
	// Only a regular file is opened: a FIFO would block the look.
	if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
		return stamp;
	stamp.exists = true;
	stamp.size = static_cast<std::uint64_t>(status.st_size);
	stamp.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
	stamp.device = static_cast<std::uint64_t>(status.st_dev);
	stamp.id = static_cast<std::uint64_t>(status.st_ino);
	hashFile(path, stamp);
	return stamp;
}
#endif
