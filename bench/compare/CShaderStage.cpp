/*
 * Builds a temporary tree that stands in for the root, in which the shader files are real and the
 * other entries are symbolic links. create has to come first, since the other paths are derived
 * from its folder; linkRoot then adds the links and show writes one side's texts. The destructor
 * removes the folder.
 */
#include "CShaderStage.h"

#include <filesystem>
#include <system_error>

#include "OutputFiles.h"
#include "TemporaryFolders.h"

namespace orbelix
{
namespace bench
{

namespace fs = std::filesystem;

namespace
{
const char* const FolderPrefix = "orbelix-compare-";
const char* const RootName = "root";
const char* const ScratchName = "scratch";
const char* const DataName = "data";
const char* const ShadersName = "shaders";

//! Links every entry of from into to but the one named except.
bool linkEntries(const fs::path& from, const fs::path& to, const char* except, std::string& error)
{
	std::error_code code;
	fs::create_directories(to, code);
	for (const fs::directory_entry& entry : fs::directory_iterator(from, code))
	{
		const std::string name = entry.path().filename().string();
		if (name == except)
			continue;
		std::error_code linkCode;
		// The target is made absolute because a relative one would be looked up from the link's
		// own folder.
		fs::create_symlink(fs::absolute(entry.path()), to / name, linkCode);
		if (linkCode)
		{
			error = (to / name).string() + ": " + linkCode.message();
			return false;
		}
	}
	if (code)
	{
		error = from.string() + ": " + code.message();
		return false;
	}
	return true;
}
}

CShaderStage::CShaderStage()
{
}

CShaderStage::~CShaderStage()
{
	if (!m_sFolder.empty())
		removeTemporaryFolder(m_sFolder);
}

bool CShaderStage::create(std::string& error)
{
	m_sFolder = makeTemporaryFolder(FolderPrefix);
	if (m_sFolder.empty())
	{
		error = "no temporary folder could be made";
		return false;
	}
	std::error_code code;
	fs::create_directories(fs::path(m_sFolder) / ScratchName, code);
	fs::create_directories(fs::path(m_sFolder) / RootName / DataName / ShadersName, code);
	if (code)
	{
		error = m_sFolder + ": " + code.message();
		return false;
	}
	return true;
}

std::string CShaderStage::getScratchFolder() const
{
	return (fs::path(m_sFolder) / ScratchName).string();
}

std::string CShaderStage::getRoot() const
{
	return (fs::path(m_sFolder) / RootName).string();
}

bool CShaderStage::linkRoot(const std::string& root, std::string& error)
{
	const fs::path staged = getRoot();
	// The data and shaders folders stay real, so show writes into the temporary tree and not
	// through a link into the working files.
	return linkEntries(root, staged, DataName, error)
			&& linkEntries(fs::path(root) / DataName, staged / DataName, ShadersName, error);
}

bool CShaderStage::show(const CShaderSides::TTexts& texts, std::string& error)
{
	const fs::path shaders = fs::path(getRoot()) / DataName / ShadersName;
	for (const CShaderSides::TTexts::value_type& file : texts)
	{
		// Files both sides share are written once.
		CShaderSides::TTexts::const_iterator staged = m_aStaged.find(file.first);
		// With 30 files of which 2 differ, the first call writes 30 and each later change of side
		// writes 2.
		if (staged != m_aStaged.end() && staged->second == file.second)
			continue;
		if (!writeTextFile((shaders / file.first).string(), file.second, error))
			return false;
		// Recorded only after a successful write, so a file that failed is written again on the
		// next call.
		m_aStaged[file.first] = file.second;
	}
	return true;
}

} // end namespace bench
} // end namespace orbelix
