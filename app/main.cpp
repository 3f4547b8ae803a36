// Program entry: pick the window size, open the OpenGL window and run the
// bench until the window is closed.
#include <irrlicht.h>
#include <cstdio>

#include "COrbelixShaderTest.h"
#include "DataFolder.h"
#include "StandardStreams.h"
#include "StopSignals.h"
#include "WindowSize.h"

int main()
{
	// Before the engine opens anything (its X connection among them).
	keepStandardStreamsOpen();
	catchStopSignals();

	// The program's lines show as they are written, also in a pipe or a
	// file. Unbuffered rather than line-buffered: the Windows runtime takes
	// line buffering for full buffering.
	std::setvbuf(stdout, 0, _IONBF, 0);

	// The working folder's data/, named first; without one there is nothing to show.
	if (!useDataFolder(".", "orbelix_shadertest", stdout))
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

	{
		COrbelixShaderTest bench(device);
		while (bench.run())
		{
			// Between frames whatever a frame began is done (a texture
			// saved whole): a stop signal closes the window here.
			if (isStopRequested())
				device->closeDevice();
		}
		// The engine goes first: its shader materials still refer to the
		// callback that the bench's shader manager owns.
		device->drop();
	}
	return 0;
}
