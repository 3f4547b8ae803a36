// The file that replaces another only once all of it is written: on every
// platform the earlier file stays until commit, and nothing else is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "CReplacingFile.h"
#include "TestDevices.h"

namespace
{
namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so a comparison with "earlier" also proves
// the file is still there.
std::string readFile(const std::string& name)
{
	std::ifstream in(name, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

//! A folder of its own with an earlier "picture.png" in it.
class ReplacingFile : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Clears what an interrupted run may have left, since the tests compare the folder's whole
		// contents.
		m_sFolder = testWorkingDirectory() + "/replacing_file";
		fs::remove_all(m_sFolder);
		fs::create_directory(m_sFolder);
		m_sTarget = m_sFolder + "/picture.png";
		// The unnamed stream closes at the end of this statement, so the bytes are written out
		// before a test opens the target.
		std::ofstream(m_sTarget, std::ios::binary) << "earlier";
	}
	// Runs after the test body's own objects are destroyed, so no CReplacingFile there still holds
	// a file open in the folder.
	void TearDown() override { fs::remove_all(m_sFolder); }

	std::set<std::string> entries() const
	{
		std::set<std::string> names;
		for (const fs::directory_entry& entry : fs::directory_iterator(m_sFolder))
			names.insert(entry.path().filename().string());
		return names;
	}

	std::string m_sFolder;
	std::string m_sTarget;
};
}

TEST_F(ReplacingFile, CommitReplacesTheEarlierFileWithAllThatWasWritten)
{
	// 3 MiB and 17 bytes, 3145745 in all, so the length is no multiple of a round block size.
	const std::string contents(3 * 1024 * 1024 + 17, 'x');
	CReplacingFile file(m_sTarget);
	ASSERT_TRUE(file.isOpen()) << file.getError();
	ASSERT_TRUE(file.write(contents.data(), contents.size()));
	ASSERT_TRUE(file.write("!", 1));
	EXPECT_EQ(readFile(m_sTarget), "earlier") << "nothing replaced before commit";
	EXPECT_EQ(entries().size(), 2u) << "the earlier file and the temporary one";

	ASSERT_TRUE(file.commit()) << file.getError();
	EXPECT_EQ(readFile(m_sTarget), contents + "!");
	EXPECT_EQ(entries(), std::set<std::string>{ "picture.png" });
	EXPECT_EQ(file.getError(), "");
}

TEST_F(ReplacingFile, AFileGivenUpOrNotCommittedLeavesTheEarlierOneAndNothingElse)
{
	{
		// The inner scope destroys the file uncommitted before the checks, which leaves the
		// clean-up to the destructor.
		CReplacingFile file(m_sTarget);
		ASSERT_TRUE(file.write("new", 3));
	}
	EXPECT_EQ(readFile(m_sTarget), "earlier");
	EXPECT_EQ(entries(), std::set<std::string>{ "picture.png" });

	CReplacingFile file(m_sTarget);
	ASSERT_TRUE(file.write("new", 3));
	file.discard("out of luck");
	EXPECT_FALSE(file.write("more", 4));
	EXPECT_FALSE(file.commit());
	EXPECT_EQ(file.getError(), "out of luck");
	// The file object is still alive here, so the temporary file must be gone without the
	// destructor's help.
	EXPECT_EQ(readFile(m_sTarget), "earlier");
	EXPECT_EQ(entries(), std::set<std::string>{ "picture.png" });
}

namespace
{
//! Replaces one step of the system's with a failure while it lives.
class CFailingStep
{
public:
	enum EStep { ES_WRITE, ES_SYNC };
	// Starts from a copy of the real calls and swaps one, so the temporary file is still really
	// created and removed.
	explicit CFailingStep(EStep step) : m_cCalls(CReplacingFile::getSystemCalls())
	{
		if (step == ES_WRITE)
			m_cCalls.writeSome = failWrite;
		else
			m_cCalls.sync = failSync;
		CReplacingFile::useCalls(&m_cCalls);
	}
	~CFailingStep() { CReplacingFile::useCalls(0); }

private:
	static long long failWrite(ReplacingFileHandle, const char*, std::size_t) { return -1; }
	static bool failSync(ReplacingFileHandle) { return false; }

	SReplacingFileCalls m_cCalls;
};
}

TEST_F(ReplacingFile, AWriteOrSyncThatFailedFailsTheCommitAndLeavesTheEarlierFileAlone)
{
	// A caller that goes on writing and commits after a failure still gets
	// no file: the failure is remembered.
	struct SCase
	{
		const char* what;
		CFailingStep::EStep step;
	};
	for (const SCase& c : { SCase{ "a write", CFailingStep::ES_WRITE }, SCase{ "the sync", CFailingStep::ES_SYNC } })
	{
		SCOPED_TRACE(c.what);
		// Declared before the file and so destroyed after it: the file's destructor still runs
		// with the replaced call in place.
		CFailingStep failing(c.step);
		CReplacingFile file(m_sTarget);
		ASSERT_TRUE(file.isOpen()) << file.getError();
		// A failing write shows at once, while a failing sync lets the write succeed and shows
		// only at commit.
		EXPECT_EQ(file.write("new", 3), c.step != CFailingStep::ES_WRITE);
		file.write("more", 4);
		EXPECT_FALSE(file.commit());
		EXPECT_NE(file.getError(), "");
		EXPECT_EQ(readFile(m_sTarget), "earlier");
		EXPECT_EQ(entries(), std::set<std::string>{ "picture.png" });
	}
}

TEST_F(ReplacingFile, FilesOpenAtOnceGetTemporaryFilesOfTheirOwn)
{
	CReplacingFile first(m_sTarget);
	CReplacingFile second(m_sTarget);
	ASSERT_TRUE(first.isOpen());
	ASSERT_TRUE(second.isOpen());
	EXPECT_NE(first.getTemporaryName(), second.getTemporaryName());
	ASSERT_TRUE(first.write("first", 5));
	ASSERT_TRUE(second.write("second", 6));
	ASSERT_TRUE(first.commit());
	// Replaces the file the first commit has just put there: the target goes from "earlier" to
	// "first" to "second".
	ASSERT_TRUE(second.commit());
	EXPECT_EQ(readFile(m_sTarget), "second");
	EXPECT_EQ(entries(), std::set<std::string>{ "picture.png" });
}

TEST_F(ReplacingFile, AFolderThatIsMissingGivesNoFileAndAReason)
{
	// The constructor reports the failure through isOpen and getError, and later calls return
	// false.
	CReplacingFile file(m_sFolder + "/missing/picture.png");
	EXPECT_FALSE(file.isOpen());
	EXPECT_NE(file.getError(), "");
	EXPECT_FALSE(file.write("new", 3));
	EXPECT_FALSE(file.commit());
}
