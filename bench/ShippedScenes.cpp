/*
 * Lists the names in the scene folder that end in .xml, sorted because readdir promises no order;
 * a folder that cannot be opened gives an empty list.
 */
#include "ShippedScenes.h"

#include <algorithm>
#include <dirent.h>

namespace orbelix
{
namespace bench
{

const char* const SceneFolder = "data/scenes";

namespace
{
const char* const SceneSuffix = ".xml";
}

std::vector<std::string> listScenes()
{
	std::vector<std::string> scenes;
	DIR* folder = opendir(SceneFolder);
	if (!folder)
		return scenes;
	const std::string suffix(SceneSuffix);
	while (const dirent* entry = readdir(folder))
	{
		const std::string name(entry->d_name);
		// A file named just ".xml" is left out.
		if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
			scenes.push_back(name);
	}
	closedir(folder);
	std::sort(scenes.begin(), scenes.end());
	return scenes;
}

} // end namespace bench
} // end namespace orbelix
