/*
 * Notices file changes by polling: it compares stamps of file system metadata, taken at two
 * moments. watch() takes the first stamps, and each lookForChanges() takes new ones and keeps
 * those that differ, so a change is reported once. Both vectors run in parallel by index, which is
 * why watch() rebuilds them together. Each platform has its own stampOf().
 */
#include "CFileWatcher.h"

#ifdef _WIN32
#include <filesystem>
#include <system_error>
#else
#include <sys/stat.h>
#endif

bool CFileWatcher::SFileStamp::operator==(const SFileStamp& other) const
{
	return exists == other.exists && size == other.size && modified == other.modified
			&& device == other.device && id == other.id;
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
			// The loop goes on after a difference, so files saved together give one report.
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
	// Device and id stay 0 here, so comparisons rest on the other three fields.
	SFileStamp stamp = { false, 0, 0, 0, 0 };
	std::error_code error;
	const std::filesystem::path file(path);
	if (!std::filesystem::is_regular_file(file, error))
		return stamp;
	stamp.exists = true;
	stamp.size = std::filesystem::file_size(file, error);
	stamp.modified = std::filesystem::last_write_time(file, error).time_since_epoch().count();
	return stamp;
}
#else
// The file a link points to, as the program reads it: stat follows links.
CFileWatcher::SFileStamp CFileWatcher::stampOf(const std::string& path)
{
	SFileStamp stamp = { false, 0, 0, 0, 0 };
	struct stat status;
	if (stat(path.c_str(), &status) != 0)
		return stamp;
	stamp.exists = true;
	stamp.size = static_cast<std::uint64_t>(status.st_size);
	// Nanoseconds since the epoch: 2 s and 5 ns give 2000000005. The cast comes first, so the
	// product is 64 bits wide.
	stamp.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
	stamp.device = static_cast<std::uint64_t>(status.st_dev);
	stamp.id = static_cast<std::uint64_t>(status.st_ino);
	return stamp;
}
#endif
