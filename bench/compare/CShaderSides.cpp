/*
 * Fills one map of file names to texts per side. The edit side is read from disk first and fixes
 * the set of names; the baseline starts as its copy and is then overwritten file by file, from a
 * folder or from what git writes into the scratch folder. Both maps therefore hold the same names
 * after a successful read, which countChangedFiles relies on, and a file found only in the
 * baseline is ignored.
 */
#include "CShaderSides.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "GitCommand.h"

namespace orbelix
{
namespace bench
{

namespace fs = std::filesystem;

namespace
{
const char* const ShaderFolder = "data/shaders";
//! A shader file larger than this is not a shader file.
const std::uintmax_t MaxShaderFileBytes = 4u << 20;

bool readText(const fs::path& path, std::string& text, std::string& error)
{
	std::error_code code;
	const std::uintmax_t size = fs::file_size(path, code);
	if (code)
	{
		error = path.string() + ": " + code.message();
		return false;
	}
	if (size > MaxShaderFileBytes)
	{
		error = path.string() + ": larger than a shader file can be (" + std::to_string(size) + " bytes)";
		return false;
	}
	// Binary mode keeps the bytes as they are, so line endings count when the sides are compared.
	std::ifstream file(path, std::ios::binary);
	text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
	if (!file.is_open() || file.bad())
	{
		error = path.string() + ": " + std::strerror(errno);
		return false;
	}
	return true;
}
}

const char* sideName(ECompareSide side)
{
	return side == ECS_BASELINE ? "baseline" : "edit";
}

bool CShaderSides::read(const std::string& root, const std::string& baseline, const std::string& scratchFolder,
		std::string& error)
{
	const fs::path working = fs::path(root) / ShaderFolder;
	std::error_code code;
	for (const fs::directory_entry& entry : fs::directory_iterator(working, code))
	{
		if (!entry.is_regular_file(code))
			continue;
		std::string text;
		if (!readText(entry.path(), text, error))
			return false;
		m_aTexts[ECS_EDIT][entry.path().filename().string()] = text;
	}
	if (m_aTexts[ECS_EDIT].empty())
	{
		error = working.string() + " holds no shader files" + (code ? " (" + code.message() + ")" : std::string());
		return false;
	}

	m_aTexts[ECS_BASELINE] = m_aTexts[ECS_EDIT];
	// A folder wins over a revision of the same name. A relative path is resolved against the
	// process's current folder, while git is run for root.
	if (fs::is_directory(baseline, code))
	{
		m_sBaselineName = baseline;
		return readFolder(baseline, m_aTexts[ECS_BASELINE], error);
	}
	if (fs::exists(baseline, code))
	{
		error = "the baseline " + baseline + " is neither a folder nor a revision";
		return false;
	}
	return readRevision(root, baseline, scratchFolder, error);
}

bool CShaderSides::readFolder(const std::string& folder, TTexts& texts, std::string& error) const
{
	// A name missing in the folder keeps the working text already in the map, but a file that
	// exists and cannot be read fails the whole read.
	unsigned found = 0;
	for (TTexts::value_type& file : texts)
	{
		const fs::path path = fs::path(folder) / file.first;
		std::error_code code;
		if (!fs::is_regular_file(path, code))
			continue;
		if (!readText(path, file.second, error))
			return false;
		++found;
	}
	if (found == 0)
	{
		error = "the baseline " + folder + " holds no shader files (none named as in data/shaders, e.g. "
				+ texts.begin()->first + ")";
		return false;
	}
	return true;
}

bool CShaderSides::readRevision(const std::string& root, const std::string& revision, const std::string& scratchFolder,
		std::string& error)
{
	const std::string commitFile = (fs::path(scratchFolder) / "commit").string();
	std::string message;
	// The ^{commit} suffix follows an annotated tag to its commit. Later calls use the resolved
	// hash, so the files all come from one commit even if a branch moves meanwhile.
	const int status = runGit(root, { "rev-parse", "--verify", "--quiet", revision + "^{commit}" }, commitFile, message);
	if (status < 0)
	{
		error = message;
		return false;
	}
	std::string commit;
	std::string readError;
	// The result is not checked here: a missing file leaves commit empty, which the test below
	// reports.
	readText(commitFile, commit, readError);
	// The hash is joined to a path further down, so the line end git prints must go.
	while (!commit.empty() && (commit.back() == '\n' || commit.back() == '\r'))
		commit.pop_back();
	if (status != 0 || commit.empty())
	{
		error = "the baseline " + revision + " is neither a folder nor a revision git can resolve in " + root
				+ (message.empty() ? std::string() : " (git: " + message + ")");
		return false;
	}
	m_sBaselineName = revision + " (" + commit.substr(0, 12) + ")";

	const fs::path folder = fs::path(scratchFolder) / "baseline";
	fs::create_directories(folder);
	unsigned found = 0;
	for (TTexts::value_type& file : m_aTexts[ECS_BASELINE])
	{
		// A failing git show leaves the working text in place, so that file then counts as
		// unchanged.
		const std::string path = (folder / file.first).string();
		// Relative to the folder git runs in: root's own data/shaders.
		if (runGit(root, { "show", commit + ":./" + ShaderFolder + "/" + file.first }, path, message) != 0)
			continue;
		if (!readText(path, file.second, error))
			return false;
		++found;
	}
	if (found == 0)
	{
		error = "the baseline " + revision + " holds no shader files in " + ShaderFolder;
		return false;
	}
	return true;
}

unsigned CShaderSides::countChangedFiles() const
{
	unsigned changed = 0;
	for (const TTexts::value_type& file : m_aTexts[ECS_EDIT])
	{
		if (m_aTexts[ECS_BASELINE].at(file.first) != file.second)
			++changed;
	}
	return changed;
}

} // end namespace bench
} // end namespace orbelix
