// "Save Texture" where the file cannot be written, or not all of it: the
// earlier "shadow_rtt.png" stays byte for byte, nothing of the failed write
// is left, one line on standard error says why, and the bench goes on.
// Tests run as root, for whom permissions stop no write, so each case uses a
// place that cannot take the file for any user.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include "CFailingAllocations.h"
#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "CReplacingFile.h"
#include "CScratchDataFolder.h"
#include "PanelByName.h"
#include "TestDevices.h"

using namespace irr;

namespace
{
const char* const SavedFile = "shadow_rtt.png";
const char* const ErrorLineStart = "Could not save \"shadow_rtt.png\": ";
//! A folder in which no one can create files.
const char* const FolderWithoutFiles = "/proc";
//! The "shadowmap" items: the near shadow map (2048 pixels square at the
//! default quality) and the near light camera's view.
const s32 NearSolidMapItem = 0;
const s32 LightPerspectiveItem = 3;

std::string readFile(const std::string& name)
{
	std::ifstream in(name, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& name, const std::string& contents)
{
	std::ofstream(name, std::ios::binary) << contents;
}

//! While it lives, no file may grow beyond the given size. The signal the
//! system sends past the limit keeps its default action, which ends the
//! process: the bench itself has to keep it from doing so.
class CFileSizeLimit
{
public:
	explicit CFileSizeLimit(rlim_t bytes)
	{
		getrlimit(RLIMIT_FSIZE, &m_cPrevious);
		m_pPreviousHandler = std::signal(SIGXFSZ, SIG_DFL);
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

//! A small file system of its own (tmpfs) mounted on a new folder while the
//! object lives; needs the right to mount, which the tests have as root.
class CSmallFileSystem
{
public:
	CSmallFileSystem(const std::string& folder, u32 bytes) : m_sFolder(folder)
	{
		std::filesystem::create_directory(m_sFolder);
		const std::string options = "size=" + std::to_string(bytes);
		m_bMounted = mount("tmpfs", m_sFolder.c_str(), "tmpfs", 0, options.c_str()) == 0;
		m_sError = m_bMounted ? "" : std::strerror(errno);
	}
	~CSmallFileSystem()
	{
		if (m_bMounted)
			umount2(m_sFolder.c_str(), MNT_DETACH);
		std::error_code error;
		std::filesystem::remove(m_sFolder, error);
	}

	bool isMounted() const { return m_bMounted; }
	const std::string& getError() const { return m_sError; }

	u64 freeBytes() const
	{
		struct statvfs info;
		return statvfs(m_sFolder.c_str(), &info) == 0 ? (u64)info.f_bavail * info.f_frsize : 0;
	}

	u32 blockSize() const
	{
		struct statvfs info;
		return statvfs(m_sFolder.c_str(), &info) == 0 ? (u32)info.f_frsize : 0;
	}

	//! Fills the file system with a file of its own until bytes are free.
	void leaveFree(u64 bytes)
	{
		const u64 fill = freeBytes() > bytes ? freeBytes() - bytes : 0;
		std::ofstream filler(m_sFolder + "/filler", std::ios::binary);
		const std::string block(blockSize(), '\0');
		for (u64 written = 0; written < fill; written += block.size())
			filler.write(block.data(), block.size());
	}

private:
	std::string m_sFolder;
	bool m_bMounted;
	std::string m_sError;
};

//! While it lives, a save tries "shadow_rtt.png.planted.tmp" as its
//! temporary name first (so a test can plant a file or a link at the exact
//! name it will choose), and its writes or its sync fail with EIO on request.
class CSaveCalls
{
public:
	explicit CSaveCalls(bool failWrite = false, bool failSync = false)
	{
		s_iNamesTried = 0;
		s_bFailWrite = failWrite;
		s_bFailSync = failSync;
		static const SReplacingFileCalls calls = { name, writeSome, sync };
		CReplacingFile::useCalls(&calls);
	}
	~CSaveCalls() { CReplacingFile::useCalls(0); }

	int namesTried() const { return s_iNamesTried; }

private:
	static std::string name(const std::string& target, int attempt)
	{
		++s_iNamesTried;
		return target + (attempt == 0 ? ".planted" : ".next" + std::to_string(attempt)) + ".tmp";
	}
	static long long writeSome(int descriptor, const char* data, std::size_t size)
	{
		if (!s_bFailWrite)
			return CReplacingFile::getSystemCalls().writeSome(descriptor, data, size);
		errno = EIO;
		return -1;
	}
	static bool sync(int descriptor)
	{
		if (!s_bFailSync)
			return CReplacingFile::getSystemCalls().sync(descriptor);
		errno = EIO;
		return false;
	}

	static int s_iNamesTried;
	static bool s_bFailWrite;
	static bool s_bFailSync;
};
int CSaveCalls::s_iNamesTried = 0;
bool CSaveCalls::s_bFailWrite = false;
bool CSaveCalls::s_bFailSync = false;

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

	//! save(), returning what the bench wrote to standard error meanwhile.
	std::string saveReadingErrors()
	{
		testing::internal::CaptureStderr();
		save();
		return testing::internal::GetCapturedStderr();
	}

	//! A first save that succeeds; returns the file it wrote.
	std::string saveEarlierFile()
	{
		save();
		const std::string earlier = readFile(SavedFile);
		EXPECT_GT(earlier.size(), 8u) << "the first save wrote a picture";
		return earlier;
	}

	//! The failure message is one line of its own.
	static void expectOneErrorLine(const std::string& errors, const std::string& reason)
	{
		EXPECT_EQ(errors, ErrorLineStart + reason + ".\n");
	}

	//! The bench still draws and still saves.
	void expectBenchGoesOn()
	{
		ASSERT_TRUE(m_pBench->run());
		std::filesystem::remove(SavedFile);
		save();
		EXPECT_GT(readFile(SavedFile).size(), 8u);
	}

	std::set<std::string> entries() const { return CScratchDataFolder::listEntries(m_pFolder->getPath()); }

	CNoWaitClock m_cClock;
	std::unique_ptr<CScratchDataFolder> m_pFolder;
	std::unique_ptr<COrbelixShaderTest> m_pBench;
};
}

TEST_F(SaveTexture, AWorkingDirectoryThatTakesNoFilesGetsNone)
{
	const std::set<std::string> before = entries();
	const std::filesystem::path previous = std::filesystem::current_path();
	std::filesystem::current_path(FolderWithoutFiles);
	const std::string errors = saveReadingErrors();
	const bool savedThere = std::filesystem::exists(std::string(FolderWithoutFiles) + "/" + SavedFile);
	std::filesystem::current_path(previous);
	EXPECT_FALSE(savedThere);
	EXPECT_EQ(entries(), before) << "nothing written";
	EXPECT_EQ(errors.compare(0, std::strlen(ErrorLineStart), ErrorLineStart), 0) << errors;
	EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
	expectBenchGoesOn();
}

TEST_F(SaveTexture, AFileSizeLimitFailsTheSaveAndLeavesTheEarlierFileWhole)
{
	const std::string earlier = saveEarlierFile();
	const std::set<std::string> before = entries();
	// Half way the write itself fails; one byte short only the last flush,
	// as when a disk fills in its last block.
	struct SCase
	{
		const char* what;
		rlim_t limit;
	};
	for (const SCase& c : { SCase{ "half of the file", earlier.size() / 2 }, SCase{ "all but one byte", earlier.size() - 1 } })
	{
		SCOPED_TRACE(c.what);
		std::string errors;
		{
			CFileSizeLimit limit(c.limit);
			errors = saveReadingErrors();
		}
		EXPECT_EQ(readFile(SavedFile), earlier);
		EXPECT_EQ(entries(), before) << "nothing left of the failed write";
		expectOneErrorLine(errors, "File too large");
	}
	expectBenchGoesOn();
}

TEST_F(SaveTexture, ADiskThatFillsUpInTheLastBlockKeepsTheEarlierFile)
{
	const std::string earlier = saveEarlierFile();
	const u32 roomForTwo = (u32)earlier.size() * 2 + 64 * 1024;
	CSmallFileSystem disk(m_pFolder->getPath() + "/disk", roomForTwo);
	ASSERT_TRUE(disk.isMounted()) << "mounting a tmpfs: " << disk.getError();
	const std::string savedOnDisk = m_pFolder->getPath() + "/disk/" + SavedFile;
	writeFile(savedOnDisk, earlier);
	// The same view saved again makes a file of the same size; all of it but
	// its last block fits.
	const u32 block = disk.blockSize();
	disk.leaveFree((earlier.size() - 1) / block * block);
	const std::set<std::string> before = CScratchDataFolder::listEntries(m_pFolder->getPath() + "/disk");

	const std::filesystem::path previous = std::filesystem::current_path();
	std::filesystem::current_path(m_pFolder->getPath() + "/disk");
	const std::string errors = saveReadingErrors();
	std::filesystem::current_path(previous);

	EXPECT_EQ(readFile(savedOnDisk), earlier);
	EXPECT_EQ(CScratchDataFolder::listEntries(m_pFolder->getPath() + "/disk"), before);
	expectOneErrorLine(errors, "No space left on device");
	expectBenchGoesOn();
}

TEST_F(SaveTexture, ALinkOrAUsersFileAtTheTemporaryNameTheSaveChoosesIsLeftAlone)
{
	namespace fs = std::filesystem;
	// Outside the working folder, where a link could lead the write.
	const std::string outside = testWorkingDirectory() + "/outside.png";
	const std::string planted = std::string(SavedFile) + ".planted.tmp";
	struct SCase
	{
		const char* what;
		bool link;
	};
	for (const SCase& c : { SCase{ "a user's file", false }, SCase{ "a link to a file outside", true } })
	{
		SCOPED_TRACE(c.what);
		writeFile(outside, "the user's");
		if (c.link)
			fs::create_symlink(outside, planted);
		else
			fs::copy_file(outside, planted);
		const std::set<std::string> before = entries();

		std::string errors;
		{
			CSaveCalls calls;
			errors = saveReadingErrors();
			EXPECT_GE(calls.namesTried(), 2) << "the planted name came first";
		}

		EXPECT_EQ(readFile(outside), "the user's");
		EXPECT_EQ(readFile(planted), "the user's");
		EXPECT_EQ(fs::is_symlink(planted), c.link);
		EXPECT_GT(readFile(SavedFile).size(), 8u);
		std::set<std::string> after = entries();
		after.erase(SavedFile);
		EXPECT_EQ(after, before) << "the saved file and nothing else is new";
		EXPECT_EQ(errors, "");
		fs::remove(planted);
		fs::remove(SavedFile);
	}
	fs::remove(outside);
}

TEST_F(SaveTexture, AWriteOrASyncThatFailsFailsTheSaveAndLeavesTheEarlierFileWhole)
{
	const std::string earlier = saveEarlierFile();
	const std::set<std::string> before = entries();
	struct SCase
	{
		const char* what;
		bool failWrite;
		bool failSync;
	};
	for (const SCase& c : { SCase{ "a write", true, false }, SCase{ "the sync", false, true } })
	{
		SCOPED_TRACE(c.what);
		std::string errors;
		{
			CSaveCalls calls(c.failWrite, c.failSync);
			errors = saveReadingErrors();
		}
		EXPECT_EQ(readFile(SavedFile), earlier);
		EXPECT_EQ(entries(), before) << "nothing left of the failed save";
		expectOneErrorLine(errors, std::strerror(EIO));
	}
	expectBenchGoesOn();
}

TEST_F(SaveTexture, MemoryRunningOutFailsTheSaveOfAShadowMap)
{
	const std::string earlier = saveEarlierFile();
	ASSERT_TRUE(choosePanelItem(m_pDevice, "shadowmap", NearSolidMapItem));
	ASSERT_TRUE(m_pBench->run());
	const std::set<std::string> before = entries();
	const std::size_t refusedBefore = CFailingAllocations::getRefusedCount();
	std::string errors;
	{
		// The map is 16 MiB; a 1 MiB block is more than is left.
		CFailingAllocations outOfMemory(1024 * 1024);
		errors = saveReadingErrors();
	}
	EXPECT_GT(CFailingAllocations::getRefusedCount(), refusedBefore) << "the save needed a large block";
	EXPECT_EQ(readFile(SavedFile), earlier);
	EXPECT_EQ(entries(), before);
	expectOneErrorLine(errors, "not enough memory");
	expectBenchGoesOn();
}
