#include "CStandardInput.h"

#ifdef _WIN32
#include <windows.h>
#include <vector>
#else
#include <cerrno>
#include <poll.h>
#include <unistd.h>
#endif

namespace
{
//! Bytes taken in one read; a frame takes at most a few reads of them.
const unsigned ReadSize = 4096;
const int MaxReadsPerFrame = 16;
}

#ifdef _WIN32
namespace
{
//! What the reading thread hands over; the bytes wait here until a frame takes them.
struct SReader
{
	CRITICAL_SECTION lock;
	std::vector<char> bytes;
	bool ended;
	//! Both the thread and the input hold it; the last to let go frees it.
	int holders;
};

//! Bytes waiting beyond this make the thread pause: a flood of input takes no more memory.
const size_t MaxWaitingBytes = 1 << 20;
const DWORD PauseMs = 10;

void release(SReader* reader)
{
	EnterCriticalSection(&reader->lock);
	const bool last = --reader->holders == 0;
	LeaveCriticalSection(&reader->lock);
	if (!last)
		return;
	DeleteCriticalSection(&reader->lock);
	delete reader;
}

DWORD WINAPI readStandardInput(LPVOID parameter)
{
	SReader* reader = static_cast<SReader*>(parameter);
	HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
	char buffer[ReadSize];
	for (;;)
	{
		EnterCriticalSection(&reader->lock);
		const bool full = reader->bytes.size() > MaxWaitingBytes;
		const bool alone = reader->holders == 1;
		LeaveCriticalSection(&reader->lock);
		if (alone)
			break;
		if (full)
		{
			Sleep(PauseMs);
			continue;
		}
		DWORD read = 0;
		if (!ReadFile(input, buffer, sizeof(buffer), &read, 0) || read == 0)
			break;
		EnterCriticalSection(&reader->lock);
		reader->bytes.insert(reader->bytes.end(), buffer, buffer + read);
		LeaveCriticalSection(&reader->lock);
	}
	EnterCriticalSection(&reader->lock);
	reader->ended = true;
	LeaveCriticalSection(&reader->lock);
	release(reader);
	return 0;
}
}

CStandardInput::CStandardInput() :
	m_bEnded(true),
	m_pReader(0)
{
	HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
	if (input == 0 || input == INVALID_HANDLE_VALUE || GetFileType(input) == FILE_TYPE_UNKNOWN)
		return;
	SReader* reader = new SReader();
	InitializeCriticalSection(&reader->lock);
	reader->ended = false;
	reader->holders = 2;
	HANDLE thread = CreateThread(0, 0, readStandardInput, reader, 0, 0);
	if (!thread)
	{
		DeleteCriticalSection(&reader->lock);
		delete reader;
		return;
	}
	CloseHandle(thread);
	m_pReader = reader;
	m_bEnded = false;
}

CStandardInput::~CStandardInput()
{
	// A thread waiting in ReadFile ends with the process.
	if (m_pReader)
		release(static_cast<SReader*>(m_pReader));
}

void CStandardInput::takeArrived()
{
	SReader* reader = static_cast<SReader*>(m_pReader);
	std::vector<char> bytes;
	EnterCriticalSection(&reader->lock);
	bytes.swap(reader->bytes);
	const bool ended = reader->ended;
	LeaveCriticalSection(&reader->lock);
	if (!bytes.empty())
		m_cLines.add(&bytes[0], bytes.size());
	if (ended)
	{
		m_cLines.finish();
		m_bEnded = true;
	}
}
#else
CStandardInput::CStandardInput() :
	m_bEnded(false)
{
}

CStandardInput::~CStandardInput()
{
}

void CStandardInput::takeArrived()
{
	// A terminal that belongs to another process group would stop this
	// one for reading (the bench started in the background): not now.
	if (isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) != getpgrp())
		return;
	char buffer[ReadSize];
	for (int i = 0; i < MaxReadsPerFrame && !m_bEnded; ++i)
	{
		// Only what poll says is there: a read then never waits.
		pollfd input = { STDIN_FILENO, POLLIN, 0 };
		const int ready = poll(&input, 1, 0);
		if (ready < 0 && errno == EINTR)
			return;
		if (ready < 0 || (input.revents & (POLLNVAL | POLLERR)) != 0)
		{
			m_bEnded = true;
			break;
		}
		if ((input.revents & (POLLIN | POLLHUP)) == 0)
			return;
		const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof(buffer));
		if (read < 0 && (errno == EINTR || errno == EAGAIN))
			return;
		if (read <= 0)
		{
			m_bEnded = true;
			break;
		}
		m_cLines.add(buffer, static_cast<size_t>(read));
	}
	if (m_bEnded)
		m_cLines.finish();
}
#endif

bool CStandardInput::next(std::string& line)
{
	if (m_cLines.next(line))
		return true;
	if (m_bEnded)
		return false;
	takeArrived();
	return m_cLines.next(line);
}
