// Runs the tests of one group inside a scratch folder that sees the
// project's data and the test fixtures as "data/..." and "fixtures/...":
// through links on Linux, as copies on Windows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "TestDevices.h"

namespace fs = std::filesystem;

namespace
{
std::string g_sWorkDir;

#ifdef _WIN32
// No mkdtemp: try names below the system's temporary folder until one is new.
bool makeScratchFolder(std::string& folder)
{
	std::error_code error;
	const fs::path base = fs::temp_directory_path(error);
	if (error)
		return false;
	for (unsigned attempt = 0; attempt < 1000; ++attempt)
	{
		const fs::path candidate = base / ("orbelix-tests-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt));
		if (fs::create_directory(candidate, error))
		{
			folder = candidate.string();
			return true;
		}
	}
	return false;
}

// Symbolic links need a privilege on Windows and are unreliable under Wine;
// the project's folders are small enough to copy. A missing one leaves
// nothing to copy, as on Linux the link would point nowhere.
bool provideFolder(const fs::path& source, const fs::path& target)
{
	std::error_code error;
	if (!fs::exists(source, error))
		return true;
	fs::copy(source, target, fs::copy_options::recursive, error);
	return !error;
}
#else
bool makeScratchFolder(std::string& folder)
{
	char pattern[] = "/tmp/orbelix-tests-XXXXXX";
	if (!mkdtemp(pattern))
		return false;
	folder = pattern;
	return true;
}

bool provideFolder(const fs::path& source, const fs::path& target)
{
	return symlink(source.c_str(), target.c_str()) == 0;
}
#endif
}

std::string testWorkingDirectory()
{
	return g_sWorkDir;
}

int main(int argc, char** argv)
{
	::testing::InitGoogleTest(&argc, argv);

	const fs::path data = fs::path(buildTimePath(ORBELIX_SOURCE_DIR)) / "data";
	const fs::path fixtures = fs::path(buildTimePath(ORBELIX_FIXTURES_DIR));
	if (!makeScratchFolder(g_sWorkDir) || !provideFolder(data, fs::path(g_sWorkDir) / "data")
			|| !provideFolder(fixtures, fs::path(g_sWorkDir) / "fixtures"))
	{
		std::fprintf(stderr, "could not prepare a scratch folder with %s\n", data.string().c_str());
		return 1;
	}
	std::error_code error;
	fs::current_path(g_sWorkDir, error);
	if (error)
	{
		std::fprintf(stderr, "could not enter %s: %s\n", g_sWorkDir.c_str(), error.message().c_str());
		return 1;
	}

	const int result = RUN_ALL_TESTS();

	if (!std::getenv("ORBELIX_KEEP_TEST_DIR"))
	{
		// Leave the folder first: Windows does not remove the current one.
		fs::current_path(fs::temp_directory_path(error), error);
		// remove_all removes a link, never what it points to.
		fs::remove_all(g_sWorkDir, error);
		if (error)
			std::fprintf(stderr, "could not remove %s\n", g_sWorkDir.c_str());
	}
	return result;
}
