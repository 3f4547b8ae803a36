/*
 * Runs git as a child process and waits for it, with two pipes back to the parent. One carries
 * git's standard error, the other the errno of a failed exec, which lets the caller tell "git is
 * missing" from "git reported an error". The parent closes its copies of the write ends before
 * reading, since otherwise the reads would never see the end of the data.
 */
#include "GitCommand.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orbelix
{
namespace bench
{

namespace
{
const std::size_t MaxMessage = 4096;

//! Reads what the child wrote on its standard error: the first line only.
std::string firstLine(int descriptor)
{
	std::string text;
	char buffer[512];
	for (;;)
	{
		const ssize_t bytes = read(descriptor, buffer, sizeof(buffer));
		if (bytes < 0 && errno == EINTR)
			continue;
		if (bytes <= 0)
			break;
		// Beyond the limit the data is still read but dropped, so the child cannot block on a full
		// pipe. The test precedes the append, so text holds at most 4095 + 512 = 4607 bytes.
		if (text.size() < MaxMessage)
			text.append(buffer, (std::size_t)bytes);
	}
	const std::size_t end = text.find('\n');
	return end == std::string::npos ? text : text.substr(0, end);
}
}

int runGit(const std::string& folder, const std::vector<std::string>& arguments, const std::string& outputFile,
		std::string& message)
{
	message.clear();
	std::vector<std::string> words = { "git", "-C", folder };
	words.insert(words.end(), arguments.begin(), arguments.end());
	std::vector<char*> argv;
	// The pointers lead into words, which must not change from here until the exec.
	for (std::string& word : words)
		argv.push_back(&word[0]);
	argv.push_back(0);

	const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
	int errors[2] = { -1, -1 };
	// Tells the parent why exec failed: closed unwritten when it works.
	int failure[2] = { -1, -1 };
	if (output < 0 || pipe2(errors, O_CLOEXEC) != 0 || pipe2(failure, O_CLOEXEC) != 0)
	{
		message = outputFile + ": " + std::strerror(errno);
		// Descriptors not opened yet are still -1 and are skipped.
		for (int descriptor : { output, errors[0], errors[1], failure[0], failure[1] })
		{
			if (descriptor >= 0)
				close(descriptor);
		}
		return -1;
	}

	const pid_t child = fork();
	if (child == 0)
	{
		const int null = open("/dev/null", O_RDONLY);
		dup2(null, STDIN_FILENO);
		// dup2 clears close-on-exec on the copies, so these survive the exec while the originals
		// close.
		dup2(output, STDOUT_FILENO);
		dup2(errors[1], STDERR_FILENO);
		execvp("git", argv.data());
		const int reason = errno;
		ssize_t written = write(failure[1], &reason, sizeof(reason));
		(void)written;
		// Leaves without running exit handlers or flushing stdio buffers copied from the parent.
		_exit(127);
	}
	close(output);
	close(errors[1]);
	close(failure[1]);
	if (child < 0)
	{
		message = std::string("git could not be started: ") + std::strerror(errno);
		close(errors[0]);
		close(failure[0]);
		return -1;
	}

	message = firstLine(errors[0]);
	close(errors[0]);
	int reason = 0;
	const bool execFailed = read(failure[0], &reason, sizeof(reason)) == (ssize_t)sizeof(reason);
	close(failure[0]);
	int status = 0;
	while (waitpid(child, &status, 0) < 0 && errno == EINTR)
	{
	}
	if (execFailed)
	{
		message = std::string("git could not be started: ") + std::strerror(reason);
		return -1;
	}
	// A git killed by a signal is reported as a shell would do it: signal 9 gives 137.
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

} // end namespace bench
} // end namespace orbelix
