// Runs the tests of one group inside a scratch folder that sees the
// project's data (and the test fixtures) through links, as "data/..." and
// "fixtures/...".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "TestDevices.h"

namespace
{
std::string g_sWorkDir;
}

std::string testWorkingDirectory()
{
	return g_sWorkDir;
}

int main(int argc, char** argv)
{
	::testing::InitGoogleTest(&argc, argv);

	char pattern[] = "/tmp/orbelix-tests-XXXXXX";
	if (!mkdtemp(pattern))
	{
		std::perror("mkdtemp");
		return 1;
	}
	g_sWorkDir = pattern;
	const std::string data = std::string(ORBELIX_SOURCE_DIR) + "/data";
	const std::string fixtures = ORBELIX_FIXTURES_DIR;
	if (symlink(data.c_str(), (g_sWorkDir + "/data").c_str()) != 0
			|| symlink(fixtures.c_str(), (g_sWorkDir + "/fixtures").c_str()) != 0
			|| chdir(g_sWorkDir.c_str()) != 0)
	{
		std::perror("test folder");
		return 1;
	}

	const int result = RUN_ALL_TESTS();

	if (!std::getenv("ORBELIX_KEEP_TEST_DIR"))
	{
		const std::string command = "rm -rf '" + g_sWorkDir + "'";
		if (std::system(command.c_str()) != 0)
			std::fprintf(stderr, "could not remove %s\n", g_sWorkDir.c_str());
	}
	return result;
}
