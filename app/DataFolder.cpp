/*
 * Settles which folder the process works in and reports the shader files found there.
 * useDataFolder checks for the data folder, then changes the working folder, and only then
 * describes the shaders, because ShaderFolder is a relative path. A root that fails the check
 * leaves the working folder as it was.
 */
#include "DataFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const char* const DataFolderName = "data";
const char* const ShaderFolder = "data/shaders";
const unsigned FnvOffset = 2166136261u;
const unsigned FnvPrime = 16777619u;
}

std::string shortHash(const std::string& text)
{
	unsigned hash = FnvOffset;
	for (const char c : text)
	{
		// Without the cast, a byte of 0x80 or more in a signed char would sign-extend and change
		// the upper 24 bits as well.
		hash ^= (unsigned char)c;
		hash *= FnvPrime;
	}
	char digits[9];
	std::snprintf(digits, sizeof(digits), "%08x", hash);
	return digits;
}

std::string describeShaderFiles(const std::string& folder)
{
	std::vector<std::string> names;
	std::error_code error;
	for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
	{
		if (entry.is_regular_file(error))
			names.push_back(entry.path().filename().string());
	}
	// Directory iteration has no specified order; sorting keeps the line comparable between runs.
	std::sort(names.begin(), names.end());

	std::string description;
	for (const std::string& name : names)
	{
		std::ifstream file(fs::path(folder) / name, std::ios::binary);
		const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
		description += (description.empty() ? "" : ", ") + name + " " + (file.bad() ? "unreadable" : shortHash(text));
	}
	return description.empty() ? "none" : description;
}

bool useDataFolder(const std::string& root, const char* program, std::FILE* out)
{
	std::error_code error;
	const fs::path data = fs::path(root) / DataFolderName;
	const fs::file_status status = fs::status(data, error);
	if (!fs::is_directory(status))
	{
		// If data is a plain file, status succeeds without an error, so the reason becomes
		// ENOTDIR.
		const int reason = error ? error.value() : fs::exists(status) ? ENOTDIR : ENOENT;
		std::error_code ignored;
		const std::string shown = fs::weakly_canonical(fs::absolute(root, ignored), ignored).string();
		std::fprintf(stderr, "%s: %s holds no data/ folder (%s)\n", program, shown.empty() ? root.c_str() : shown.c_str(),
				std::strerror(reason));
		return false;
	}
	fs::current_path(root, error);
	if (error)
	{
		std::fprintf(stderr, "%s: cannot work in %s (%s)\n", program, root.c_str(), error.message().c_str());
		return false;
	}
	// Asked of the system, since a relative root such as ".." would now resolve against the new
	// working folder.
	const fs::path absolute = fs::current_path(error) / DataFolderName;
	std::fprintf(out, "data: %s; shaders: %s\n", absolute.string().c_str(), describeShaderFiles(ShaderFolder).c_str());
	std::fflush(out);
	return true;
}
