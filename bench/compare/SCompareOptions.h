// What a comparison of the working shader files with a baseline measures,
// from the benchmark's command line (--compare and the options beside it).
#ifndef ORBELIX_BENCH_S_COMPARE_OPTIONS_H
#define ORBELIX_BENCH_S_COMPARE_OPTIONS_H

#include <cstdio>
#include <string>
#include <vector>

#include "COrbelixShaders.h"

namespace orbelix
{
namespace bench
{

struct SCompareOptions
{
	//! A folder of shader files or a git revision; empty: no comparison.
	std::string baseline;
	//! Scene names without ".xml" (the contact fixture: "contact_walls"); empty: all.
	std::vector<std::string> scenes;
	std::vector<shaders::EShadowMode> modes;
	//! Where the difference images go; empty: a new folder in the working folder.
	std::string outDir;
	//! Exit 3 when a quality figure got worse.
	bool failOnWorse;

	SCompareOptions();
};

//! Whether option is one of the comparison's; if so valid says whether its
//! value was and takesValue whether it took the next argument.
bool parseCompareOption(const std::string& option, const char* value, SCompareOptions& options, bool& valid,
		bool& takesValue);

//! Rounds of a comparison unless --rounds says otherwise: its costs are
//! weighed against the spread between them.
const unsigned DefaultCompareRounds = 6;

//! The map sides compared unless --qualities names others.
std::vector<shaders::EShadowQuality> defaultCompareQualities();

void printCompareUsage(std::FILE* out);

} // end namespace bench
} // end namespace orbelix

#endif
