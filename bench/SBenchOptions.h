// What one run of the benchmark measures, from its command line.
#ifndef ORBELIX_BENCH_S_BENCH_OPTIONS_H
#define ORBELIX_BENCH_S_BENCH_OPTIONS_H

#include <cstdio>
#include <string>
#include <vector>

#include "COrbelixShaders.h"
#include "SCompareOptions.h"

namespace orbelix
{
namespace bench
{

//! The parts of a run, selectable with --cases.
enum EBenchCase
{
	EBC_MODES = 1 << 0,  //!< frame time per shadow mode and quality against its limit, peak memory
	EBC_PEER = 1 << 1,   //!< against the engine's stencil shadow volumes, rounds alternating
	EBC_SPLIT = 1 << 2,  //!< cost of each step of a frame
	EBC_ALLOCS = 1 << 3, //!< heap allocations per frame
	EBC_NODES = 1 << 4,  //!< frame time against the number of registered nodes
	EBC_RELOAD = 1 << 5, //!< reload time of each shipped scene
	EBC_MEMORY = 1 << 6, //!< memory after High then Poor, and over quality cycles
	EBC_PACING = 1 << 7, //!< mean rate with pacing on
	EBC_VIEWER = 1 << 8, //!< the GUI step with the large viewer open and closed
	EBC_SHADERS = 1 << 9, //!< frames with the shader files watched and not, and repeated rebuilds
	EBC_QUALITY = 1 << 10, //!< shadow quality figures against ray-traced shadows, per scene, mode and side
	EBC_ERROR_VIEW = 1 << 11, //!< F4's time from the key to the tinted view
	EBC_ALL = (1 << 12) - 1,
	//! What the goal lines need.
	EBC_GOALS = EBC_MODES | EBC_PEER | EBC_NODES | EBC_MEMORY | EBC_VIEWER
};

struct SBenchOptions
{
	//! Measured frames per case, after the warm-up frames.
	unsigned frames;
	unsigned warmupFrames;
	//! Qualities of the mode table, in the order measured.
	std::vector<shaders::EShadowQuality> qualities;
	//! Rounds that alternate the compared cases; each takes its share of the frames.
	unsigned rounds;
	//! Quality of the comparison with the stencil peer.
	shaders::EShadowQuality peerQuality;
	//! Quality cycles LoMid -> HiMid -> Poor of the memory case.
	unsigned cycles;
	double pacingSeconds;
	//! Rebuilds of every shader program in the shaders case.
	unsigned shaderRebuilds;
	//! EBenchCase bits.
	unsigned cases;
	//! Where to write the mode-3 screenshot; empty for none.
	std::string screenshotPath;
	//! Where to write the mode table as an SVG plot; empty for none.
	std::string plotPath;
	//! The folder the plots go into as SVG files; empty for none.
	std::string plotDir;
	//! The views of each scene that the quality and per-view cost cases
	//! measure (--views): the start view, every saved view, and saved
	//! views by number.
	bool startView;
	bool allSavedViews;
	std::vector<unsigned> savedViews;
	//! The folder holding data/; the benchmark works there.
	std::string rootDir;
	//! --compare: the working shader files against a baseline, instead of the cases.
	SCompareOptions compare;
	bool help;
	//! Only the cases and qualities the goal lines need.
	bool goals;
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
