// Benchmark of the shadow test bench: see printBenchUsage for what it measures.
#include <cstdio>
#include <string>

#include "CBench.h"
#include "SBenchOptions.h"

using namespace orbelix::bench;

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

	CBench bench(options);
	if (!bench.open())
		return 1;

	if (!options.screenshotPath.empty())
		bench.writeScreenshot();
	if (options.cases & EBC_MODES)
		bench.measureModes();
	if (options.cases & EBC_SPLIT)
		bench.measureSplit();
	if (options.cases & EBC_ALLOCS)
		bench.measureAllocations();
	if (options.cases & EBC_NODES)
		bench.measureNodeCounts();
	if (options.cases & EBC_RELOAD)
		bench.measureReloads();
	if (options.cases & EBC_MEMORY)
		bench.measureQualitySwitching();
	if (options.cases & EBC_PACING)
		bench.measurePacing();

	// The peer needs its own device, so the application closes first; the
	// mode table waits for the peer's figure.
	bench.closeApplication();
	if (options.cases & EBC_PEER)
		bench.measurePeer();
	bench.printModeTable();
	bench.printLoadAverage();
	return 0;
}
