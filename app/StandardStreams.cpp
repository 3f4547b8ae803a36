#include "StandardStreams.h"

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

void keepStandardStreamsOpen()
{
#ifndef _WIN32
	for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor)
	{
		// open() takes the lowest free number: the closed one.
		if (fcntl(descriptor, F_GETFD) == -1)
			open("/dev/null", O_RDWR);
	}
	std::signal(SIGPIPE, SIG_IGN);
#endif
}
