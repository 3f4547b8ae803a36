// What one run of the benchmark measures, from its command line.
#ifndef ORBELIX_BENCH_S_BENCH_OPTIONS_H
#define ORBELIX_BENCH_S_BENCH_OPTIONS_H

#include <cstdio>
#include <string>
#include <vector>

#include "COrbelixShaders.h"

namespace orbelix
{
namespace bench
{

//! The parts of a run, selectable with --cases.
enum EBenchCase
{
	EBC_MODES = 1 << 0,  //!< frame time per shadow mode and quality, peak memory per quality
	EBC_PEER = 1 << 1,   //!< the engine's stencil shadow volumes
	EBC_SPLIT = 1 << 2,  //!< cost of each step of a frame
	EBC_ALLOCS = 1 << 3, //!< heap allocations per frame
	EBC_NODES = 1 << 4,  //!< frame time against the number of registered nodes
	EBC_RELOAD = 1 << 5, //!< reload time of each shipped scene
	EBC_MEMORY = 1 << 6, //!< memory after switching qualities back and forth
	EBC_PACING = 1 << 7, //!< mean rate with pacing on
	EBC_ALL = (1 << 8) - 1
};

struct SBenchOptions
{
	//! Measured frames per case, after the warm-up frames.
	unsigned frames;
	unsigned warmupFrames;
	//! Qualities of the mode table, in the order measured.
	std::vector<shaders::EShadowQuality> qualities;
	//! The better quality of the switching test; switched against ESQ_POOR.
	shaders::EShadowQuality switchQuality;
	unsigned switches;
	double pacingSeconds;
	//! EBenchCase bits.
	unsigned cases;
	//! Where to write the mode-3 screenshot; empty for none.
	std::string screenshotPath;
	//! The folder holding data/; the benchmark works there.
	std::string rootDir;
	bool help;
};

//! Fills options from the command line; false with a message in error for
//! anything it does not understand.
bool parseBenchOptions(int argc, char** argv, SBenchOptions& options, std::string& error);

void printBenchUsage(std::FILE* out);

//! "512" for ESQ_POOR and so on.
std::string qualityLabel(shaders::EShadowQuality quality);

} // end namespace bench
} // end namespace orbelix

#endif
