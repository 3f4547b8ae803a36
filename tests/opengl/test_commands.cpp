// The commands, through the bench's frame step: each answered with one line,
// a failing one changing nothing. And the real program: --exec with quit
// makes a picture without a person, and the end of standard input leaves it
// running.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CCommandLines.h"
#include "CErrorView.h"
#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaders.h"
#include "TestDevices.h"
#include "TestPixels.h"

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace irr;

namespace
{
namespace fs = std::filesystem;

//! Frames a command may take to be answered.
const int MostFrames = 10;

// Runs the bench inside the test process on the device of OpenGLTest. Commands go in through
// queueCommand, are carried out during run(), and their answers come back through a callback into
// m_aAnswers.
class Commands : public OpenGLTest
{
protected:
	void SetUp() override
	{
		OpenGLTest::SetUp();
		m_pBench.reset(new COrbelixShaderTest(m_pDevice, &m_cClock));
		// Set before the first frame, so no answer can be given without being recorded.
		m_pBench->setCommandAnswers([this](const std::string& answer) { m_aAnswers.push_back(answer); });
		m_pBench->run();
	}

	void TearDown() override
	{
		// The bench goes before the device it was built on. Its callback also writes to
		// m_aAnswers, which is declared after m_pBench and would be destroyed first if this were
		// left to the destructor.
		m_pBench.reset();
		OpenGLTest::TearDown();
	}

	//! Runs the line and frames until it is answered; the answer, or "" if none came.
	std::string answerTo(const std::string& line, int* frames = nullptr)
	{
		// Drops the answers of earlier commands; otherwise the loop below would end before running
		// a frame.
		m_aAnswers.clear();
		m_pBench->queueCommand(line);
		int count = 0;
		// The frame that brings the answer is counted too, so an answer in the first frame gives
		// 1. A bench that ends, or 10 frames without an answer, also stops the loop.
		while (m_aAnswers.empty() && count < MostFrames && m_pBench->run())
			++count;
		if (frames)
			*frames = count;
		return m_aAnswers.empty() ? std::string() : m_aAnswers.front();
	}

	// The bench is given a pointer to this clock, so it is declared first and outlives the bench.
	CNoWaitClock m_cClock;
	std::unique_ptr<COrbelixShaderTest> m_pBench;
	std::vector<std::string> m_aAnswers;
};

bool startsWith(const std::string& text, const std::string& start)
{
	// A text shorter than start compares as different, so no length check is needed.
	return text.compare(0, start.size(), start) == 0;
}
}

TEST_F(Commands, EachCommandIsAnsweredAndOneThatFailsChangesNothing)
{
	struct SCase
	{
		std::string line;
		//! The whole answer, or its start where it ends in "...".
		std::string answer;
		//! True if the bench is as asked afterwards.
		std::function<bool(COrbelixShaderTest&)> check;
	};
	using Bench = COrbelixShaderTest;
	// The cases share one bench and their order matters: a failing command is checked against the
	// state the case before it left, as "mode 4" must leave mode 1. Values may be answered in
	// another form than given: light 0,2,0 is normalised to 0,1,0, and BiasTexels 99 is clamped to
	// 4.0.
	const SCase cases[] = {
		{ "help", "ok help scene NAME; mode 0-3; ...", nullptr },
		{ "mode 1", "ok mode 1 (Solid)", [](Bench& b) { return b.getRenderShadows() == 1; } },
		{ "mode 4", "error mode: give a shadow mode from 0 to 3", [](Bench& b) { return b.getRenderShadows() == 1; } },
		{ "mode 1x", "error mode: ...", [](Bench& b) { return b.getRenderShadows() == 1; } },
		{ "quality low", "ok quality Low (1024)", [](Bench& b) { return b.getShadowQuality() == 4; } },
		{ "quality 512", "ok quality Poor (512)", [](Bench& b) { return b.getShadowQuality() == 5; } },
		{ "quality 1000", "error quality: ...", [](Bench& b) { return b.getShadowQuality() == 5; } },
		{ "light 0,2,0", "ok light 0.000000, 1.000000, 0.000000",
			[](Bench& b) { return b.getShaders()->getLightDirection().equals(core::vector3df(0, 1, 0)); } },
		{ "light 1,2", "error light: ...",
			[](Bench& b) { return b.getShaders()->getLightDirection().equals(core::vector3df(0, 1, 0)); } },
		{ "camera 10,20,30 10,20,40", "ok camera 10,20,30 10,20,40", [](Bench& b) {
			// The target is compared as a direction, one unit ahead of the position: from 10,20,30
			// towards 10,20,40 that is 10,20,31, not the point in the command.
			return b.getCamera()->getPosition().equals(core::vector3df(10, 20, 30))
					&& (b.getCamera()->getTarget() - core::vector3df(10, 20, 31)).getLength() < 1e-4f; } },
		{ "camera 1,1,1 1,1,1", "error camera: ...",
			[](Bench& b) { return b.getCamera()->getPosition().equals(core::vector3df(10, 20, 30)); } },
		{ "set BiasTexels 2", "ok set BiasTexels 2.0", nullptr },
		{ "set BiasTexels 99", "ok set BiasTexels 4.0 (BiasTexels 99.0 is outside 0.0 to 4.0: clamped to 4.0)", nullptr },
		{ "set BiasTexels many", "error set: give a marked constant and a number", nullptr },
		{ "set fMaxDepth 1", "error set: no shader constant fMaxDepth is marked for tuning", nullptr },
		{ "overlay cascades", "ok overlay cascades",
			[](Bench& b) { return b.getShaders()->getOverlay() == orbelix::shaders::ESO_CASCADES; } },
		{ "overlay sideways", "error overlay: give cascades, density or off",
			[](Bench& b) { return b.getShaders()->getOverlay() == orbelix::shaders::ESO_CASCADES; } },
		{ "overlay off", "ok overlay off", [](Bench& b) { return b.getShaders()->getOverlay() == orbelix::shaders::ESO_NONE; } },
		{ "preview 3", "ok preview 3 (lightview)", nullptr },
		{ "preview 8", "error preview: ...", nullptr },
		{ "viewer on", "ok viewer on", [](Bench& b) { return b.getShadowMapView()->isVisible(); } },
		{ "viewer off", "ok viewer off", [](Bench& b) { return !b.getShadowMapView()->isVisible(); } },
		{ "tuning on", "ok tuning on", [](Bench& b) { return b.getTuningPanel().isVisible(); } },
		{ "measure", "ok measure error 0.0...", [](Bench& b) {
			// The pointer is tested first, so a measurement that made no view fails the check
			// instead of crashing the test.
			return b.getErrorView() && b.getErrorView()->getState() == CErrorView::EEVS_CURRENT; } },
		{ "save-map 0 map.png", "ok save-map shadow_rtt map.png", [](Bench&) { return fs::is_regular_file("map.png"); } },
		{ "save-map 2 colour.png", "error save-map: shadow_rtt3 has no texture in this shadow mode",
			[](Bench&) { return !fs::exists("colour.png"); } },
		{ "save-map 9 x.png", "error save-map: ...", nullptr },
		{ "screenshot shot.png", "ok screenshot shot.png", [](Bench&) { return fs::is_regular_file("shot.png"); } },
		{ "screenshot missing/shot.png", "error screenshot: missing/shot.png: ...",
			[](Bench&) { return !fs::exists("missing"); } },
		{ "screenshot", "error screenshot: give the file to write", nullptr },
		{ "frames 0", "error frames: ...", nullptr },
		{ "scene nope", "error scene: no scene file data/scenes/nope.xml", nullptr },
		{ "scene ../scenes/long_track", "error scene: ...", nullptr },
		{ "scene long_track", "ok scene long_track", nullptr },
		// A saved view sets camera, light, mode and quality: last, so the cases before keep theirs.
		{ "view 1", "ok view 1 (...", [](Bench& b) { return b.getViewIndex() == 1; } },
		{ "view 99", "error view: give a view from 0 (the start view) to ...", [](Bench& b) { return b.getViewIndex() == 1; } },
		{ "view 0", "ok view 0 (start view)", [](Bench& b) { return b.getViewIndex() == 0; } },
		{ "bogus 1 2", "error unknown command: bogus 1 2", nullptr },
		{ std::string(MaxCommandLineLength + 1, 'x'), "error line too long: more than 4096 bytes", nullptr },
	};
	// With an error code, remove does not throw on failure. Old pictures have to go, or the file
	// checks above would pass without anything being written.
	std::error_code error;
	fs::remove("map.png", error);
	fs::remove("shot.png", error);
	for (const SCase& c : cases)
	{
		// Cut to 40 characters because the case for the length limit is a line of 4097.
		SCOPED_TRACE(c.line.substr(0, 40));
		const std::string answer = answerTo(c.line);
		// With dots, just the text before them is compared: "ok measure error 0.0..." accepts any
		// answer that begins "ok measure error 0.0".
		const size_t dots = c.answer.find("...");
		if (dots == std::string::npos)
			EXPECT_EQ(answer, c.answer);
		else
			EXPECT_TRUE(startsWith(answer, c.answer.substr(0, dots))) << answer;
		// answerTo returns the first answer only, so a second line for the same command would go
		// unnoticed without this.
		EXPECT_EQ(m_aAnswers.size(), 1u) << "one line";
		if (c.check)
		{
			EXPECT_TRUE(c.check(*m_pBench));
		}
	}
	EXPECT_TRUE(m_pBench->hasFailedCommand());

	// The screenshot is the window's frame.
	video::IImage* shot = m_pDriver->createImageFromFile("shot.png");
	// ASSERT, because the next line uses the pointer. The image was created for the caller, who
	// has to drop it.
	ASSERT_NE(shot, nullptr);
	EXPECT_EQ(shot->getDimension(), core::dimension2du(1024, 768));
	shot->drop();
}

TEST_F(Commands, FramesWaitAndHoldTheCommandsAfterThemAndQuitEndsTheFrames)
{
	int frames = 0;
	EXPECT_EQ(answerTo("frames 3", &frames), "ok frames 3");
	EXPECT_EQ(frames, 3);

	m_aAnswers.clear();
	// All six lines are queued before the next frame, so "mode 0" is there from the start and has
	// to wait for the two frames to pass.
	m_pBench->queueCommand("frames 2");
	m_pBench->queueCommand("mode 0");
	m_pBench->queueCommand("# a comment, and a blank line");
	m_pBench->queueCommand("   ");
	m_pBench->queueCommand("quit");
	m_pBench->queueCommand("mode 2");
	int ran = 0;
	while (m_pBench->run() && ran < MostFrames)
		++ran;
	// The comment and the blank line are passed over without an answer, and "mode 2" after quit
	// gets none either.
	EXPECT_EQ(m_aAnswers, (std::vector<std::string>{ "ok frames 2", "ok mode 0 (Off)", "ok quit" }));
	EXPECT_EQ(m_pBench->getRenderShadows(), 0) << "nothing after quit";
	// Counts the frames for which run() returned true: two for "frames 2" and at most one more
	// before quit ends them.
	EXPECT_LE(ran, 3);
	EXPECT_FALSE(m_pBench->hasFailedCommand());
}

#ifndef _WIN32
namespace
{
// Applies separately to reading the answers and to waiting for the exit.
const std::chrono::seconds Limit(120);

// What a test holds of a started program: the process to wait for and its own two pipe ends, which
// the test closes itself.
struct SProgram
{
	// Stays -1 if the pipes could not be made, and fork gives -1 on failure too; the tests
	// therefore ask for a pid above 0 before using the rest.
	pid_t pid = -1;
	int input = -1;
	int output = -1;
};

//! Starts the program on the project's data with its standard input and
//! output in pipes the test holds.
SProgram startProgram(const std::vector<std::string>& arguments)
{
	int in[2], out[2];
	if (pipe(in) != 0 || pipe(out) != 0)
		return SProgram();
	const std::string folder = testWorkingDirectory();
	SProgram program;
	program.pid = fork();
	if (program.pid == 0)
	{
		dup2(in[0], STDIN_FILENO);
		dup2(out[1], STDOUT_FILENO);
		const int null = open("/dev/null", O_WRONLY);
		dup2(null, STDERR_FILENO);
		// The child must not keep in[1]: while a write end is open anywhere, its standard input
		// does not come to an end. The copies made by dup2 stay open.
		for (int fd : { in[0], in[1], out[0], out[1], null })
			close(fd);
		if (chdir(folder.c_str()) != 0)
			_exit(126);
		// The cast is needed for the type alone, as execv does not change the strings.
		std::vector<char*> argv{ const_cast<char*>(ORBELIX_PROGRAM) };
		for (const std::string& argument : arguments)
			argv.push_back(const_cast<char*>(argument.c_str()));
		argv.push_back(nullptr);
		execv(ORBELIX_PROGRAM, argv.data());
		_exit(127);
	}
	close(in[0]);
	// Once the parent gives up its write end, read() returns 0 when the program closes its output,
	// and readAnswers can stop before its time is up.
	close(out[1]);
	program.input = in[1];
	program.output = out[0];
	return program;
}

//! The answer lines ("ok ..." or "error ...") the program wrote until it
//! wrote count of them, or closed its output, or the time is up.
std::vector<std::string> readAnswers(int fd, size_t count)
{
	std::vector<std::string> answers;
	// Holds the beginning of a line across reads, since a read can end in the middle of one. Text
	// without a line end is not returned.
	std::string partial;
	const auto end = std::chrono::steady_clock::now() + Limit;
	while (answers.size() < count && std::chrono::steady_clock::now() < end)
	{
		pollfd readable = { fd, POLLIN, 0 };
		// Waits at most 100 ms, so the deadline is looked at again even if the program stays
		// silent.
		if (poll(&readable, 1, 100) <= 0)
			continue;
		char buffer[512];
		const ssize_t read = ::read(fd, buffer, sizeof(buffer));
		if (read <= 0)
			break;
		// The whole buffer is worked through, so more than count lines can come back: if 2 are
		// asked for and one read brings 3 answers, all 3 are returned and the comparison with the
		// expected list fails.
		for (ssize_t i = 0; i < read; ++i)
		{
			if (buffer[i] != '\n')
			{
				partial += buffer[i];
				continue;
			}
			// Other lines the program prints are dropped here.
			if (startsWith(partial, "ok ") || startsWith(partial, "error "))
				answers.push_back(partial);
			partial.clear();
		}
	}
	return answers;
}

//! The exit code; -1 if the program did not end in time (then it is killed).
int exitCode(pid_t pid, std::chrono::seconds limit)
{
	const auto end = std::chrono::steady_clock::now() + limit;
	int status = 0;
	// 0 means the program is still running.
	while (waitpid(pid, &status, WNOHANG) == 0)
	{
		if (std::chrono::steady_clock::now() > end)
		{
			kill(pid, SIGKILL);
			waitpid(pid, &status, 0);
			return -1;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	// Death by a signal is reported as -1 as well, so -1 by itself does not tell a crash from a
	// timeout.
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}

TEST(ProgramCommands, TheEndOfStandardInputDoesNotEndTheProgram)
{
	SProgram program = startProgram({});
	ASSERT_GT(program.pid, 0);
	// The last command has no line end on purpose; the program has to take it when the input
	// closes.
	const std::string script = "mode 2\nnot a command\nframes 2";
	ASSERT_EQ(write(program.input, script.data(), script.size()), (ssize_t)script.size());
	// Closes the last write end of the pipe, which the program sees as the end of its standard
	// input.
	close(program.input);
	EXPECT_EQ(readAnswers(program.output, 3), (std::vector<std::string>{ "ok mode 2 (Solid / Transparent)",
			"error unknown command: not a command", "ok frames 2" })) << "the last line needs no line end";
	// Here -1 is the wanted result: the program outlives the 2 seconds. exitCode then kills and
	// collects it, so nothing is left running.
	EXPECT_EQ(exitCode(program.pid, std::chrono::seconds(2)), -1) << "still running after the input ended";
	close(program.output);
}

TEST(ProgramCommands, ExecWithQuitMakesAPictureAndAFailedCommandIsNotExitZero)
{
	const std::string shot = testWorkingDirectory() + "/exec_shot.png";
	std::error_code error;
	// A picture from an earlier run would make the check for the file pass by itself.
	fs::remove(shot, error);
	SProgram program = startProgram({ "--exec", "mode 1; frames 2; screenshot " + shot + "; quit" });
	ASSERT_GT(program.pid, 0);
	EXPECT_EQ(readAnswers(program.output, 4), (std::vector<std::string>{ "ok mode 1 (Solid)", "ok frames 2",
			"ok screenshot " + shot, "ok quit" }));
	EXPECT_EQ(exitCode(program.pid, Limit), 0);
	EXPECT_TRUE(fs::is_regular_file(shot));
	// The input pipe stays open until the exit code is in, so it is quit that ends the program.
	close(program.input);
	close(program.output);

	program = startProgram({ "--exec", "scene nope; quit" });
	ASSERT_GT(program.pid, 0);
	EXPECT_EQ(readAnswers(program.output, 2), (std::vector<std::string>{ "error scene: no scene file data/scenes/nope.xml",
			"ok quit" }));
	// The failed scene command decides the exit code, although quit after it was answered with ok.
	EXPECT_EQ(exitCode(program.pid, Limit), 1);
	close(program.input);
	close(program.output);

	program = startProgram({ "--frobnicate" });
	// 2 sets a wrong command line apart from the 1 of a failed command. There is no quit here, so
	// the program has to end by itself.
	EXPECT_EQ(exitCode(program.pid, Limit), 2) << "an unknown option";
	close(program.input);
	close(program.output);
}
#endif
