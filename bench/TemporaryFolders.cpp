/*
 * Keeps a fixed table of folder paths that a signal handler can walk and delete without
 * allocating. Table changes happen only with the stop signals blocked, so the handler finds no
 * half-written entry. A folder made here is registered at once, or removed again if the table is
 * full.
 */
#include "TemporaryFolders.h"

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orbelix
{
namespace bench
{

namespace
{
const int MaxFolders = 8;
//! Staged folders are a few levels deep; deeper ones are left alone.
const int MaxDepth = 8;
const int StopSignals[] = { SIGINT, SIGTERM, SIGHUP };

// Filled only with the stop signals blocked, read by their handler.
char RegisteredPaths[MaxFolders][PATH_MAX];
// A path counts only while its flag is set; clearing the flag frees the slot and leaves the old
// text.
volatile std::sig_atomic_t Registered[MaxFolders];

//! The stop signals held off while the table changes.
class CStopSignalsBlocked
{
public:
	CStopSignalsBlocked()
	{
		sigset_t signals;
		sigemptyset(&signals);
		for (int signalNumber : StopSignals)
			sigaddset(&signals, signalNumber);
		// The earlier mask is kept and put back, so signals the caller had already blocked stay
		// blocked.
		sigprocmask(SIG_BLOCK, &signals, &m_cPrevious);
	}
	~CStopSignalsBlocked() { sigprocmask(SIG_SETMASK, &m_cPrevious, 0); }

private:
	sigset_t m_cPrevious;
};

// Follows the record layout that getdents64 fills in: length leads to the next record, and name
// runs on past the struct to its null.
struct SDirectoryEntry
{
	unsigned long long inode;
	long long offset;
	unsigned short length;
	unsigned char type;
	char name[1];
};

// Async-signal-safe: system calls only, no allocation. Links are removed,
// never followed.
void removeContents(int folder, int depth)
{
	char buffer[4096];
	for (;;)
	{
		const long bytes = syscall(SYS_getdents64, folder, buffer, sizeof(buffer));
		if (bytes <= 0)
			return;
		for (long at = 0; at < bytes;)
		{
			const SDirectoryEntry* entry = reinterpret_cast<const SDirectoryEntry*>(buffer + at);
			at += entry->length;
			const char* name = entry->name;
			if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
				continue;
			bool isFolder = entry->type == DT_DIR;
			// Some file systems report no type, so the entry itself is asked.
			if (entry->type == DT_UNKNOWN)
			{
				struct stat info;
				isFolder = fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
			}
			if (!isFolder)
			{
				unlinkat(folder, name, 0);
				continue;
			}
			if (depth >= MaxDepth)
				continue;
			const int inner = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
			if (inner < 0)
				continue;
			// Each level holds a descriptor and a 4 KiB buffer, which MaxDepth bounds.
			removeContents(inner, depth + 1);
			close(inner);
			unlinkat(folder, name, AT_REMOVEDIR);
		}
	}
}

void removeTree(const char* path)
{
	const int folder = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
	if (folder < 0)
		return;
	// Entries removed while reading are not read again: read until empty.
	removeContents(folder, 0);
	lseek(folder, 0, SEEK_SET);
	removeContents(folder, 0);
	close(folder);
	rmdir(path);
}

void removeAndStop(int signalNumber)
{
	for (int i = 0; i < MaxFolders; ++i)
	{
		if (Registered[i])
			removeTree(RegisteredPaths[i]);
	}
	// The raised signal is still masked here, so it waits and ends the process by its default
	// action once the handler returns.
	signal(signalNumber, SIG_DFL);
	raise(signalNumber);
}

int findFolder(const std::string& path)
{
	for (int i = 0; i < MaxFolders; ++i)
	{
		if (Registered[i] && path == RegisteredPaths[i])
			return i;
	}
	return -1;
}
}

void removeTemporaryFoldersOnStop()
{
	struct sigaction action = {};
	action.sa_handler = removeAndStop;
	sigemptyset(&action.sa_mask);
	// A second stop signal cannot interrupt the removal halfway.
	for (int signalNumber : StopSignals)
		sigaddset(&action.sa_mask, signalNumber);
	for (int signalNumber : StopSignals)
		sigaction(signalNumber, &action, 0);
}

std::string makeTemporaryFolder(const char* prefix)
{
	const char* system = std::getenv("TMPDIR");
	// mkdtemp overwrites the six X in place, so pattern then holds the real path.
	std::string pattern = std::string(system && *system ? system : "/tmp") + "/" + prefix + "XXXXXX";
	if (pattern.size() >= PATH_MAX || !mkdtemp(&pattern[0]))
		return std::string();
	if (!registerTemporaryFolder(pattern))
	{
		rmdir(pattern.c_str());
		return std::string();
	}
	return pattern;
}

bool registerTemporaryFolder(const std::string& path)
{
	if (path.size() >= PATH_MAX)
		return false;
	const CStopSignalsBlocked blocked;
	for (int i = 0; i < MaxFolders; ++i)
	{
		if (!Registered[i])
		{
			std::memcpy(RegisteredPaths[i], path.c_str(), path.size() + 1);
			Registered[i] = 1;
			return true;
		}
	}
	return false;
}

void removeTemporaryFolder(const std::string& path)
{
	const CStopSignalsBlocked blocked;
	removeTree(path.c_str());
	// An unregistered path is deleted as well; it just has no slot to free.
	const int index = findFolder(path);
	if (index >= 0)
		Registered[index] = 0;
}

void forgetTemporaryFolder(const std::string& path)
{
	const CStopSignalsBlocked blocked;
	const int index = findFolder(path);
	if (index >= 0)
		Registered[index] = 0;
}

} // end namespace bench
} // end namespace orbelix
