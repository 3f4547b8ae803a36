// Shader constants that can be tuned while the bench runs. A file-level
// constant marked with a trailing comment giving its range,
//
//     const float BiasTexels = 1.0; // tune 0 4
//
// is compiled as a uniform of the same name, which the programs' callbacks
// set to the constant's value: a slider or a command changes the picture at
// the next frame, without a build. The value written in the file is where it
// starts, and where a reset goes back to; the current values can be written
// back into the files, changing only the numbers. A file without marks is
// compiled exactly as it is.
#ifndef ORBELIX_C_TUNABLE_CONSTANTS_H
#define ORBELIX_C_TUNABLE_CONSTANTS_H

#include <irrlicht.h>
#include <string>
#include <utility>
#include <vector>

namespace orbelix
{
namespace shaders
{

//! One marked constant of one file.
struct STunableConstant
{
	//! The file, as the program names it.
	std::string file;
	//! 1-based line of the declaration.
	irr::s32 line;
	std::string name;
	irr::f32 low;
	irr::f32 high;
	//! As the file writes it.
	irr::f32 fileValue;
	//! What the uniform gets: inside low..high.
	irr::f32 value;
	//! Why value is not what it was given (clamped to the range); empty if it is.
	std::string note;
};

//! The uniform ids a program has for the marked constants of its files.
struct STunableIds
{
	//! The constants' layout the ids were looked up for; 0 for none.
	irr::u32 layout;
	//! Index into the constants, and the program's id for it.
	std::vector<std::pair<irr::u32, irr::s32> > ids;

	STunableIds() : layout(0) {}
};

class CTunableConstants
{
public:
	CTunableConstants();

	//! Reads the marks of a file's text as it was read now. A file whose
	//! marks are the ones known keeps its current values unless the file's
	//! numbers changed; the constants of a changed file start at its numbers.
	void takeFile(const std::string& path, const std::string& text);

	//! The text as the compiler gets it: every well-formed marked constant
	//! declared a uniform in its place ("const" becomes "uniform"; before
	//! #version 120, which has no initialised uniforms, the declaration
	//! becomes "uniform float NAME;"), every other byte as it was.
	static std::string declareUniforms(const std::string& text);

	//! The text with the current values in place of the numbers of the
	//! file's marked constants that differ from them; every other byte as it
	//! was. count: how many numbers changed.
	std::string withValues(const std::string& path, const std::string& text, irr::u32& count) const;

	//! "path:line: why" for each mark of the file that cannot be read; such
	//! a constant stays a constant.
	std::vector<std::string> getErrors(const std::string& path) const;

	const std::vector<STunableConstant>& getConstants() const { return m_aConstants; }
	//! Changes whenever constants come or go (never 0).
	irr::u32 getLayout() const { return m_iLayout; }
	//! Changes whenever a value changes.
	irr::u32 getValueVersion() const { return m_iValueVersion; }
	//! The files that hold marked constants, in the order first read.
	std::vector<std::string> getFiles() const;

	//! Sets the constant (index into getConstants()), clamped to its range,
	//! which its note then says. False if clamped.
	bool setValue(irr::u32 index, irr::f32 value);
	//! Sets every constant of that name; how many there are.
	irr::u32 setByName(const std::string& name, irr::f32 value);
	//! A slider's value: low..high in steps of a thousandth of the range,
	//! rounded to a decimal of that step, so it reads well in the file.
	static irr::f32 sliderValue(const STunableConstant& constant, irr::s32 position, irr::s32 positions);
	//! Every constant back to its file's value.
	void reset();
	//! The file now holds the current values of its constants.
	void takeWritten(const std::string& path);

	//! Sets the uniforms of the constants of the program's two files on the
	//! program bound now; ids: that program's, looked up again when the
	//! layout has changed since.
	void setUniforms(irr::video::IMaterialRendererServices* services, const irr::c8* vertexFile,
			const irr::c8* pixelFile, STunableIds& ids) const;

	//! How a value is written into a file: the shortest decimal that reads
	//! back as the same single-precision number, always with a point.
	static std::string formatValue(irr::f32 value);

private:
	//! A marked line as found in a text.
	struct SMark
	{
		irr::s32 line;
		std::string name;
		irr::f32 low, high, value;
		//! Byte ranges of the declaration (up to its ';') and of its number.
		size_t declarationStart, declarationEnd, numberStart, numberEnd;
		//! Empty for a well-formed mark, otherwise why it cannot be read.
		std::string error;
	};

	static std::vector<SMark> findMarks(const std::string& text);
	static bool readMark(const std::string& code, const std::string& comment, size_t lineStart, SMark& mark);
	//! Puts given, clamped, into the constant and notes a clamp.
	static bool takeValue(STunableConstant& constant, irr::f32 given, const irr::c8* where);

	std::vector<STunableConstant> m_aConstants;
	//! Per file read: its path and the errors of its marks.
	std::vector<std::pair<std::string, std::vector<std::string> > > m_aFileErrors;
	irr::u32 m_iLayout;
	irr::u32 m_iValueVersion;
};

} // end namespace shaders
} // end namespace orbelix

#endif
