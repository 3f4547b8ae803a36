/*
 * Turns the benchmark's command line into an SBenchOptions and prints the usage text. The parse
 * starts from the defaults, then takes the arguments from left to right and hands each value to a
 * small parser that writes its result only if the whole text is valid. Settings that depend on
 * several options (goals, a baseline, large maps, the limit on rounds) are settled after the loop,
 * so the order of those options does not matter. The first bad argument ends the parse with an
 * error text.
 */
#include "SBenchOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace orbelix
{
namespace bench
{

using shaders::COrbelixShaders;
using shaders::EShadowQuality;

namespace
{
const unsigned DefaultFrames = 24;
const unsigned DefaultWarmupFrames = 3;
// The measured frames are shared out over the rounds: with the defaults, 24 frames in 4 rounds
// come to 6 a round.
const unsigned DefaultRounds = 4;
const unsigned DefaultCycles = 10;
const unsigned MaxRounds = 100;
const double DefaultPacingSeconds = 10.0;
// Bounds more than the frames: warm-up frames, cycles, shader rebuilds and the numbers of saved
// views are checked against it too.
const unsigned MaxFrames = 100000;
const double MaxPacingSeconds = 3600.0;
const unsigned DefaultShaderRebuilds = 400;

// The sides 512, 1024, 2048 and 4096. The usage text spells them out by hand, so a change here
// needs one there.
const EShadowQuality DefaultQualities[] = {
	shaders::ESQ_POOR, shaders::ESQ_LOW, shaders::ESQ_LOMID, shaders::ESQ_HIMID
};
// 16384 maps take about ten seconds a frame here and about 10 GiB: only on request.
const EShadowQuality LargeQualities[] = { shaders::ESQ_HIGH, shaders::ESQ_TOP };
//! The goal lines need the default quality and its neighbours (whether the
//! frame time grows linearly with the map pixels).
const EShadowQuality GoalQualities[] = { shaders::ESQ_LOW, shaders::ESQ_LOMID, shaders::ESQ_HIMID };
const EShadowQuality DefaultPeerQuality = shaders::ESQ_LOMID;

struct SCaseName
{
	const char* name;
	unsigned bit;
};

// The bits of all names in a list are combined, so "none" adds nothing: alone it gives an empty
// set, and "none,peer" means the same as "peer".
const SCaseName CaseNames[] = {
	{ "modes", EBC_MODES }, { "peer", EBC_PEER }, { "split", EBC_SPLIT }, { "allocs", EBC_ALLOCS },
	{ "nodes", EBC_NODES }, { "reload", EBC_RELOAD }, { "memory", EBC_MEMORY }, { "pacing", EBC_PACING },
	{ "viewer", EBC_VIEWER }, { "shaders", EBC_SHADERS }, { "quality", EBC_QUALITY },
	{ "errorview", EBC_ERROR_VIEW }, { "all", EBC_ALL },
	{ "goals", EBC_GOALS }, { "none", 0 }
};

// stat follows symbolic links, so a link to a folder counts as one. A path that cannot be examined
// gives false, like one that does not exist.
bool isDirectory(const std::string& path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

//! A whole decimal number from min to max, nothing else.
bool parseUnsigned(const char* text, unsigned min, unsigned max, unsigned& value)
{
	// strtoul takes a sign itself and would turn "-1" into a huge number instead of failing, so a
	// leading sign is refused before it runs.
	if (!text || !*text || *text == '-' || *text == '+')
		return false;
	// strtoul sets errno on overflow but never clears it; an error left by an earlier call would
	// make a good number look bad.
	errno = 0;
	char* end = 0;
	const unsigned long parsed = std::strtoul(text, &end, 10);
	// end points at the first character not used: for "12x" that is the x, and the text is
	// refused. The range is checked on the unsigned long, before the cast below could cut off high
	// bits.
	if (errno || *end || parsed < min || parsed > max)
		return false;
	value = (unsigned)parsed;
	return true;
}

// Seconds above 0 and up to MaxPacingSeconds. Fractions and exponents pass: "2.5", or "1e2" for
// 100.
bool parseSeconds(const char* text, double& value)
{
	if (!text || !*text)
		return false;
	errno = 0;
	char* end = 0;
	const double parsed = std::strtod(text, &end);
	// strtod also reads "inf" and "nan" as numbers. A nan passes both comparisons, since each is
	// false for it, so isfinite has to catch it.
	if (errno || *end || !std::isfinite(parsed) || parsed <= 0.0 || parsed > MaxPacingSeconds)
		return false;
	value = parsed;
	return true;
}

//! A map side in pixels (512 to 16384) to its quality.
bool parseQuality(const std::string& text, EShadowQuality& quality)
{
	unsigned side = 0;
	// Only a coarse bound; the loop below decides. "1000" passes here but matches no map side, so
	// it is refused.
	if (!parseUnsigned(text.c_str(), 1, 1u << 20, side))
		return false;
	// Counts up from ESQ_TOP to ESQ_POOR, so it relies on the best quality having the lowest value
	// and on no gaps between them.
	for (int q = shaders::ESQ_TOP; q <= shaders::ESQ_POOR; ++q)
	{
		if (COrbelixShaders::getShadowMapSize((EShadowQuality)q) == side)
		{
			quality = (EShadowQuality)q;
			return true;
		}
	}
	return false;
}

// Keeps empty parts and returns at least one part: "a,,b" gives "a", "" and "b". The list parsers
// below refuse an empty part, so a stray comma is an error and not silently skipped.
std::vector<std::string> splitList(const std::string& text)
{
	std::vector<std::string> parts;
	std::size_t start = 0;
	for (;;)
	{
		const std::size_t comma = text.find(',', start);
		parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
		if (comma == std::string::npos)
			return parts;
		// May equal the text's length after a trailing comma; substr allows that and gives an
		// empty last part.
		start = comma + 1;
	}
}

bool parseQualities(const std::string& text, std::vector<EShadowQuality>& qualities)
{
	// Collected apart, so a bad entry leaves the caller's list as it was. Order and duplicates are
	// kept as typed.
	std::vector<EShadowQuality> parsed;
	for (const std::string& part : splitList(text))
	{
		EShadowQuality quality;
		if (!parseQuality(part, quality))
			return false;
		parsed.push_back(quality);
	}
	qualities = parsed;
	return true;
}

//! "all", "start" and view numbers, comma-separated.
bool parseViews(const std::string& text, SBenchOptions& options)
{
	// The list replaces the default views instead of adding to them: "2" alone turns the start
	// view off, "start,2" keeps it, and "all" switches on both the start view and the saved ones.
	// Whether a scene has a view of that number is not checked here.
	bool start = false;
	bool all = false;
	std::vector<unsigned> numbers;
	for (const std::string& part : splitList(text))
	{
		unsigned number = 0;
		if (part == "all")
			start = all = true;
		else if (part == "start")
			start = true;
		else if (parseUnsigned(part.c_str(), 1, MaxFrames, number))
			numbers.push_back(number);
		else
			return false;
	}
	options.startView = start;
	options.allSavedViews = all;
	options.savedViews = numbers;
	return true;
}

bool parseCases(const std::string& text, unsigned& cases)
{
	unsigned parsed = 0;
	for (const std::string& part : splitList(text))
	{
		bool known = false;
		for (const SCaseName& name : CaseNames)
		{
			if (part == name.name)
			{
				parsed |= name.bit;
				known = true;
			}
		}
		if (!known)
			return false;
	}
	cases = parsed;
	return true;
}

// Also empties the paths, the view numbers and the comparison's options, so nothing of an earlier
// parse into the same object remains.
void setDefaults(SBenchOptions& options)
{
	options.frames = DefaultFrames;
	options.warmupFrames = DefaultWarmupFrames;
	options.qualities.assign(DefaultQualities, DefaultQualities + sizeof(DefaultQualities) / sizeof(DefaultQualities[0]));
	options.rounds = DefaultRounds;
	options.peerQuality = DefaultPeerQuality;
	options.cycles = DefaultCycles;
	options.pacingSeconds = DefaultPacingSeconds;
	options.shaderRebuilds = DefaultShaderRebuilds;
	options.cases = EBC_ALL;
	options.screenshotPath.clear();
	options.plotPath.clear();
	options.plotDir.clear();
	options.startView = true;
	options.allSavedViews = true;
	options.savedViews.clear();
	// The working folder, never the build's source folder: a folder without
	// data/ is refused when the run starts.
	options.rootDir = ".";
	options.compare = SCompareOptions();
	options.help = false;
	options.goals = false;
}
}

// On failure, options keeps what was read before the bad argument, so it is of use only when true
// is returned. An option given twice takes its last value. --help does not end the parse: the
// arguments after it are still checked.
bool parseBenchOptions(int argc, char** argv, SBenchOptions& options, std::string& error)
{
	setDefaults(options);
	bool large = false;
	bool qualitiesGiven = false;
	bool casesGiven = false;
	bool roundsGiven = false;
	for (int i = 1; i < argc; ++i)
	{
		const std::string option(argv[i]);
		// Null when the option is the last argument. The number parsers refuse null themselves;
		// the other branches here test for it first, since a std::string must not be made from a
		// null pointer.
		const char* value = i + 1 < argc ? argv[i + 1] : 0;
		bool valid = true;
		bool takesValue = true;
		if (option == "--help" || option == "-h")
		{
			options.help = true;
			takesValue = false;
		}
		else if (option == "--large")
		{
			large = true;
			takesValue = false;
		}
		else if (option == "--goals")
		{
			options.goals = true;
			takesValue = false;
		}
		else if (option == "--frames")
			valid = parseUnsigned(value, 1, MaxFrames, options.frames);
		else if (option == "--warmup")
			valid = parseUnsigned(value, 0, MaxFrames, options.warmupFrames);
		else if (option == "--qualities")
		{
			valid = value && parseQualities(value, options.qualities);
			qualitiesGiven = true;
		}
		else if (option == "--rounds")
		{
			valid = parseUnsigned(value, 1, MaxRounds, options.rounds);
			roundsGiven = true;
		}
		else if (option == "--peer-quality")
			valid = value && parseQuality(value, options.peerQuality);
		else if (option == "--cycles")
			valid = parseUnsigned(value, 1, MaxFrames, options.cycles);
		else if (option == "--pacing-seconds")
			valid = parseSeconds(value, options.pacingSeconds);
		else if (option == "--shader-rebuilds")
			valid = parseUnsigned(value, 1, MaxFrames, options.shaderRebuilds);
		else if (option == "--cases")
		{
			valid = value && parseCases(value, options.cases);
			casesGiven = true;
		}
		else if (option == "--screenshot")
		{
			// An empty path is refused as well as a missing one, and the assignment waits for the
			// result because value may be null.
			valid = value && *value;
			if (valid)
				options.screenshotPath = value;
		}
		else if (option == "--plot")
		{
			valid = value && *value;
			if (valid)
				options.plotPath = value;
		}
		else if (option == "--plots")
		{
			valid = value && *value;
			if (valid)
				options.plotDir = value;
		}
		else if (option == "--views")
			valid = value && parseViews(value, options);
		else if (option == "--root")
		{
			valid = value && isDirectory(value);
			if (valid)
				options.rootDir = value;
		}
		else if (parseCompareOption(option, value, options.compare, valid, takesValue))
		{
		}
		else
		{
			// Neither the chain above nor parseCompareOption took the argument. A bare word
			// without dashes ends up here too.
			error = "unknown option " + option;
			return false;
		}

		if (!valid)
		{
			error = "bad or missing value for " + option;
			return false;
		}
		// Steps over the value just used: in "--frames 10 --large" the next turn starts at
		// --large, not at 10.
		if (takesValue)
			++i;
	}

	if (options.goals)
	{
		// --goals fills in only what was not given: "--goals --cases peer" runs peer alone, still
		// at the goal qualities.
		if (!casesGiven)
			options.cases = EBC_GOALS;
		if (!qualitiesGiven)
			options.qualities.assign(GoalQualities, GoalQualities + sizeof(GoalQualities) / sizeof(GoalQualities[0]));
	}
	// Comes after the goals, so with both a baseline and --goals, and no --qualities, the
	// comparison's list wins.
	if (!options.compare.baseline.empty() && !qualitiesGiven)
		options.qualities = defaultCompareQualities();
	// Asks whether the option was given, not whether the value differs from the default: an
	// explicit "--rounds 4" stays 4 in a comparison.
	if (!options.compare.baseline.empty() && !roundsGiven)
		options.rounds = DefaultCompareRounds;
	// Added once the list is final, so "--large --qualities 512" and the reverse order both give
	// 512, 8192 and 16384.
	if (large)
		options.qualities.insert(options.qualities.end(), LargeQualities,
				LargeQualities + sizeof(LargeQualities) / sizeof(LargeQualities[0]));
	// Last, because the comparison may have changed the rounds just above. No round is left
	// without a frame: "--frames 2" with the default four rounds gives two. As frames is at least
	// 1, so are the rounds.
	if (options.rounds > options.frames)
		options.rounds = options.frames;
	return true;
}

void printBenchUsage(std::FILE* out)
{
	// The arguments after the text must follow the order and types of its placeholders: the goal
	// cases as a string, four unsigned counts, the pacing seconds as a double, then the rebuilds.
	// A literal percent sign in the text would have to be doubled.
	std::fprintf(out,
		"Usage: orbelix_bench [options]\n"
		"Measures the shadow test bench on the default scene at 1024x768 and prints tables,\n"
		"then one line \"goal NAME VALUE\" per goal figure. Run it under X (for example\n"
		"Xvfb) with the folder holding data/ as working directory or given with --root.\n"
		"\n"
		"  --goals               only what the goal lines need: the cases %s\n"
		"                        at the qualities 1024,2048,4096 (--cases and --qualities\n"
		"                        still choose); leaves out split, allocs, reload, pacing, shaders\n"
		"  --frames N            measured frames per case (default %u)\n"
		"  --warmup N            frames drawn before each case and round (default %u)\n"
		"  --rounds N            rounds alternating the compared cases, each with its share\n"
		"                        of the frames; times are medians over all rounds (default %u)\n"
		"  --qualities LIST      map sides of the mode table, e.g. 512,2048 (default 512,1024,2048,4096)\n"
		"  --large               add 8192 and 16384 to the mode table (about 10 GiB and\n"
		"                        several minutes more)\n"
		"  --peer-quality SIDE   map side of the comparison with the stencil peer (default 2048)\n"
		"  --cycles N            quality cycles 2048 -> 4096 -> 512 of the memory case (default %u)\n"
		"  --pacing-seconds S    length of the pacing measurement (default %.0f)\n"
		"  --shader-rebuilds N   rebuilds of every shader program in the shaders case (default %u)\n"
		"  --cases LIST          any of modes,peer,split,allocs,nodes,reload,memory,pacing,viewer,\n"
		"                        shaders, quality, errorview;\n"
		"                        all, goals or none (default all)\n"
		"  --screenshot PATH     write one back-buffer frame of the default scene in\n"
		"                        mode Transparent Color as PNG (with --cases none: only that)\n"
		"  --plot FILE           write the mode table as an SVG plot: frame CPU time against\n"
		"                        map side per mode, the limits dashed, the stencil volumes'\n"
		"                        cost as a band over mode Off (needs the cases modes, peer)\n"
		"  --plots DIR           write the plots of the cases run as SVG into DIR (quality:\n"
		"                        shadow_quality.svg)\n"
		"  --views LIST          the views of each scene that the quality case, the cost\n"
		"                        split per view and --compare take: all (the start view and\n"
		"                        every saved one, the default), start, or saved views by\n"
		"                        number, e.g. start,2; saved view N of a scene is scene@N\n"
		"  --root DIR            the folder holding data/ (default: the working directory);\n"
		"                        the first line names it, with a hash of each shader file\n"
		"\n"
		"Limits (mode table): what each pass must cost at the fill rates measured on this\n"
		"machine in the same run, by probes of their own apart from the draw path (whole and\n"
		"scissored clears, depth-only and packed fills of a target of the map side, lit screen\n"
		"passes with k texture lookups):\n"
		"  each shadow map              the cheaper of a whole and a scissored clear of what its\n"
		"                               casters mark, and a packed fill of the samples they\n"
		"                               write (counted in the program's own pass)\n"
		"  main view                    the user's scene programs (data/shaders, the main draw's\n"
		"                               defines, rebuilt as the files change) once on each\n"
		"                               covered pixel: drawn on the frame after its main draw\n"
		"                               with the depth test on equal\n"
		"  light views not on screen 0; events, begin scene, panel, swap, caption: none\n"
		"\"CPU / limit\" is the frame with each step timed alone (GPU finished before and after)\n"
		"over the sum of its passes' limits. A side whose maps cannot be made shows n/a.\n"
		"The peer: the engine's stencil shadow volumes on the same meshes, in the same window,\n"
		"scene, camera and light, both frames without panel and light views, rounds\n"
		"alternating; the shadows' own cost is (mode - Off) / (volumes - no volumes).\n"
		"Wall time and the CPU time of all threads (the rasteriser's included) side by side.\n",
		"modes,peer,nodes,memory,viewer", DefaultFrames, DefaultWarmupFrames, DefaultRounds, DefaultCycles,
		DefaultPacingSeconds, DefaultShaderRebuilds);
	printCompareUsage(out);
}

// The map side as text, "2048" for ESQ_LOMID: the same number parseQuality turns back into the
// quality.
std::string qualityLabel(EShadowQuality quality)
{
	return std::to_string(COrbelixShaders::getShadowMapSize(quality));
}

} // end namespace bench
} // end namespace orbelix
