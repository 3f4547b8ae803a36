// The frame loop as a user sees it: the caption, the panel's frame-rate
// text, and closing the window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#ifndef _WIN32
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include "CNoWaitClock.h"
#include "TestWindow.h"
#endif

#include "COrbelixShaderTest.h"
#include "GuiHelpers.h"
#include "TestDevices.h"
#include "TestPanelInput.h"

using namespace irr;

namespace
{
//! A clock that stands still but for its sleeps: every frame takes no time.
class CFrozenClock : public IFrameClock
{
public:
	virtual time_point now() { return m_cNow; }
	virtual void sleepFor(std::chrono::milliseconds duration)
	{
		m_cSlept += duration;
		m_cNow += duration;
	}
	time_point m_cNow = time_point(std::chrono::seconds(50));
	std::chrono::milliseconds m_cSlept = std::chrono::milliseconds(0);
};
}

#ifndef _WIN32
// The caption is read back from the X server.
TEST_F(OpenGLTest, CaptionAndPanelShowTheFrameRateAfterEachFrame)
{
	CNoWaitClock clock;
	COrbelixShaderTest bench(m_pDevice, &clock);
	gui::IGUIElement* text = findGuiElement("framerate", gui::EGUIET_STATIC_TEXT, m_pGui->getRootGUIElement());
	ASSERT_NE(text, nullptr);
	EXPECT_EQ(core::stringw(text->getText()), core::stringw(L"Framerate")) << "before the first frame";

	ASSERT_TRUE(bench.run());
	const std::string caption = windowCaption(m_pDevice);
	EXPECT_TRUE(std::regex_match(caption, std::regex("Framerate: -?[0-9]+ FPS"))) << caption;
	EXPECT_EQ(core::stringc(text->getText()), core::stringc((" " + caption).c_str()));
}
#endif

TEST_F(OpenGLTest, PacingFollowsTheLockButton)
{
	CFrozenClock clock;
	COrbelixShaderTest bench(m_pDevice, &clock);
	ASSERT_TRUE(bench.isFramerateLocked());
	for (int i = 0; i < 3; ++i)
		ASSERT_TRUE(bench.run());
	EXPECT_EQ(clock.m_cSlept, std::chrono::milliseconds(30)) << "each instant frame waits for its 10 ms slot";

	clickButton(m_pDevice, "lockframerate");
	for (int i = 0; i < 3; ++i)
		ASSERT_TRUE(bench.run());
	EXPECT_FALSE(bench.isFramerateLocked());
	EXPECT_EQ(clock.m_cSlept, std::chrono::milliseconds(30)) << "unlocked frames do not wait";

	clickButton(m_pDevice, "lockframerate");
	ASSERT_TRUE(bench.run());
	EXPECT_EQ(clock.m_cSlept, std::chrono::milliseconds(40)) << "locked again, the schedule resumes where it stood";
}

TEST_F(OpenGLTest, ClosingTheWindowEndsTheFrameLoop)
{
	COrbelixShaderTest bench(m_pDevice);
	EXPECT_TRUE(bench.run());
	m_pDevice->closeDevice();
	EXPECT_FALSE(bench.run());
	EXPECT_FALSE(bench.run()) << "and stays ended";
}

#ifndef _WIN32
// Other tests' windows share the display and the caption: the helpers that
// act on the program's window pass by a window of another process.
TEST_F(OpenGLTest, TheWindowHelpersLeaveTheWindowsOfOtherProcessesAlone)
{
	CNoWaitClock clock;
	COrbelixShaderTest bench(m_pDevice, &clock);
	ASSERT_TRUE(bench.run());
	// The frame rate in the caption changes from frame to frame.
	const std::string caption = "Framerate: ";
	ASSERT_EQ(windowCaption(m_pDevice).compare(0, caption.size(), caption), 0);
	EXPECT_FALSE(sendButtonToWindowWithCaption(caption, 1, true, getppid()));
	EXPECT_FALSE(closeWindowWithCaption(caption, getppid()));
	for (int frame = 0; frame < 10; ++frame)
		ASSERT_TRUE(bench.run()) << "the window was not asked to close";

	ASSERT_TRUE(closeWindowWithCaption(caption));
	bool ended = false;
	for (int frame = 0; frame < 500 && !ended; ++frame)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
		ended = !bench.run();
	}
	EXPECT_TRUE(ended) << "its own window closes";
}

TEST(ProgramEntry, ClosingTheWindowExitsWithCodeZero)
{
	// The real program, started in the test's folder (which sees the
	// project's data), closed as a window manager closes a window.
	const std::string folder = testWorkingDirectory();
	const pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0)
	{
		if (chdir(folder.c_str()) != 0)
			_exit(126);
		execl(ORBELIX_PROGRAM, ORBELIX_PROGRAM, (char*)nullptr);
		_exit(127);
	}

	bool closed = false;
	for (int attempt = 0; attempt < 1200 && !closed; ++attempt)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
		closed = closeWindowWithCaption("Framerate: ", child);
	}
	int status = 0;
	if (!closed)
		kill(child, SIGKILL);
	ASSERT_EQ(waitpid(child, &status, 0), child);
	ASSERT_TRUE(closed) << "the bench's window never showed its frame rate";
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

#ifndef _WIN32
namespace
{
//! Reads what the pipe brings until text has come or the time is up.
bool readUntil(int fd, const std::string& text, std::string& received, std::chrono::seconds limit)
{
	const std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now() + limit;
	while (received.find(text) == std::string::npos && std::chrono::steady_clock::now() < end)
	{
		pollfd readable = { fd, POLLIN, 0 };
		if (poll(&readable, 1, 100) <= 0)
			continue;
		char buffer[4096];
		const ssize_t count = read(fd, buffer, sizeof(buffer));
		if (count <= 0)
			break;
		received.append(buffer, (size_t)count);
	}
	return received.find(text) != std::string::npos;
}
}

// Standard output into a pipe used to hold the program's lines until it
// ended. A right drag and one wheel notch over the view print the far value.
TEST(ProgramEntry, LinesReachAPipeWhileTheProgramRuns)
{
	int output[2];
	ASSERT_EQ(pipe(output), 0);
	const std::string folder = testWorkingDirectory();
	const pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0)
	{
		dup2(output[1], STDOUT_FILENO);
		close(output[0]);
		close(output[1]);
		if (chdir(folder.c_str()) != 0)
			_exit(126);
		execl(ORBELIX_PROGRAM, ORBELIX_PROGRAM, (char*)nullptr);
		_exit(127);
	}
	close(output[1]);

	const std::string caption = "Framerate: ";
	bool shown = false;
	for (int attempt = 0; attempt < 1200 && !shown; ++attempt)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
		shown = sendButtonToWindowWithCaption(caption, 3, true, child);
	}
	std::string received;
	bool printed = false;
	if (shown)
	{
		sendButtonToWindowWithCaption(caption, 4, true, child);
		printed = readUntil(output[0], "Far : 3002.50\n", received, std::chrono::seconds(60));
		sendButtonToWindowWithCaption(caption, 3, false, child);
	}
	const bool closed = shown && closeWindowWithCaption(caption, child);
	if (!closed)
		kill(child, SIGKILL);
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	close(output[0]);
	ASSERT_TRUE(shown) << "the bench's window never showed its frame rate";
	EXPECT_TRUE(printed) << "while running, the pipe brought only: " << received;
}
#endif
