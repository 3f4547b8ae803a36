// The folder a comparison runs in: a temporary copy of the folder holding
// data/, made of links to its files but for data/shaders, which holds the
// texts of one side at a time. data/ itself is never written. The folder
// goes when the comparison ends, also on a stop signal.
#ifndef ORBELIX_BENCH_C_SHADER_STAGE_H
#define ORBELIX_BENCH_C_SHADER_STAGE_H

#include <string>

#include "CShaderSides.h"

namespace orbelix
{
namespace bench
{

class CShaderStage
{
public:
	CShaderStage();
	//! Removes the temporary folder.
	~CShaderStage();

	//! Makes the temporary folder; false with the reason in error.
	bool create(std::string& error);
	//! Below the temporary folder: room for the baseline's files.
	std::string getScratchFolder() const;
	//! Links root's files into the staged root; false with the reason.
	bool linkRoot(const std::string& root, std::string& error);
	//! The staged root, to work in.
	std::string getRoot() const;

	//! Puts the texts in place of the staged shader files, each file
	//! replaced whole. False with the reason.
	bool show(const CShaderSides::TTexts& texts, std::string& error);

private:
	CShaderStage(const CShaderStage&);
	CShaderStage& operator=(const CShaderStage&);

	std::string m_sFolder;
	//! What the staged files hold now.
	CShaderSides::TTexts m_aStaged;
};

} // end namespace bench
} // end namespace orbelix

#endif
