/*
 * Goes through the tunables' files one at a time: each is read afresh, its numbers are replaced in
 * memory, and the result is committed over it. A file that fails adds its reason to the report and
 * the loop goes on with the next.
 */
#include "TunableFiles.h"

#include <fstream>
#include <sstream>

#include "CReplacingFile.h"
#include "CTunableConstants.h"

using orbelix::shaders::CTunableConstants;

namespace
{
bool readWhole(const std::string& path, std::string& text)
{
	std::ifstream in(path.c_str(), std::ios::binary);
	if (!in)
		return false;
	std::ostringstream bytes;
	bytes << in.rdbuf();
	text = bytes.str();
	return !in.bad();
}
}

bool writeTunableFiles(CTunableConstants& tunables, std::string& report)
{
	bool written = true;
	report.clear();
	for (const std::string& path : tunables.getFiles())
	{
		// The file as it is now: an edit since it was last read is kept.
		std::string text;
		if (!readWhole(path, text))
		{
			report += path + ": cannot be read\n";
			written = false;
			continue;
		}
		irr::u32 count = 0;
		const std::string changed = tunables.withValues(path, text, count);
		if (count == 0)
			continue;
		CReplacingFile file(path);
		if (!file.isOpen() || !file.write(changed.data(), changed.size()) || !file.commit())
		{
			report += path + ": " + file.getError() + "\n";
			written = false;
			continue;
		}
		// Reached only once the commit succeeded, so a file that failed is never passed to the
		// tunables as written.
		tunables.takeWritten(path);
		report += path + ": " + std::to_string(count) + (count == 1 ? " number" : " numbers") + " written\n";
	}
	if (report.empty())
		report = "every file holds these values already\n";
	return written;
}
