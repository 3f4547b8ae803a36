/*
 * Replaces a file as a whole: the data goes into a temporary file beside the target, which is
 * renamed over the target only once everything is written, synced and closed. The constructor
 * creates the temporary file, write() may then be called repeatedly, and commit() finishes. The
 * first failure is kept in m_sError and bars further writes and the commit, so the old target
 * stays as it was. Without a successful commit() the temporary file is removed, at the latest by
 * the destructor. Naming, writing and syncing go through a table of calls that useCalls() can
 * exchange.
 */
#include "CReplacingFile.h"

#include <chrono>
#include <cstring>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace
{
//! Names tried before giving up; each one that exists already is skipped.
const int MaxNameAttempts = 100;
const char NameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const int UniquePartLength = 6;
const char* const TemporarySuffix = ".tmp";

//! target + "." + six random letters or digits + ".tmp", beside the target
//! so the final rename stays on one file system.
std::string randomName(const std::string& target, int)
{
	// Seeded once, at the first call; the clock still varies the seed where random_device repeats
	// its values.
	static std::mt19937 random((unsigned)std::random_device()()
			^ (unsigned)std::chrono::steady_clock::now().time_since_epoch().count());
	// The array holds 62 characters and the closing zero, so sizeof is 63 and the highest index
	// picked is 61, the '9'.
	std::uniform_int_distribution<int> pick(0, (int)sizeof(NameCharacters) - 2);
	std::string name = target + ".";
	for (int i = 0; i < UniquePartLength; ++i)
		name += NameCharacters[pick(random)];
	return name + TemporarySuffix;
}

#ifdef _WIN32
long long systemWrite(ReplacingFileHandle handle, const char* data, std::size_t size)
{
	// WriteFile takes 32-bit counts.
	const std::size_t MaxChunk = 1u << 30;
	DWORD written = 0;
	// A larger request is written only in part; writeAll() comes back for the rest. Failure is -1,
	// as with POSIX write().
	if (!WriteFile((HANDLE)handle, data, (DWORD)(size < MaxChunk ? size : MaxChunk), &written, 0))
		return -1;
	return written;
}

bool systemSync(ReplacingFileHandle handle)
{
	return FlushFileBuffers((HANDLE)handle) != 0;
}
#else
long long systemWrite(ReplacingFileHandle descriptor, const char* data, std::size_t size)
{
	return ::write(descriptor, data, size);
}

bool systemSync(ReplacingFileHandle descriptor)
{
	return ::fsync(descriptor) == 0;
}
#endif

const SReplacingFileCalls SystemCalls = { randomName, systemWrite, systemSync };
const SReplacingFileCalls* CallsInUse = &SystemCalls;

#ifdef _WIN32
//! The system's text for the last error, without its closing full stop.
std::string lastErrorText()
{
	// Must run before another system call can overwrite the last error. If no text is found,
	// length is 0 and "system error" is returned.
	char text[256] = "";
	const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, 0,
			GetLastError(), 0, text, sizeof(text), 0);
	std::string reason(text, length);
	while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' || reason.back() == '.'))
		reason.pop_back();
	return reason.empty() ? "system error" : reason;
}
#endif
}

// Affects objects constructed afterwards; one that exists keeps the table it started with. Null
// brings the system's calls back.
void CReplacingFile::useCalls(const SReplacingFileCalls* calls)
{
	CallsInUse = calls ? calls : &SystemCalls;
}

const SReplacingFileCalls& CReplacingFile::getSystemCalls()
{
	return SystemCalls;
}

// A failure does not throw: isOpen() is then false and m_sError holds the reason.
CReplacingFile::CReplacingFile(const std::string& fileName) :
	m_sFileName(fileName),
	m_cCalls(*CallsInUse),
	m_bOpen(false),
#ifdef _WIN32
	m_pHandle(INVALID_HANDLE_VALUE)
#else
	m_iDescriptor(-1)
#endif
{
	m_bOpen = createTemporary();
}

CReplacingFile::~CReplacingFile()
{
	closeAndRemove();
}

bool CReplacingFile::isOpen() const
{
	return m_bOpen;
}

// Refusing after an error keeps a later successful write from hiding a gap in the data.
bool CReplacingFile::write(const void* data, std::size_t size)
{
	if (!m_bOpen || !m_sError.empty())
		return false;
	return writeAll(static_cast<const char*>(data), size);
}

bool CReplacingFile::commit()
{
	// The order is essential: the data must be synced and the file closed before the rename makes
	// it the target. A second commit() stops at m_bOpen and returns false.
	if (!m_bOpen || !m_sError.empty() || !syncAndClose() || !replaceTarget())
	{
		closeAndRemove();
		return false;
	}
	// The temporary name is gone after the rename; forgetting it keeps the destructor from
	// deleting a file that may since have taken that name.
	m_sTemporaryName.clear();
	return true;
}

void CReplacingFile::discard(const char* reason)
{
	if (m_sError.empty())
		fail(reason);
	closeAndRemove();
}

// Later failures are often consequences, so the first reason stays: if sync and close both fail,
// the sync's text is kept.
void CReplacingFile::fail(const std::string& reason)
{
	if (m_sError.empty())
		m_sError = reason;
}

#ifdef _WIN32

bool CReplacingFile::createTemporary()
{
	for (int attempt = 0; attempt < MaxNameAttempts; ++attempt)
	{
		const std::string name = m_cCalls.temporaryName(m_sFileName, attempt);
		// CREATE_NEW fails on any existing name, a link's included.
		HANDLE handle = CreateFileA(name.c_str(), GENERIC_WRITE, 0, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, 0);
		if (handle != INVALID_HANDLE_VALUE)
		{
			m_pHandle = handle;
			m_sTemporaryName = name;
			return true;
		}
		const DWORD error = GetLastError();
		// Only a name already taken is worth another try; an error such as a missing directory
		// would meet every name.
		if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
		{
			fail(lastErrorText());
			return false;
		}
	}
	fail("no unused temporary file name");
	return false;
}

bool CReplacingFile::writeAll(const char* data, std::size_t size)
{
	while (size > 0)
	{
		const long long written = m_cCalls.writeSome(m_pHandle, data, size);
		// Zero counts as failure, since the loop would otherwise never end.
		if (written <= 0)
		{
			fail(written < 0 ? lastErrorText() : "nothing written");
			return false;
		}
		data += written;
		size -= (std::size_t)written;
	}
	return true;
}

bool CReplacingFile::syncAndClose()
{
	const bool synced = m_cCalls.sync(m_pHandle);
	if (!synced)
		fail(lastErrorText());
	// Closed even after a failed sync, and marked closed below, so that closeAndRemove() does not
	// close the handle twice.
	const bool closed = CloseHandle((HANDLE)m_pHandle) != 0;
	if (!closed)
		fail(lastErrorText());
	m_pHandle = INVALID_HANDLE_VALUE;
	m_bOpen = false;
	return synced && closed;
}

bool CReplacingFile::replaceTarget()
{
	// Without MOVEFILE_REPLACE_EXISTING the move would fail whenever the target exists.
	if (MoveFileExA(m_sTemporaryName.c_str(), m_sFileName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
		return true;
	fail(lastErrorText());
	return false;
}

void CReplacingFile::closeAndRemove()
{
	// The file was opened without sharing, so it cannot be deleted until the handle is closed.
	if (m_bOpen)
		CloseHandle((HANDLE)m_pHandle);
	m_pHandle = INVALID_HANDLE_VALUE;
	m_bOpen = false;
	if (!m_sTemporaryName.empty())
		DeleteFileA(m_sTemporaryName.c_str());
	m_sTemporaryName.clear();
}

#else

bool CReplacingFile::createTemporary()
{
	// Past a file-size limit the system would end the process; ignored, the
	// write fails with EFBIG instead, like one on a full disk.
	std::signal(SIGXFSZ, SIG_IGN);
	for (int attempt = 0; attempt < MaxNameAttempts; ++attempt)
	{
		const std::string name = m_cCalls.temporaryName(m_sFileName, attempt);
		// O_EXCL: never an existing file; with O_NOFOLLOW never through a link.
		const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
		if (descriptor >= 0)
		{
			m_iDescriptor = descriptor;
			m_sTemporaryName = name;
			return true;
		}
		if (errno != EEXIST)
		{
			fail(std::strerror(errno));
			return false;
		}
	}
	fail("no unused temporary file name");
	return false;
}

bool CReplacingFile::writeAll(const char* data, std::size_t size)
{
	while (size > 0)
	{
		const long long written = m_cCalls.writeSome(m_iDescriptor, data, size);
		// An interrupted call wrote nothing, so the same bytes are tried again.
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0)
		{
			fail(written < 0 ? std::strerror(errno) : "nothing written");
			return false;
		}
		// Writes may be partial: if 4 of 10 bytes went out, the next round starts at the fifth
		// with 6 left.
		data += written;
		size -= (std::size_t)written;
	}
	return true;
}

bool CReplacingFile::syncAndClose()
{
	// A full disk or a failing device may show only here.
	const bool synced = m_cCalls.sync(m_iDescriptor);
	if (!synced)
		fail(std::strerror(errno));
	const bool closed = ::close(m_iDescriptor) == 0;
	if (!closed)
		fail(std::strerror(errno));
	m_iDescriptor = -1;
	m_bOpen = false;
	return synced && closed;
}

bool CReplacingFile::replaceTarget()
{
	// rename() swaps the name in one step, so a reader opening the target finds the old file or
	// the new one, never a half-written one.
	if (::rename(m_sTemporaryName.c_str(), m_sFileName.c_str()) == 0)
		return true;
	fail(std::strerror(errno));
	return false;
}

void CReplacingFile::closeAndRemove()
{
	if (m_bOpen)
		::close(m_iDescriptor);
	m_iDescriptor = -1;
	m_bOpen = false;
	// The name is empty after a commit or an earlier cleanup, which makes repeated calls harmless.
	if (!m_sTemporaryName.empty())
		::unlink(m_sTemporaryName.c_str());
	m_sTemporaryName.clear();
}

#endif
