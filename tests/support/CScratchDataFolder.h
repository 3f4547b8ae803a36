// A working folder of a test's own whose data/ is a tree of links to the
// project's data with chosen files or folders left out, so the bench can be
// started with one of its inputs missing. The test's scratch folder is
// shared by all tests of a program; this one is removed again.
#ifndef ORBELIX_C_SCRATCH_DATA_FOLDER_H
#define ORBELIX_C_SCRATCH_DATA_FOLDER_H

#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "TestDevices.h"

class CScratchDataFolder
{
public:
	//! leftOut: paths below data/, such as "scenes" or "fonts/font_20.xml".
	CScratchDataFolder(const std::string& name, const std::vector<std::string>& leftOut) :
		m_sPath(testWorkingDirectory() + "/" + name)
	{
		namespace fs = std::filesystem;
		std::error_code error;
		fs::remove_all(m_sPath, error);
		fs::create_directories(m_sPath + "/data");
		linkTree(fs::path(buildTimePath(ORBELIX_SOURCE_DIR)) / "data", fs::path(m_sPath) / "data", "", leftOut);
	}

	~CScratchDataFolder()
	{
		leave();
		std::error_code error;
		std::filesystem::remove_all(m_sPath, error);
	}

	//! Makes the folder the working directory until leave().
	void enter()
	{
		if (m_sReturnTo.empty())
			m_sReturnTo = std::filesystem::current_path().string();
		std::filesystem::current_path(m_sPath);
	}

	void leave()
	{
		if (m_sReturnTo.empty())
			return;
		std::error_code error;
		std::filesystem::current_path(m_sReturnTo, error);
		m_sReturnTo.clear();
	}

	const std::string& getPath() const { return m_sPath; }

	//! Every entry below folder, relative to it, without following links.
	static std::set<std::string> listEntries(const std::string& folder)
	{
		namespace fs = std::filesystem;
		std::set<std::string> entries;
		std::error_code error;
		for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
			entries.insert(it->path().lexically_relative(folder).string());
		return entries;
	}

private:
	static void linkTree(const std::filesystem::path& source, const std::filesystem::path& target,
			const std::string& relative, const std::vector<std::string>& leftOut)
	{
		namespace fs = std::filesystem;
		for (const fs::directory_entry& entry : fs::directory_iterator(source))
		{
			const std::string name = entry.path().filename().string();
			const std::string path = relative.empty() ? name : relative + "/" + name;
			bool skipped = false;
			for (const std::string& left : leftOut)
				skipped = skipped || left == path;
			if (skipped)
				continue;
			if (entry.is_directory())
			{
				fs::create_directory(target / name);
				linkTree(entry.path(), target / name, path, leftOut);
			}
			else
			{
#ifdef _WIN32
				// Windows (and Wine) give no symbolic links without a privilege.
				fs::copy_file(entry.path(), target / name);
#else
				fs::create_symlink(entry.path(), target / name);
#endif
			}
		}
	}

	std::string m_sPath;
	std::string m_sReturnTo;
};

#endif
