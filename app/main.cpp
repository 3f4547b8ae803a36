// Program entry: read the options, pick the window size, open the OpenGL
// window and run the bench until the window is closed or a command quits,
// with the commands of --exec first and then those of standard input.
#include <irrlicht.h>
#include <cstdio>

#include "COrbelixShaderTest.h"
#include "CStandardInput.h"
#include "ProgramOptions.h"
#include "DataFolder.h"
#include "StandardStreams.h"
#include "StopSignals.h"
#include "WindowSize.h"

namespace
{
const size_t MaxQueuedCommands = 64;
}

int main(int argc, char** argv)
{
	// Before the engine opens anything (its X connection among them).
	keepStandardStreamsOpen();
	catchStopSignals();

	SProgramOptions options;
	std::string optionError;
	if (!parseProgramOptions(argc, argv, options, optionError))
	{
		std::fprintf(stderr, "%s\n%s", optionError.c_str(), ProgramUsage);
		return 2;
	}
	if (options.help)
	{
		std::printf("%s", ProgramUsage);
		return 0;
	}

	// The program's lines show as they are written, also in a pipe or a
	// file. Unbuffered rather than line-buffered: the Windows runtime takes
	// line buffering for full buffering.
	std::setvbuf(stdout, 0, _IONBF, 0);

	// The working folder's data/ (or --root's), named first; without one
	// there is nothing to show.
	if (!useDataFolder(options.root, "orbelix_shadertest", stdout))
		return 1;

	irr::core::dimension2du size(1024, 768);
	irr::IrrlichtDevice* probe = irr::createDevice(irr::video::EDT_NULL,
			irr::core::dimension2du(640, 480), 32, false, true, false, 0);
	if (probe)
	{
		size = chooseWindowSize(probe->getVideoModeList());
		probe->drop();
	}

	irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_OPENGL, size, 32, false, false, false, 0);
	if (!device)
	{
		std::fprintf(stderr, "Could not create the OpenGL device.\n");
		return 1;
	}

	bool commandFailed = false;
	{
		COrbelixShaderTest bench(device);
		for (const std::string& command : options.commands)
			bench.queueCommand(command);
		CStandardInput input;
		while (bench.run())
		{
			// Between frames whatever a frame began is done (a texture
			// saved whole): a stop signal closes the window here.
			if (isStopRequested())
				device->closeDevice();
			// Lines are taken as the queue empties: while a command waits
			// for its frames, a flood of input waits in the pipe.
			std::string line;
			while (bench.getQueuedCommandCount() < MaxQueuedCommands && input.next(line))
				bench.queueCommand(line);
		}
		commandFailed = bench.hasFailedCommand();
		// The engine goes first: its shader materials still refer to the
		// callback that the bench's shader manager owns.
		device->drop();
	}
	// A script whose command failed has not made what it was for.
	return commandFailed ? 1 : 0;
}
