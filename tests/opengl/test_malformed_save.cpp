// "Save Texture" where the file cannot be written. Tests run as root, for
// whom permissions stop no write, so each case uses a place that cannot
// take the file for any user.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <sys/resource.h>

#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "CScratchDataFolder.h"
#include "PanelByName.h"
#include "TestDevices.h"

using namespace irr;

namespace
{
const char* const SavedFile = "shadow_rtt.png";
//! A folder in which no one can create files.
const char* const FolderWithoutFiles = "/proc";
//! The "shadowmap" item of the near light camera's view.
const s32 LightPerspectiveItem = 3;

std::string readFile(const std::string& name)
{
	std::ifstream in(name, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

//! While it lives, no file may grow beyond the given size, as on a full
//! disk; writes past it fail instead of stopping the process.
class CFileSizeLimit
{
public:
	explicit CFileSizeLimit(rlim_t bytes)
	{
		getrlimit(RLIMIT_FSIZE, &m_cPrevious);
		m_pPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
		rlimit limit = m_cPrevious;
		limit.rlim_cur = bytes;
		setrlimit(RLIMIT_FSIZE, &limit);
	}
	~CFileSizeLimit()
	{
		setrlimit(RLIMIT_FSIZE, &m_cPrevious);
		std::signal(SIGXFSZ, m_pPreviousHandler);
	}

private:
	rlimit m_cPrevious;
	void (*m_pPreviousHandler)(int);
};

class SaveTexture : public OpenGLTest
{
protected:
	void SetUp() override
	{
		OpenGLTest::SetUp();
		m_pFolder.reset(new CScratchDataFolder("save_texture", {}));
		m_pFolder->enter();
		m_pBench.reset(new COrbelixShaderTest(m_pDevice, &m_cClock));
		ASSERT_TRUE(choosePanelItem(m_pDevice, "shadowmap", LightPerspectiveItem));
		ASSERT_TRUE(m_pBench->run());
	}

	void TearDown() override
	{
		m_pBench.reset();
		m_pFolder.reset();
		OpenGLTest::TearDown();
	}

	//! Clicks "Save Texture" and draws the next frame.
	void save()
	{
		ASSERT_TRUE(clickPanelButton(m_pDevice, "save_rtt"));
		ASSERT_TRUE(m_pBench->run());
	}

	std::set<std::string> entries() const { return CScratchDataFolder::listEntries(m_pFolder->getPath()); }

	CNoWaitClock m_cClock;
	std::unique_ptr<CScratchDataFolder> m_pFolder;
	std::unique_ptr<COrbelixShaderTest> m_pBench;
};
}

TEST_F(SaveTexture, AFolderInTheFilesPlaceStaysAnEmptyFolder)
{
	std::filesystem::create_directory(SavedFile);
	const std::set<std::string> before = entries();
	save();
	EXPECT_TRUE(std::filesystem::is_directory(SavedFile));
	EXPECT_TRUE(std::filesystem::is_empty(SavedFile));
	EXPECT_EQ(entries(), before) << "nothing written";
}

TEST_F(SaveTexture, AWorkingDirectoryThatTakesNoFilesGetsNone)
{
	const std::set<std::string> before = entries();
	const std::filesystem::path previous = std::filesystem::current_path();
	std::filesystem::current_path(FolderWithoutFiles);
	save();
	const bool savedThere = std::filesystem::exists(std::string(FolderWithoutFiles) + "/" + SavedFile);
	std::filesystem::current_path(previous);
	EXPECT_FALSE(savedThere);
	EXPECT_EQ(entries(), before) << "nothing written";
}

TEST_F(SaveTexture, AWriteThatFailsPartWayLeavesTheEarlierFileWhole)
{
	save();
	const std::string earlier = readFile(SavedFile);
	ASSERT_GT(earlier.size(), 8u) << "the first save wrote a picture";
	const std::set<std::string> before = entries();
	{
		CFileSizeLimit full(earlier.size() / 2);
		save();
	}
	EXPECT_EQ(readFile(SavedFile), earlier);
	EXPECT_EQ(entries(), before) << "nothing left of the failed write";
}
