// The benchmark and the tools as programs: what they refuse before measuring
// anything, the comparison of shader files with a baseline, stop signals,
// a closed standard output, and dumps that repeat byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestDevices.h"

namespace fs = std::filesystem;

namespace
{
// Starts the bench, dump and screenshot programs as child processes and judges them by exit code,
// captured output and the files they leave. Tests prepare folders under testWorkingDirectory(),
// hand a command to runProgram and read the SRun it returns; linesStartingWith and lastWord then
// pick verdicts out of the report. runProgram adds a check of its own to each run: the temporary
// folder must end up empty. The comparison tests that need a whole data folder get one from
// makeRoot, with the shaders copied so that the project's own stay out of reach.
const std::chrono::seconds RunLimit(600);
//! A bench that has nothing to measure ends in a few seconds.
const std::chrono::seconds ShortRunLimit(60);
// Time between two looks at the child. The conditions for an interrupt are tested at these looks,
// so a state shorter than this can pass unseen.
const std::chrono::milliseconds Poll(50);
const char* const SceneFragment = "orbelix_shader_solid.frag";
//! What the bench prints once it measures.
const char* const Measuring = "Orbelix shadow test bench: benchmark";
//! The comparison's progress line for its first scene.
const char* const FirstScene = "[compare] scene four_obstacles mode";

// Binary, because shader texts and dumps are compared byte for byte. A file that cannot be opened
// reads as empty, which lets runProgram search the error file before the child has created it.
std::string readFile(const fs::path& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Replaces what was there. The parent folder must exist already, since a failed open is not
// reported; the file is closed on return, so a program started next sees the whole text.
void writeFile(const fs::path& path, const std::string& text)
{
	std::ofstream file(path, std::ios::binary);
	file << text;
}

struct SRun
{
	//! The exit code, or 128 + the signal that ended it; -1 if it had to be killed.
	int status = -1;
	// Both texts are read after the program ended. With closeOutput set this one is empty.
	std::string out;
	std::string err;
};

//! How a program is started.
struct SStart
{
	// The child changes to this folder before it starts the program, so relative paths among the
	// arguments count from here.
	std::string folder = ".";
	// The program then starts without a descriptor 1, so it is not the same as output sent to
	// /dev/null.
	bool closeOutput = false;
	//! Once standard error shows this, the program gets SIGINT...
	std::string interruptAfter;
	//! ...or once it made something in its temporary folder.
	bool interruptWithTemporaryFiles = false;
	//! Killed after this.
	std::chrono::seconds limit = RunLimit;
};

//! The program with its standard output and error in files, TMPDIR a
//! folder of the test's own (which must be empty again at the end).
SRun runProgram(const std::vector<std::string>& arguments, const SStart& start = SStart())
{
	// Numbers the run folders (run1, run2, ...), so two runs in one test, such as the two dumps,
	// do not share output files.
	static int runs = 0;
	const fs::path base = fs::path(testWorkingDirectory()) / ("run" + std::to_string(++runs));
	fs::create_directories(base / "tmp");
	// The child opens these after its chdir, so they must be absolute whenever start.folder is not
	// the current folder.
	const std::string outFile = (base / "out").string(), errFile = (base / "err").string();
	const std::string tmp = (base / "tmp").string();

	// execv takes pointers to writable characters, hence the copy. argv points into these strings,
	// so words must not change or go away before the fork.
	std::vector<std::string> words = arguments;
	std::vector<char*> argv;
	for (std::string& word : words)
		argv.push_back(&word[0]);
	argv.push_back(nullptr);

	// The child's branch ends in execv or _exit, so the child does not run on into the test's own
	// code.
	const pid_t pid = fork();
	if (pid == 0)
	{
		// _exit, unlike exit, skips the exit handlers and buffered output inherited from the test
		// process. 126 marks a folder that could not be entered.
		if (chdir(start.folder.c_str()) != 0)
			_exit(126);
		setenv("TMPDIR", tmp.c_str(), 1);
		const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		dup2(out, STDOUT_FILENO);
		dup2(err, STDERR_FILENO);
		close(out);
		close(err);
		// Has to follow the dup2 calls, which would otherwise open descriptor 1 again.
		if (start.closeOutput)
			close(STDOUT_FILENO);
		execv(argv[0], argv.data());
		// Reached if execv failed, because a successful one does not return. A wrong program path
		// therefore shows as status 127.
		_exit(127);
	}

	SRun run;
	const std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now() + start.limit;
	bool interrupted = false;
	int status = 0;
	for (;;)
	{
		// WNOHANG returns at once with 0 while the child runs, which leaves the loop free to watch
		// the time limit and the interrupt conditions.
		if (waitpid(pid, &status, WNOHANG) == pid)
		{
			// A program ended by SIGINT, signal 2, gives 128 + 2 = 130. One that catches the
			// signal and exits with code 130 gives the same status.
			run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
			break;
		}
		if (std::chrono::steady_clock::now() > end)
		{
			kill(pid, SIGKILL);
			// Waits without WNOHANG to collect the killed child. run.status is left at -1, so a
			// timeout cannot be taken for an exit code.
			waitpid(pid, &status, 0);
			break;
		}
		const bool interrupt = (!start.interruptAfter.empty()
				&& readFile(errFile).find(start.interruptAfter) != std::string::npos)
				|| (start.interruptWithTemporaryFiles && !fs::is_empty(tmp));
		if (interrupt && !interrupted)
		{
			kill(pid, SIGINT);
			// The condition usually stays true at later looks, for the error file keeps its text;
			// the flag limits the child to one SIGINT.
			interrupted = true;
		}
		std::this_thread::sleep_for(Poll);
	}
	run.out = readFile(outFile);
	run.err = readFile(errFile);
	// Checked after a normal end, an interrupt and a kill alike. EXPECT rather than ASSERT,
	// because this function returns a value.
	EXPECT_TRUE(fs::is_empty(tmp)) << "temporary files left behind by " << arguments[0];
	return run;
}

std::vector<std::string> benchCommand(const std::vector<std::string>& options)
{
	// The program's path comes first: runProgram uses it both as the file to execute and as
	// argv[0].
	std::vector<std::string> command = { ORBELIX_BENCH_PROGRAM };
	command.insert(command.end(), options.begin(), options.end());
	return command;
}

//! Lines of text that start with prefix.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix)
{
	std::vector<std::string> lines;
	std::size_t start = 0;
	while (start < text.size())
	{
		std::size_t end = text.find('\n', start);
		// A last line without a line end still counts. For "a\nb" the lines end at 1 and 3, and
		// start then moves to 4, past the text; a final line end adds no empty line.
		if (end == std::string::npos)
			end = text.size();
		const std::string line = text.substr(start, end - start);
		if (line.compare(0, prefix.size(), prefix) == 0)
			lines.push_back(line);
		start = end + 1;
	}
	return lines;
}

// Without a space find_last_of gives npos, and npos + 1 wraps to 0, so the whole line is returned.
std::string lastWord(const std::string& line)
{
	return line.substr(line.find_last_of(' ') + 1);
}

//! A folder holding data/: links to the project's data but for data/shaders, copied.
fs::path makeRoot(const std::string& name)
{
	const fs::path root = fs::path(testWorkingDirectory()) / name;
	const fs::path source = fs::path(buildTimePath(ORBELIX_SOURCE_DIR));
	fs::create_directories(root / "data");
	for (const fs::directory_entry& entry : fs::directory_iterator(source / "data"))
	{
		// create_symlink throws if the link exists, so a name can be used once per working
		// directory.
		if (entry.path().filename() != "shaders")
			fs::create_symlink(entry.path(), root / "data" / entry.path().filename());
	}
	// Without options, copy takes the files directly in the folder and does not descend into
	// subfolders.
	fs::copy(source / "data" / "shaders", root / "data" / "shaders");
	return root;
}

//! The scene fragment program with its shadow bias of 1 texel made 2.
std::string withDoubleBias(const std::string& text)
{
	// Must match the shader's line character for character; rewording that line in the shader
	// makes the expectation below fail.
	const std::string from = "const float BiasTexels = 1.0;";
	std::string changed = text;
	const std::size_t at = changed.find(from);
	EXPECT_NE(at, std::string::npos);
	// replace with npos as position would throw, so a missing line is left as a plain test
	// failure.
	if (at != std::string::npos)
		changed.replace(at, from.size(), "const float BiasTexels = 2.0;");
	return changed;
}

// One scene, one mode, one quality and two rounds keep the run short. The report prefixes searched
// for below, such as "four_obstacles 1 512", follow from these values.
const std::vector<std::string> SmallComparison = { "--scenes", "four_obstacles", "--modes", "1", "--qualities", "512",
	"--rounds", "2" };
}

TEST(BenchPrograms, OutputsAndInputsThatCannotBeUsedAreRefusedBeforeMeasuring)
{
	const fs::path work = testWorkingDirectory();
	fs::create_directories(work / "no_data");
	fs::create_directories(work / "a_folder");
	fs::create_directories(work / "empty_baseline");
	writeFile(work / "a_file", "x");
	const std::string file = (work / "a_file").string();
	struct SCase
	{
		std::vector<std::string> command;
		int status;
		std::string message;
	};
	// The bench and the dump tool refuse with 2, the screenshot tool with 1. Paths in /proc serve
	// as targets because no new file can be created there, whatever rights the test has.
	const SCase Cases[] = {
		{ benchCommand({ "--root", (work / "no_data").string(), "--cases", "none" }), 2, "holds no data/ folder" },
		{ benchCommand({ "--cases", "none", "--plots", (work / "missing" / "plots").string() }), 2,
			"missing/plots: No such file or directory" },
		{ benchCommand({ "--cases", "none", "--plot", (work / "a_folder").string() }), 2, "a_folder: Is a directory" },
		{ benchCommand({ "--cases", "none", "--screenshot", "/proc/orbelix.png" }), 2, "/proc/orbelix.png" },
		{ benchCommand({ "--compare", (work / "missing").string() }), 2, "neither a folder nor a revision" },
		{ benchCommand({ "--compare", "no-such-revision" }), 2, "neither a folder nor a revision git can resolve" },
		{ benchCommand({ "--compare", (work / "empty_baseline").string() }), 2, "holds no shader files" },
		{ benchCommand({ "--compare", "data/shaders", "--out", file }), 2, "a_file: Not a directory" },
		{ { ORBELIX_SHADOW_DUMP_PROGRAM, "dump", file }, 2, "a_file: Not a directory" },
		{ { ORBELIX_SHADOW_DUMP_PROGRAM, "dump", "dump", "--root", (work / "no_data").string() }, 2, "holds no data/ folder" },
		{ { ORBELIX_SCREENSHOT_PROGRAM, "/proc/orbelix.png" }, 1, "/proc/orbelix.png" },
		{ { ORBELIX_SCREENSHOT_PROGRAM, "shot.png", "--root", (work / "no_data").string() }, 1, "holds no data/ folder" },
	};
	for (const SCase& test : Cases)
	{
		std::string shown;
		for (const std::string& word : test.command)
			shown += word + " ";
		SCOPED_TRACE(shown);
		const SRun run = runProgram(test.command);
		EXPECT_EQ(run.status, test.status);
		EXPECT_NE(run.err.find(test.message), std::string::npos) << run.err;
		// The empty prefix matches every line, so this counts all of standard error: one line of
		// reason and nothing else.
		EXPECT_EQ(linesStartingWith(run.err, "").size(), 1u) << run.err;
		EXPECT_EQ(run.out.find(Measuring), std::string::npos);
	}
	// A refused output path must not have been created on the way to the refusal.
	EXPECT_FALSE(fs::exists(work / "missing"));
	EXPECT_FALSE(fs::exists(work / "shot.png"));
}

TEST(BenchCompare, ABaselineThatDoesNotBuildIsNamedWithItsFileAndLine)
{
	const fs::path baseline = fs::path(testWorkingDirectory()) / "broken";
	fs::create_directories(baseline);
	std::string text = readFile(fs::path("data/shaders") / SceneFragment);
	text.insert(text.find('\n', text.find('\n') + 1) + 1, "stray\n");
	writeFile(baseline / SceneFragment, text);

	const SRun run = runProgram(benchCommand({ "--compare", baseline.string() }));
	EXPECT_EQ(run.status, 2);
	EXPECT_NE(run.err.find("the baseline's shader files do not build"), std::string::npos) << run.err;
	EXPECT_NE(run.err.find(std::string(SceneFragment) + ":3"), std::string::npos) << run.err;
	EXPECT_TRUE(linesStartingWith(run.out, "compare ").empty());
}

TEST(BenchCompare, AnUnchangedRevisionIsTheSameEverywhereAndAnEditIsSeen)
{
	// A repository of its own holding data/shaders, committed as they ship.
	const fs::path root = makeRoot("repository");
	// The identity is passed on the command line so that the commit works on a machine without a
	// git configuration.
	const std::string git = "git -C '" + root.string() + "' -c user.name=bench -c user.email=bench@localhost ";
	// Only the shaders are committed; the links to the other data stay untracked. The && chain
	// stops at the first step that fails.
	ASSERT_EQ(std::system((git + "init -q && " + git + "add data/shaders && " + git + "commit -q -m shaders").c_str()), 0);
	const std::string shipped = readFile(root / "data" / "shaders" / SceneFragment);

	SStart inRoot;
	inRoot.folder = root.string();
	// The start view and the first of the scene's saved views.
	std::vector<std::string> options = { "--compare", "HEAD", "--out", "unchanged", "--views", "start,1" };
	options.insert(options.end(), SmallComparison.begin(), SmallComparison.end());
	const SRun same = runProgram(benchCommand(options), inRoot);
	ASSERT_EQ(same.status, 0) << same.err;
	EXPECT_EQ(same.out.compare(0, 6 + root.string().size(), "data: " + root.string()), 0) << same.out;
	const std::vector<std::string> lines = linesStartingWith(same.out, "compare ");
	// Per view seven quality figures but the contact gap, three costs, two of the picture.
	EXPECT_EQ(lines.size(), 2u * (6u + 3u + 2u));
	// "@1" marks the saved view; lines of the start view carry the bare scene name. The space
	// after 512 ends the number.
	EXPECT_EQ(linesStartingWith(same.out, "compare error four_obstacles@1 1 512 ").size(), 1u) << same.out;
	for (const std::string& line : lines)
	{
		// Processor times differ from run to run even with equal shaders, so their verdict is left
		// open.
		if (line.find("_cpu_ms") == std::string::npos)
		{
			EXPECT_EQ(lastWord(line), "same") << line;
		}
	}
	EXPECT_TRUE(fs::is_regular_file(root / "unchanged" / "four_obstacles_mode1_512.png"));
	EXPECT_EQ(linesStartingWith(same.out, "Summary: ").size(), 1u);

	// The working file with the bias of 2 texels against a folder of the
	// shipped one: less acne, a changed picture; worse the other way round.
	const fs::path baseline = fs::path(testWorkingDirectory()) / "biased";
	fs::create_directories(baseline);
	// The doubled bias goes into the baseline, so the shipped shader is the side being judged and
	// its acne comes out as worse.
	writeFile(baseline / SceneFragment, withDoubleBias(shipped));
	options = { "--compare", baseline.string(), "--out", "biased", "--fail-on-worse", "--views", "start" };
	options.insert(options.end(), SmallComparison.begin(), SmallComparison.end());
	const SRun edited = runProgram(benchCommand(options), inRoot);
	// With --fail-on-worse a worse figure gives 3, distinct from the 2 of a refused command.
	EXPECT_EQ(edited.status, 3) << edited.err;
	const std::vector<std::string> acne = linesStartingWith(edited.out, "compare acne four_obstacles 1 512 ");
	ASSERT_EQ(acne.size(), 1u);
	EXPECT_EQ(lastWord(acne[0]), "worse");
	const std::vector<std::string> pixels = linesStartingWith(edited.out, "compare pixels_changed four_obstacles 1 512 0 ");
	ASSERT_EQ(pixels.size(), 1u);
	EXPECT_EQ(lastWord(pixels[0]), "changed");
	EXPECT_EQ(readFile(root / "data" / "shaders" / SceneFragment), shipped);
}

TEST(BenchCompare, AStopSignalLeavesNoTemporaryFolderAndTheDataAsItWas)
{
	const fs::path root = makeRoot("interrupted");
	const fs::path baseline = fs::path(testWorkingDirectory()) / "interrupted_baseline";
	fs::create_directories(baseline);
	const std::string shipped = readFile(root / "data" / "shaders" / SceneFragment);
	writeFile(baseline / SceneFragment, withDoubleBias(shipped));

	SStart start;
	start.folder = root.string();
	start.interruptAfter = FirstScene;
	// runProgram checks that the temporary folder is empty again.
	const SRun run = runProgram(benchCommand({ "--compare", baseline.string(), "--out", "images" }), start);
	EXPECT_EQ(run.status, 128 + SIGINT) << run.err;
	EXPECT_EQ(readFile(root / "data" / "shaders" / SceneFragment), shipped);
	const fs::path source = fs::path(buildTimePath(ORBELIX_SOURCE_DIR)) / "data" / "shaders";
	// Looks for names the project's folder does not have, such as leftovers of the comparison. It
	// does not notice missing files, and contents are compared for SceneFragment alone.
	for (const fs::directory_entry& entry : fs::directory_iterator(root / "data" / "shaders"))
		EXPECT_TRUE(fs::exists(source / entry.path().filename())) << "left in data/shaders: " << entry.path();
}

TEST(BenchPrograms, TheBenchStoppedWhileItHasGeneratedScenesLeavesNoneBehind)
{
	SStart start;
	// Sends SIGINT at the first look that finds something in TMPDIR. runProgram's final check then
	// shows whether it was cleared away.
	start.interruptWithTemporaryFiles = true;
	const SRun run = runProgram(benchCommand({ "--cases", "nodes" }), start);
	EXPECT_EQ(run.status, 128 + SIGINT) << run.err;
}

TEST(BenchPrograms, TheBenchWithItsStandardOutputClosedEnds)
{
	SStart start;
	start.closeOutput = true;
	// A bench that hangs here is killed after 60 seconds and reports -1 instead of holding up the
	// tests for 600.
	start.limit = ShortRunLimit;
	const SRun run = runProgram(benchCommand({ "--cases", "none" }), start);
	EXPECT_EQ(run.status, 0) << run.err;
}

TEST(ShadowDump, TwoDumpsOfTheSameFilesAreByteIdentical)
{
	const SRun first = runProgram({ ORBELIX_SHADOW_DUMP_PROGRAM, "dump", "first", "512" });
	const SRun second = runProgram({ ORBELIX_SHADOW_DUMP_PROGRAM, "dump", "second", "512" });
	ASSERT_EQ(first.status, 0) << first.err;
	ASSERT_EQ(second.status, 0) << second.err;
	EXPECT_EQ(first.out.compare(0, 6, "data: "), 0);
	// Counted because the loop would also pass on an empty folder.
	unsigned files = 0;
	for (const fs::directory_entry& entry : fs::directory_iterator("first"))
	{
		++files;
		// A file missing from the second dump reads as empty, so it shows as a difference unless
		// the first one is empty too.
		EXPECT_EQ(readFile(entry.path()), readFile(fs::path("second") / entry.path().filename())) << entry.path();
	}
	EXPECT_GT(files, 100u);
}
