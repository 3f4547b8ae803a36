// Benchmark of the shadow test bench: see printBenchUsage for what it measures.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "CBench.h"
#include "CBenchCompare.h"
#include "DataFolder.h"
#include "OutputFiles.h"
#include "SBenchOptions.h"
#include "StandardStreams.h"
#include "TemporaryFolders.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>

using namespace orbelix::bench;

namespace
{
//! A run that cannot be done as asked.
const int CannotRun = 2;
const char* const CompareFolderPrefix = "orbelix-compare-";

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
	if (options.cases & EBC_ERROR_VIEW)
		bench.measureErrorView();

	// The peer needs a device with a stencil buffer: the application opens
	// again on one.
	bench.closeApplication();
	if (options.cases & EBC_PEER)
		bench.measurePeer();
	if (!options.plotPath.empty())
		bench.writeModePlot();
	bench.printGoals();
	bench.printLoadAverage();
	return anyOutputFailed() ? 1 : 0;
}

//! Output paths name places in the folder the run was started in, the
//! difference images' default a new folder there.
void resolveOutputs(SBenchOptions& options)
{
	std::error_code error;
	std::string* const Paths[] = { &options.screenshotPath, &options.plotPath, &options.plotDir, &options.compare.outDir };
	if (!options.compare.baseline.empty() && options.compare.outDir.empty())
	{
		const std::time_t now = std::time(0);
		char stamp[32];
		std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", std::localtime(&now));
		options.compare.outDir = std::string(CompareFolderPrefix) + stamp;
	}
	for (std::string* path : Paths)
	{
		if (!path->empty())
			*path = std::filesystem::absolute(*path, error).string();
	}
}

//! Every output can be written, checked before anything is measured.
bool checkOutputs(const SBenchOptions& options)
{
	std::string error;
	const bool writable = (options.screenshotPath.empty() || checkOutputFile(options.screenshotPath, error))
			&& (options.plotPath.empty() || checkOutputFile(options.plotPath, error))
			&& (options.plotDir.empty() || checkOutputFolder(options.plotDir, false, error));
	if (!writable)
		std::fprintf(stderr, "orbelix_bench: cannot write %s\n", error.c_str());
	return writable;
}
}

int main(int argc, char** argv)
{
	// Before anything opens a file or the X connection.
	keepStandardStreamsOpen();
	removeTemporaryFoldersOnStop();

	SBenchOptions options;
	std::string error;
	if (!parseBenchOptions(argc, argv, options, error))
	{
		std::fprintf(stderr, "orbelix_bench: %s\n", error.c_str());
		printBenchUsage(stderr);
		return CannotRun;
	}
	if (options.help)
	{
		printBenchUsage(stdout);
		return 0;
	}
	resolveOutputs(options);
	if (!useDataFolder(options.rootDir, "orbelix_bench", stdout) || !checkOutputs(options))
		return CannotRun;
	options.rootDir = ".";

	// An X server started without -noreset resets when its last client
	// leaves and refuses connections meanwhile, so the peer's device, opened
	// after the application's has closed, could find no display. One
	// connection held for the whole run keeps the server as it is.
	Display* display = XOpenDisplay(0);
	int result = 0;
	if (!options.compare.baseline.empty())
	{
		CBenchCompare comparison(options);
		result = comparison.run();
	}
	else
		result = runBench(options);
	if (display)
		XCloseDisplay(display);
	return result;
}
