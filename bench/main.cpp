// Benchmark of the shadow test bench: see printBenchUsage for what it measures.
#include <cstdio>
#include <string>

#include "CBench.h"
#include "SBenchOptions.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>

using namespace orbelix::bench;

namespace
{
int runBench(const SBenchOptions& options)
{
	CBench bench(options);
	if (!bench.open())
		return 1;

	if (!options.screenshotPath.empty())
		bench.writeScreenshot();
	if (options.cases & EBC_MODES)
		bench.measureModes();
	if (options.cases & EBC_SPLIT)
	{
		bench.measureSplit();
		bench.measureViewSplits();
	}
	if (options.cases & EBC_ALLOCS)
		bench.measureAllocations();
	if (options.cases & EBC_NODES)
		bench.measureNodeCounts();
	if (options.cases & EBC_RELOAD)
		bench.measureReloads();
	if (options.cases & EBC_MEMORY)
		bench.measureMemory();
	if (options.cases & EBC_VIEWER)
		bench.measureViewer();
	if (options.cases & EBC_PACING)
		bench.measurePacing();
	if (options.cases & EBC_SHADERS)
		bench.measureShaderReload();
	if (options.cases & EBC_QUALITY)
		bench.measureQuality();

	// The peer needs a device with a stencil buffer: the application opens
	// again on one.
	bench.closeApplication();
	if (options.cases & EBC_PEER)
		bench.measurePeer();
	if (!options.plotPath.empty())
		bench.writeModePlot();
	bench.printGoals();
	bench.printLoadAverage();
	return 0;
}
}

int main(int argc, char** argv)
{
	SBenchOptions options;
	std::string error;
	if (!parseBenchOptions(argc, argv, options, error))
	{
		std::fprintf(stderr, "orbelix_bench: %s\n", error.c_str());
		printBenchUsage(stderr);
		return 2;
	}
	if (options.help)
	{
		printBenchUsage(stdout);
		return 0;
	}

	// An X server started without -noreset resets when its last client
	// leaves and refuses connections meanwhile, so the peer's device, opened
	// after the application's has closed, could find no display. One
	// connection held for the whole run keeps the server as it is.
	Display* display = XOpenDisplay(0);
	const int result = runBench(options);
	if (display)
		XCloseDisplay(display);
	return result;
}


