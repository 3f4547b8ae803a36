/*
 * Turns the comparison's command-line options into an SCompareOptions, one option per call, and
 * prints their help text. List values are split at commas, checked name by name and stored only
 * when the whole list is good, so a rejected value leaves the earlier setting in place. The
 * default modes come from the constructor, while the default map sides are handed out by a
 * function of their own, since SCompareOptions has no field for them.
 */
#include "SCompareOptions.h"

namespace orbelix
{
namespace bench
{

namespace
{
// The help text states these defaults in words (modes 1,3 and sides 512,2048), so a change here
// needs one there too.
const shaders::EShadowMode DefaultModes[] = { shaders::ESM_SOLID, shaders::ESM_TRANSPARENT_COLOR };
const shaders::EShadowQuality DefaultQualities[] = { shaders::ESQ_POOR, shaders::ESQ_LOMID };

// Keeps empty names, so the callers can reject them: "a,,b" gives "a", "" and "b", a trailing
// comma adds an empty last name, and an empty text gives one empty name rather than none.
std::vector<std::string> splitNames(const std::string& text)
{
	std::vector<std::string> names;
	std::size_t start = 0;
	for (;;)
	{
		const std::size_t comma = text.find(',', start);
		names.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
		if (comma == std::string::npos)
			return names;
		start = comma + 1;
	}
}

bool parseModes(const std::string& text, std::vector<shaders::EShadowMode>& modes)
{
	std::vector<shaders::EShadowMode> parsed;
	for (const std::string& name : splitNames(text))
	{
		// Exactly one digit from 1 to 3 is accepted, so "1,3" passes while "1, 3", "12" and an
		// empty list fail. The digit's value is used as the enum's value. Repeated modes are kept
		// as given.
		if (name.size() != 1 || name[0] < '1' || name[0] > '3')
			return false;
		parsed.push_back((shaders::EShadowMode)(name[0] - '0'));
	}
	modes = parsed;
	return true;
}

bool parseScenes(const std::string& text, std::vector<std::string>& scenes)
{
	std::vector<std::string> parsed;
	for (const std::string& name : splitNames(text))
	{
		// Names only: a scene is looked for in data/scenes and nowhere else.
		if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
			return false;
		// A trailing ".xml" is cut: "long_track.xml" has 14 characters and keeps the first 10. The
		// size must exceed 4, so that a bare ".xml" does not become an empty name.
		parsed.push_back(name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0
				? name.substr(0, name.size() - 4) : name);
	}
	scenes = parsed;
	return true;
}
}

SCompareOptions::SCompareOptions() :
	modes(DefaultModes, DefaultModes + sizeof(DefaultModes) / sizeof(DefaultModes[0])),
	failOnWorse(false)
{
}

// The return value has to be looked at first: for an option that is not the comparison's, valid is
// left untouched and takesValue is already true. A known option with a bad value still returns
// true, with valid false. value may be null, as when nothing follows the option; each branch that
// needs it tests it before use.
bool parseCompareOption(const std::string& option, const char* value, SCompareOptions& options, bool& valid,
		bool& takesValue)
{
	takesValue = true;
	if (option == "--compare")
	{
		// A value that looks like an option is never taken for a revision.
		valid = value && *value && *value != '-';
		if (valid)
			options.baseline = value;
	}
	else if (option == "--scenes")
		valid = value && parseScenes(value, options.scenes);
	else if (option == "--modes")
		valid = value && parseModes(value, options.modes);
	else if (option == "--out")
	{
		valid = value && *value;
		if (valid)
			options.outDir = value;
	}
	else if (option == "--fail-on-worse")
	{
		// The one switch without a value: takesValue goes back to false, so the next argument
		// remains an option of its own.
		options.failOnWorse = true;
		takesValue = false;
		valid = true;
	}
	else
		return false;
	return true;
}

std::vector<shaders::EShadowQuality> defaultCompareQualities()
{
	return std::vector<shaders::EShadowQuality>(DefaultQualities,
			DefaultQualities + sizeof(DefaultQualities) / sizeof(DefaultQualities[0]));
}

void printCompareUsage(std::FILE* out)
{
	std::fprintf(out,
		"\n"
		"Did my edit help? orbelix_bench --compare BASELINE measures the working shader\n"
		"files (data/shaders) against BASELINE, in alternating rounds (the order reversed\n"
		"every other round), instead of the cases above:\n"
		"  --compare BASELINE    a folder of shader files (any file it lacks is the\n"
		"                        working one) or a git revision of the folder holding data/\n"
		"                        (HEAD, HEAD~3, a branch), read into a temporary folder\n"
		"  --scenes LIST         scenes to compare, e.g. long_track,contact_walls (default:\n"
		"                        every scene of data/scenes and the contact fixture)\n"
		"  --modes LIST          shadow modes, of 1,2,3 (default 1,3)\n"
		"  --qualities LIST      map sides (default 512,2048)\n"
		"  --rounds N            rounds of the cost measurement (default 6)\n"
		"  --out DIR             where the difference images go (default: a new folder\n"
		"                        orbelix-compare-DATE-TIME in the working folder)\n"
		"  --fail-on-worse       exit 3 when any quality figure is worse\n"
		"One line per figure: compare FIGURE SCENE MODE SIDE BASELINE EDIT CHANGE VERDICT\n"
		"  quality  shimmer error edge_error acne leak seam contact_gap (lower is better;\n"
		"           rendered frames repeat exactly, so any change counts)\n"
		"  cost     main_draw_cpu_ms shadow_maps_cpu_ms frame_cpu_ms: CHANGE is edit /\n"
		"           baseline; it counts only when the difference of the medians is larger\n"
		"           than the spread between the rounds of one side in this run\n"
		"  pictures pixels_changed max_change of the main view: same or changed\n"
		"CHANGE is edit - baseline but for costs; VERDICT better, worse, same (changed for\n"
		"pictures); a figure that could not be measured is n/a, never better or worse.\n"
		"SCENE is the scene's name (name@N for its saved view N); the contact gap is per\n"
		"wall, contact_walls/near and contact_walls/far. Exit 0; 3 with --fail-on-worse\n"
		"and a worse quality figure; 2 when the comparison cannot be run (no baseline,\n"
		"no shader files in it, git missing or not knowing the revision, files that do\n"
		"not build); 1 when an output could not be written.\n");
}

} // end namespace bench
} // end namespace orbelix
