/*
 * Hands shader source pairs to a child process over one socket pair and collects its verdicts
 * without holding up the caller. A send starts the child if none runs and writes one
 * length-prefixed message; receive gathers bytes in a buffer until a whole answer is there. One
 * check is in flight at a time, tracked by the busy flag. A failed start, a broken connection or a
 * lost child marks the checker unavailable for good, while a plain stop lets the next send start a
 * new one.
 */
#include "CShaderCheckProcess.h"

#include <cstdio>

#ifndef _WIN32
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace orbelix
{
namespace shaders
{

namespace
{
const char* const CheckerName = "orbelix_shader_check";
}

CShaderCheckProcess::CShaderCheckProcess() :
	m_iSocket(-1),
	m_iProcess(-1),
	m_bUnavailable(false),
	m_bBusy(false)
{
}

CShaderCheckProcess::~CShaderCheckProcess()
{
	stop();
}

#ifdef _WIN32
bool CShaderCheckProcess::send(const std::string&, const std::string&)
{
	return false;
}

bool CShaderCheckProcess::receive(irr::f64, orbelix::engine::EGlslCheck&, std::vector<std::string>&, bool& lost)
{
	lost = true;
	return true;
}

void CShaderCheckProcess::stop()
{
}

bool CShaderCheckProcess::start()
{
	return false;
}
#else
// Beside the program first; the build's own checker for the tests and the
// benchmark, which are built elsewhere.
bool CShaderCheckProcess::start()
{
	std::string path;
	char self[PATH_MAX];
	// readlink adds no terminating zero, so the path is built from the returned length.
	const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	if (length > 0)
	{
		path.assign(self, static_cast<size_t>(length));
		path = path.substr(0, path.rfind('/') + 1) + CheckerName;
	}
#ifdef ORBELIX_SHADER_CHECK_PATH
	if (path.empty() || access(path.c_str(), X_OK) != 0)
		path = ORBELIX_SHADER_CHECK_PATH;
#endif
	if (path.empty() || access(path.c_str(), X_OK) != 0)
		return false;

	int sockets[2];
	// Close-on-exec keeps both original descriptors out of the child; the copies made by dup2
	// below lack that flag and survive as its standard input and output.
	if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
		return false;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, sockets[1], 0);
	posix_spawn_file_actions_adddup2(&actions, sockets[1], 1);
	char* arguments[] = { const_cast<char*>(CheckerName), 0 };
	pid_t process = -1;
	const int spawned = posix_spawn(&process, path.c_str(), &actions, 0, arguments, environ);
	posix_spawn_file_actions_destroy(&actions);
	// With our copy of the child's end closed, the child's exit shows up as end of file in
	// receive.
	close(sockets[1]);
	if (spawned != 0)
	{
		close(sockets[0]);
		return false;
	}
	m_iSocket = sockets[0];
	m_iProcess = process;
	m_sReceived.clear();
	return true;
}

bool CShaderCheckProcess::send(const std::string& vertex, const std::string& pixel)
{
	if (m_bUnavailable)
		return false;
	if (m_iProcess < 0 && !start())
	{
		m_bUnavailable = true;
		return false;
	}
	// Sizes come first because sources contain newlines: 5 and 3 bytes give "5 3", a newline, then
	// 8 bytes of text.
	const std::string message = std::to_string(vertex.size()) + " " + std::to_string(pixel.size()) + "\n" + vertex + pixel;
	size_t sent = 0;
	while (sent < message.size())
	{
		// MSG_NOSIGNAL turns a write to a dead child into an error instead of a SIGPIPE that would
		// end this program. A partial write continues from the bytes already sent.
		const ssize_t written = ::send(m_iSocket, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0)
		{
			stop();
			m_bUnavailable = true;
			return false;
		}
		sent += static_cast<size_t>(written);
	}
	m_bBusy = true;
	return true;
}

bool CShaderCheckProcess::receive(irr::f64 seconds, orbelix::engine::EGlslCheck& result, std::vector<std::string>& log,
		bool& lost)
{
	lost = false;
	for (;;)
	{
		if (takeAnswer(result, log))
		{
			m_bBusy = false;
			return true;
		}
		pollfd ready = { m_iSocket, POLLIN, 0 };
		// Fractions of a millisecond are cut off, so 0.0005 s only looks without waiting.
		const int waited = poll(&ready, 1, seconds > 0.0 ? static_cast<int>(seconds * 1000.0) : 0);
		if (waited < 0 && errno == EINTR)
			continue;
		if (waited == 0)
			return false;
		char buffer[65536];
		const ssize_t got = waited > 0 ? read(m_iSocket, buffer, sizeof(buffer)) : -1;
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
		{
			stop();
			m_bUnavailable = true;
			lost = true;
			return true;
		}
		m_sReceived.append(buffer, static_cast<size_t>(got));
		// The rest of a long log comes without waiting.
		seconds = 0.0;
	}
}

void CShaderCheckProcess::stop()
{
	m_bBusy = false;
	m_sReceived.clear();
	if (m_iSocket >= 0)
		close(m_iSocket);
	m_iSocket = -1;
	if (m_iProcess > 0)
	{
		kill(m_iProcess, SIGKILL);
		int status = 0;
		// Reaps the killed child, which would otherwise stay a zombie; a signal may interrupt the
		// wait.
		while (waitpid(m_iProcess, &status, 0) < 0 && errno == EINTR)
			;
	}
	m_iProcess = -1;
}
#endif

bool CShaderCheckProcess::takeAnswer(orbelix::engine::EGlslCheck& result, std::vector<std::string>& log)
{
	const size_t headerEnd = m_sReceived.find('\n');
	if (headerEnd == std::string::npos)
		return false;
	int value = 0;
	unsigned long long size = 0;
	if (std::sscanf(m_sReceived.c_str(), "%d %llu", &value, &size) != 2)
		return false;
	// An incomplete answer stays in the buffer untouched. For "1 5", a newline and five log bytes,
	// headerEnd is 3 and 9 bytes are needed.
	if (m_sReceived.size() < headerEnd + 1 + size)
		return false;
	result = static_cast<orbelix::engine::EGlslCheck>(value);
	size_t start = headerEnd + 1;
	const size_t end = headerEnd + 1 + static_cast<size_t>(size);
	while (start < end)
	{
		size_t lineEnd = m_sReceived.find('\n', start);
		if (lineEnd == std::string::npos || lineEnd > end)
			lineEnd = end;
		if (lineEnd > start)
			log.push_back(m_sReceived.substr(start, lineEnd - start));
		start = lineEnd + 1;
	}
	m_sReceived.erase(0, end);
	return true;
}

} // end namespace shaders
} // end namespace orbelix
