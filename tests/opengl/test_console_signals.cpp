// The real program with its console closed or gone, and stopped by a
// signal: it carries on without its lines, or ends as a window close ends it.
// And inside the program: stop signals during saves leave whole files.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaders.h"
#include "CScratchDataFolder.h"
#include "StopSignals.h"
#include "TestDevices.h"
#include "TestPanelInput.h"
#include "TestWindow.h"

using namespace irr;

namespace
{
//! Shown once the bench's frame loop runs.
const char* const Caption = "Framerate: ";
const std::chrono::seconds ShowLimit(120);
const std::chrono::seconds ExitLimit(30);
const std::chrono::milliseconds Poll(100);
const char* const SavedFile = "shadow_rtt.png";

//! What the program's standard streams are when it starts.
enum EStreams
{
	//! input, output and error closed
	ES_CLOSED,
	//! output into a pipe the test reads
	ES_OUTPUT_PIPE,
	//! output and error on the null device
	ES_QUIET
};

struct SProgram
{
	pid_t pid = -1;
	//! The read end of the output pipe, or -1.
	int output = -1;
};

//! Starts the bench in the project folder.
SProgram startProgram(EStreams streams)
{
	int ends[2] = { -1, -1 };
	if (streams == ES_OUTPUT_PIPE && pipe(ends) != 0)
		return SProgram();
	SProgram program;
	program.pid = fork();
	if (program.pid == 0)
	{
		if (chdir(ORBELIX_SOURCE_DIR) != 0)
			_exit(126);
		if (streams == ES_CLOSED)
		{
			close(STDIN_FILENO);
			close(STDOUT_FILENO);
			close(STDERR_FILENO);
		}
		else if (streams == ES_OUTPUT_PIPE)
		{
			dup2(ends[1], STDOUT_FILENO);
			close(ends[0]);
			close(ends[1]);
		}
		else
		{
			const int null = open("/dev/null", O_WRONLY);
			dup2(null, STDOUT_FILENO);
			dup2(null, STDERR_FILENO);
			close(null);
		}
		execl(ORBELIX_PROGRAM, ORBELIX_PROGRAM, (char*)nullptr);
		_exit(127);
	}
	if (streams == ES_OUTPUT_PIPE)
	{
		close(ends[1]);
		program.output = ends[0];
	}
	return program;
}

//! Other tests' windows on the same display carry the same caption: only
//! the program's own counts.
bool waitForWindow(pid_t program)
{
	const std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now() + ShowLimit;
	while (!isWindowWithCaptionShown(Caption, program))
	{
		if (std::chrono::steady_clock::now() > end)
			return false;
		std::this_thread::sleep_for(Poll);
	}
	return true;
}

bool isRunning(pid_t pid)
{
	int status = 0;
	return waitpid(pid, &status, WNOHANG) == 0;
}

//! The program's exit code, or -1 if it did not exit by itself in time (it
//! is then killed).
int waitForExitCode(pid_t pid)
{
	const std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now() + ExitLimit;
	int status = 0;
	while (waitpid(pid, &status, WNOHANG) == 0)
	{
		if (std::chrono::steady_clock::now() > end)
		{
			kill(pid, SIGKILL);
			waitpid(pid, &status, 0);
			return -1;
		}
		std::this_thread::sleep_for(Poll);
	}
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

//! Reads from fd until it brought count lines or the time is up.
bool readLines(int fd, size_t count)
{
	const std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now() + ShowLimit;
	size_t lines = 0;
	while (lines < count && std::chrono::steady_clock::now() < end)
	{
		pollfd readable = { fd, POLLIN, 0 };
		if (poll(&readable, 1, 100) <= 0)
			continue;
		char buffer[256];
		const ssize_t read = ::read(fd, buffer, sizeof(buffer));
		if (read <= 0)
			break;
		for (ssize_t i = 0; i < read; ++i)
			lines += buffer[i] == '\n';
	}
	return lines >= count;
}

class StopSignal : public ::testing::TestWithParam<int>
{
};
}

// As `orbelix_shadertest | head -n 3`: the reader goes after three lines,
// and the lines written after that (a far distance change prints one) are
// lost, nothing else.
TEST(ProgramConsole, AReaderThatGoesAwayCostsOnlyTheLines)
{
	SProgram program = startProgram(ES_OUTPUT_PIPE);
	ASSERT_GT(program.pid, 0);
	const bool read = readLines(program.output, 3);
	close(program.output);
	const bool shown = waitForWindow(program.pid);
	if (shown)
	{
		sendButtonToWindowWithCaption(Caption, 3, true, program.pid);
		sendButtonToWindowWithCaption(Caption, 4, true, program.pid);
		sendButtonToWindowWithCaption(Caption, 3, false, program.pid);
		std::this_thread::sleep_for(std::chrono::seconds(1));
	}
	const bool running = isRunning(program.pid);
	closeWindowWithCaption(Caption, program.pid);
	EXPECT_TRUE(read) << "three lines came";
	EXPECT_TRUE(shown) << "the bench's window never showed its frame rate";
	EXPECT_TRUE(running) << "the program ended";
	EXPECT_EQ(waitForExitCode(program.pid), 0);
}

// Opened on the null device, the closed streams stay clear of the X
// connection and whatever the engine opens next.
TEST(ProgramConsole, StartsAndEndsWithItsStandardStreamsClosed)
{
	SProgram program = startProgram(ES_CLOSED);
	ASSERT_GT(program.pid, 0);
	const bool shown = waitForWindow(program.pid);
	closeWindowWithCaption(Caption, program.pid);
	EXPECT_TRUE(shown) << "the bench's window never showed its frame rate";
	EXPECT_EQ(waitForExitCode(program.pid), 0);
}

TEST_P(StopSignal, EndsTheProgramAsAWindowCloseDoes)
{
	SProgram program = startProgram(ES_QUIET);
	ASSERT_GT(program.pid, 0);
	const bool shown = waitForWindow(program.pid);
	kill(program.pid, GetParam());
	const int code = waitForExitCode(program.pid);
	EXPECT_TRUE(shown) << "the bench's window never showed its frame rate";
	EXPECT_EQ(code, 0);
	EXPECT_FALSE(isWindowWithCaptionShown(Caption, program.pid));
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
		[](const ::testing::TestParamInfo<int>& info) {
			return std::string(info.param == SIGTERM ? "Term" : info.param == SIGINT ? "Int" : "Hup");
		});

// Signals arriving all through the saves (the writes go on): each save
// still replaces the file whole, no temporary file stays, and the request
// waits for the frame loop.
TEST_F(OpenGLTest, StopSignalsDuringSavesLeaveTheFileWholeAndWait)
{
	const int Saves = 4;
	CScratchDataFolder folder("save_under_signals", {});
	folder.enter();
	{
		CNoWaitClock clock;
		COrbelixShaderTest bench(m_pDevice, &clock);
		ASSERT_TRUE(bench.run());
		const std::set<std::string> before = CScratchDataFolder::listEntries(folder.getPath());
		catchStopSignals();
		EXPECT_FALSE(isStopRequested());

		const pthread_t saver = pthread_self();
		std::atomic<bool> saving(true);
		std::thread sender([&] {
			while (saving)
			{
				pthread_kill(saver, SIGTERM);
				pthread_kill(saver, SIGINT);
				pthread_kill(saver, SIGHUP);
				std::this_thread::sleep_for(std::chrono::microseconds(200));
			}
		});
		for (int i = 0; i < Saves; ++i)
		{
			EXPECT_TRUE(clickPanelButton(m_pDevice, "save_rtt"));
			EXPECT_TRUE(bench.run()) << "the frame goes on";
		}
		saving = false;
		sender.join();

		EXPECT_TRUE(isStopRequested());
		std::set<std::string> expected = before;
		expected.insert(SavedFile);
		EXPECT_EQ(CScratchDataFolder::listEntries(folder.getPath()), expected);
		video::IImage* image = m_pDriver->createImageFromFile(SavedFile);
		ASSERT_NE(image, nullptr);
		EXPECT_EQ(image->getDimension(), bench.getShaders()->getShadowMap(orbelix::shaders::ESMAP_NEAR_SOLID)->getSize());
		image->drop();
	}
	folder.leave();
	std::signal(SIGTERM, SIG_DFL);
	std::signal(SIGINT, SIG_DFL);
	std::signal(SIGHUP, SIG_DFL);
}
