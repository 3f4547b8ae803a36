// The two sides of a comparison: the working shader files (the edit) and the
// baseline's, read once at the start so that later saves do not mix in. A
// baseline is a folder of shader files or a git revision of the folder that
// holds data/; a file the baseline lacks is the working one.
#ifndef ORBELIX_BENCH_C_SHADER_SIDES_H
#define ORBELIX_BENCH_C_SHADER_SIDES_H

#include <map>
#include <string>

namespace orbelix
{
namespace bench
{

enum ECompareSide
{
	ECS_BASELINE = 0,
	ECS_EDIT,
	ECS_COUNT
};

class CShaderSides
{
public:
	//! File name in data/shaders to its text.
	typedef std::map<std::string, std::string> TTexts;

	//! Reads root's data/shaders and the baseline; a revision's files are
	//! written by git into scratchFolder first. False with one line in error
	//! naming the cause.
	bool read(const std::string& root, const std::string& baseline, const std::string& scratchFolder,
			std::string& error);

	const TTexts& getTexts(ECompareSide side) const { return m_aTexts[side]; }
	//! What the baseline is, for the output: the folder or the revision and its commit.
	const std::string& getBaselineName() const { return m_sBaselineName; }
	//! Files whose texts differ between the sides.
	unsigned countChangedFiles() const;

private:
	bool readFolder(const std::string& folder, TTexts& texts, std::string& error) const;
	bool readRevision(const std::string& root, const std::string& revision, const std::string& scratchFolder,
			std::string& error);

	TTexts m_aTexts[ECS_COUNT];
	std::string m_sBaselineName;
};

//! "baseline" or "edit".
const char* sideName(ECompareSide side);

} // end namespace bench
} // end namespace orbelix

#endif
