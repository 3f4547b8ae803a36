/*
 * Finds marked constants in shader texts, rewrites them as uniforms for the compiler, and holds
 * the values those uniforms are given. findMarks() is the one parser, run anew by takeFile(),
 * declareUniforms() and withValues(), so a mark's byte offsets fit only the text it came from.
 * takeFile() turns the well-formed marks into entries of m_aConstants, takeValue() keeps each
 * entry inside its range, and setUniforms() passes the values to the bound program. Saving takes
 * withValues() for the new text, then takeWritten(), so that the next takeFile() of that text sees
 * its numbers as unchanged.
 */
#include "CTunableConstants.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "OrbelixEngine.h"

using namespace irr;

namespace orbelix
{
namespace shaders
{

namespace
{
const c8* const MarkWord = "tune";
// Must stay the length of MarkWord: findMarks() and readMark() both step over the word by it.
const size_t MarkWordLength = 4;
const c8* const UniformKeyword = "uniform float ";
const c8* const UniformWord = "uniform";
const size_t ConstWordLength = 5;
const s32 FirstVersionWithInitialisers = 120;
const c8 VersionDirective[] = "#version";
const c8 ByteOrderMark[] = "\xEF\xBB\xBF";
//! Single precision needs at most this many significant digits to read back the same.
const s32 MostDigits = 9;

const c8* const BadRange = "a tune mark reads \"// tune LOW HIGH\" with LOW below HIGH";
const c8* const BadDeclaration = "a tune mark belongs to a line \"const float NAME = NUMBER;\"";
const c8* const InsideBlock = "a tune mark inside a block: only file-level constants can be tuned";
const c8* const MarkedTwice = "this constant is marked twice in the file";

bool isBlank(c8 c)
{
	// Lines are cut at '\n' only, so with CRLF endings a '\r' stays at the end of the comment;
	// unless it counted as blank, the check that nothing follows HIGH would fail.
	return c == ' ' || c == '\t' || c == '\r';
}

bool isIdentifierStart(c8 c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isIdentifierPart(c8 c)
{
	return isIdentifierStart(c) || (c >= '0' && c <= '9');
}

size_t skipBlanks(const std::string& text, size_t at)
{
	while (at < text.size() && isBlank(text[at]))
		++at;
	return at;
}

//! Reads the word at `at` and moves past it and the blanks after it.
bool readWord(const std::string& text, size_t& at, const c8* word)
{
	const std::string expected(word);
	// at must not lie past the end of the text, where compare() throws; the end itself is fine and
	// simply does not match.
	if (text.compare(at, expected.size(), expected) != 0)
		return false;
	const size_t end = at + expected.size();
	// Keeps a longer identifier such as "constant" from passing as "const".
	if (end < text.size() && isIdentifierPart(text[end]))
		return false;
	at = skipBlanks(text, end);
	return true;
}

//! A decimal number (no hexadecimal, no inf or nan) at `at`, with an
//! optional GLSL suffix f; its end in `end`.
bool readNumber(const std::string& text, size_t at, f32& value, size_t& end)
{
	size_t first = at;
	if (first < text.size() && (text[first] == '-' || text[first] == '+'))
		++first;
	// strtod() would also skip leading blanks and take inf or nan; asking for a digit or a point
	// here shuts those out.
	if (first >= text.size() || !((text[first] >= '0' && text[first] <= '9') || text[first] == '.'))
		return false;
	const c8* start = text.c_str() + at;
	c8* stop = 0;
	const double read = std::strtod(start, &stop);
	// A lone point gets past the check above but converts nothing.
	if (stop == start)
		return false;
	// strtod() reads 0x10 as 16, so hexadecimal shows only in the characters it consumed.
	for (const c8* c = start; c < stop; ++c)
	{
		if (*c == 'x' || *c == 'X')
			return false;
	}
	// The bound lies under the largest single-precision number, about 3.4e38, so the conversion to
	// f32 cannot overflow.
	if (!std::isfinite(read) || std::fabs(read) > 3.0e38)
		return false;
	// The end takes in the suffix, so withValues() replaces "1.0f" whole and leaves no stray f
	// behind the new number.
	end = at + (stop - start);
	if (end < text.size() && (text[end] == 'f' || text[end] == 'F'))
		++end;
	// Read from the text again rather than cast from the double, so the number is rounded once,
	// the same way formatValue() checks its digits.
	value = static_cast<f32>(std::strtof(start, 0));
	return true;
}
//! The #version of a text; 110 without one.
s32 versionOf(const std::string& text)
{
	// The directive is recognised only at the very start of the text or right after a byte order
	// mark; with anything else before it the text counts as 110.
	const size_t start = text.compare(0, sizeof(ByteOrderMark) - 1, ByteOrderMark) == 0 ? sizeof(ByteOrderMark) - 1 : 0;
	if (text.compare(start, sizeof(VersionDirective) - 1, VersionDirective) != 0)
		return 110;
	return std::atoi(text.c_str() + start + sizeof(VersionDirective) - 1);
}
} // end anonymous namespace

CTunableConstants::CTunableConstants() :
	m_iLayout(1),
	m_iValueVersion(1)
{
}

// Expects a comment that begins, after blanks, with the mark word, as findMarks() has checked.
// code is the line up to the "//", and lineStart turns offsets in it into offsets in the whole
// text. On false, error is set and the later fields may be unfilled.
bool CTunableConstants::readMark(const std::string& code, const std::string& comment, size_t lineStart, SMark& mark)
{
	// The range: "tune LOW HIGH", nothing after it.
	size_t at = skipBlanks(comment, 0) + MarkWordLength;
	size_t end = 0;
	at = skipBlanks(comment, at);
	bool readable = readNumber(comment, at, mark.low, end);
	// If LOW could not be read, end is still 0 and this position means nothing; readable is
	// already false, so nothing is read from it.
	at = skipBlanks(comment, end);
	readable = readable && readNumber(comment, at, mark.high, end) && skipBlanks(comment, end) == comment.size()
			&& mark.low < mark.high;
	if (!readable)
	{
		mark.error = BadRange;
		return false;
	}

	// The declaration: "const float NAME = NUMBER;".
	at = skipBlanks(code, 0);
	mark.declarationStart = lineStart + at;
	if (!readWord(code, at, "const") || !readWord(code, at, "float") || at >= code.size() || !isIdentifierStart(code[at]))
	{
		mark.error = BadDeclaration;
		return false;
	}
	const size_t nameStart = at;
	while (at < code.size() && isIdentifierPart(code[at]))
		++at;
	mark.name = code.substr(nameStart, at - nameStart);
	at = skipBlanks(code, at);
	if (at >= code.size() || code[at] != '=')
	{
		mark.error = BadDeclaration;
		return false;
	}
	at = skipBlanks(code, at + 1);
	if (!readNumber(code, at, mark.value, end))
	{
		mark.error = BadDeclaration;
		return false;
	}
	mark.numberStart = lineStart + at;
	mark.numberEnd = lineStart + end;
	at = skipBlanks(code, end);
	if (at >= code.size() || code[at] != ';' || skipBlanks(code, at + 1) != code.size())
	{
		mark.error = BadDeclaration;
		return false;
	}
	// One past the ';', so that copying resumes with whatever follows the declaration.
	mark.declarationEnd = lineStart + at + 1;
	return true;
}

std::vector<CTunableConstants::SMark> CTunableConstants::findMarks(const std::string& text)
{
	std::vector<SMark> marks;
	s32 depth = 0;
	bool inBlockComment = false;
	s32 line = 0;
	size_t lineStart = 0;
	while (lineStart < text.size())
	{
		++line;
		size_t lineEnd = text.find('\n', lineStart);
		if (lineEnd == std::string::npos)
			lineEnd = text.size();
		// Taken before the line's own braces are counted: a declaration after a closing brace on
		// the same line still counts as inside the block.
		const bool topLevel = depth == 0 && !inBlockComment;

		// The code part of the line, its braces counted, up to a line comment.
		size_t commentStart = std::string::npos;
		for (size_t i = lineStart; i < lineEnd && commentStart == std::string::npos; ++i)
		{
			const bool pair = i + 1 < lineEnd;
			if (inBlockComment)
			{
				if (pair && text[i] == '*' && text[i + 1] == '/')
				{
					inBlockComment = false;
					++i;
				}
			}
			else if (pair && text[i] == '/' && text[i + 1] == '*')
			{
				inBlockComment = true;
				++i;
			}
			else if (pair && text[i] == '/' && text[i + 1] == '/')
				commentStart = i;
			else if (text[i] == '{')
				++depth;
			else if (text[i] == '}')
				--depth;
		}

		if (commentStart != std::string::npos)
		{
			const std::string comment = text.substr(commentStart + 2, lineEnd - commentStart - 2);
			const size_t word = skipBlanks(comment, 0);
			const size_t after = word + MarkWordLength;
			// A comment shorter than the word fails the comparison first, so after is never used
			// beyond the end. The blank check lets "tuned" pass as an ordinary comment.
			if (comment.compare(word, MarkWordLength, MarkWord) == 0 && (after == comment.size() || isBlank(comment[after])))
			{
				SMark mark = SMark();
				mark.line = line;
				if (readMark(text.substr(lineStart, commentStart - lineStart), comment, lineStart, mark) && !topLevel)
					mark.error = InsideBlock;
				// The first well-formed mark of a name stays usable and later ones get the error;
				// marks that already have an error do not claim their name.
				for (const SMark& earlier : marks)
				{
					if (mark.error.empty() && earlier.error.empty() && earlier.name == mark.name)
						mark.error = MarkedTwice;
				}
				marks.push_back(mark);
			}
		}
		lineStart = lineEnd + 1;
	}
	return marks;
}

void CTunableConstants::takeFile(const std::string& path, const std::string& text)
{
	std::vector<std::string> errors;
	std::vector<STunableConstant> taken;
	for (const SMark& mark : findMarks(text))
	{
		if (!mark.error.empty())
		{
			errors.push_back(path + ":" + std::to_string(mark.line) + ": " + mark.error);
			continue;
		}
		STunableConstant constant;
		constant.file = path;
		constant.line = mark.line;
		constant.name = mark.name;
		constant.low = mark.low;
		constant.high = mark.high;
		constant.fileValue = mark.value;
		constant.value = mark.value;
		taken.push_back(constant);
	}

	bool fileKnown = false;
	for (std::pair<std::string, std::vector<std::string> >& file : m_aFileErrors)
	{
		if (file.first == path)
		{
			// Replaced even when errors is empty, so mended marks stop being reported.
			file.second = errors;
			fileKnown = true;
		}
	}
	if (!fileKnown)
		m_aFileErrors.push_back(std::make_pair(path, errors));

	// A constant whose file number stays keeps the value it was given.
	std::vector<STunableConstant> known;
	for (const STunableConstant& constant : m_aConstants)
	{
		if (constant.file == path)
			known.push_back(constant);
	}
	bool sameLayout = known.size() == taken.size();
	for (size_t i = 0; i < taken.size(); ++i)
	{
		sameLayout = sameLayout && known[i].name == taken[i].name;
		// Old and new marks are matched by position: a constant inserted at the top shifts the
		// rest, which then start again at their file numbers. A kept value still passes through
		// takeValue(), since the range may have changed.
		const bool keep = i < known.size() && known[i].name == taken[i].name && known[i].fileValue == taken[i].fileValue;
		const f32 given = keep ? known[i].value : taken[i].fileValue;
		takeValue(taken[i], given, keep ? "" : "in the file ");
	}

	std::vector<STunableConstant> constants;
	bool placed = false;
	for (const STunableConstant& constant : m_aConstants)
	{
		// The new entries go where the file's old ones stood, which keeps a file's constants
		// together, as getFiles() relies on, and leaves the order of files alone.
		if (constant.file != path)
			constants.push_back(constant);
		else if (!placed)
		{
			constants.insert(constants.end(), taken.begin(), taken.end());
			placed = true;
		}
	}
	if (!placed)
		constants.insert(constants.end(), taken.begin(), taken.end());
	m_aConstants.swap(constants);
	if (!sameLayout)
		++m_iLayout;
	++m_iValueVersion;
}

std::string CTunableConstants::declareUniforms(const std::string& text)
{
	// From 1.20 on a uniform can start with a value: the file's, which it
	// then keeps in a program whose constants nobody sets (one built again
	// from the texts of before, when the file no longer marks them).
	const bool initialised = versionOf(text) >= FirstVersionWithInitialisers;
	std::string declared;
	size_t copied = 0;
	for (const SMark& mark : findMarks(text))
	{
		if (!mark.error.empty())
			continue;
		// With "const float BiasTexels = 1.0;", version 120 replaces just the first five bytes and
		// gives "uniform float BiasTexels = 1.0;", while 110 gives "uniform float BiasTexels;". No
		// line is added or removed, so line numbers in compiler messages still fit the file.
		declared.append(text, copied, mark.declarationStart - copied);
		if (initialised)
		{
			declared += UniformWord;
			copied = mark.declarationStart + ConstWordLength;
		}
		else
		{
			declared += UniformKeyword + mark.name + ";";
			copied = mark.declarationEnd;
		}
	}
	if (copied == 0)
		return text;
	declared.append(text, copied, std::string::npos);
	return declared;
}

std::string CTunableConstants::withValues(const std::string& path, const std::string& text, u32& count) const
{
	count = 0;
	std::string written;
	size_t copied = 0;
	for (const SMark& mark : findMarks(text))
	{
		if (!mark.error.empty())
			continue;
		for (const STunableConstant& constant : m_aConstants)
		{
			// Compared with the number in this text, not with fileValue, so a file number outside
			// its range is also replaced, by its clamped value.
			if (constant.file != path || constant.name != mark.name || constant.value == mark.value)
				continue;
			written.append(text, copied, mark.numberStart - copied);
			written += formatValue(constant.value);
			copied = mark.numberEnd;
			++count;
		}
	}
	written.append(text, copied, std::string::npos);
	return written;
}

std::vector<std::string> CTunableConstants::getErrors(const std::string& path) const
{
	for (const std::pair<std::string, std::vector<std::string> >& file : m_aFileErrors)
	{
		if (file.first == path)
			return file.second;
	}
	return std::vector<std::string>();
}

std::vector<std::string> CTunableConstants::getFiles() const
{
	std::vector<std::string> files;
	for (const STunableConstant& constant : m_aConstants)
	{
		if (files.empty() || files.back() != constant.file)
			files.push_back(constant.file);
	}
	return files;
}

bool CTunableConstants::takeValue(STunableConstant& constant, f32 given, const c8* where)
{
	constant.value = core::clamp(given, constant.low, constant.high);
	constant.note.clear();
	if (constant.value == given)
		return true;
	// For a file number of 5 with the range 0 to 4 this reads "BiasTexels in the file 5.0 is
	// outside 0.0 to 4.0: clamped to 4.0".
	constant.note = constant.name + " " + where + formatValue(given) + " is outside " + formatValue(constant.low)
			+ " to " + formatValue(constant.high) + ": clamped to " + formatValue(constant.value);
	return false;
}

bool CTunableConstants::setValue(u32 index, f32 value)
{
	if (index >= m_aConstants.size())
		return false;
	++m_iValueVersion;
	return takeValue(m_aConstants[index], value, "");
}

u32 CTunableConstants::setByName(const std::string& name, f32 value)
{
	u32 count = 0;
	for (u32 i = 0; i < m_aConstants.size(); ++i)
	{
		if (m_aConstants[i].name != name)
			continue;
		setValue(i, value);
		++count;
	}
	return count;
}

void CTunableConstants::reset()
{
	for (STunableConstant& constant : m_aConstants)
		takeValue(constant, constant.fileValue, "in the file ");
	++m_iValueVersion;
}

void CTunableConstants::takeWritten(const std::string& path)
{
	for (STunableConstant& constant : m_aConstants)
	{
		if (constant.file == path)
			constant.fileValue = constant.value;
	}
}

f32 CTunableConstants::sliderValue(const STunableConstant& constant, s32 position, s32 positions)
{
	// At least one position avoids a division by zero, and low below high, as readMark() demands,
	// keeps the logarithm's argument positive.
	const f64 step = (static_cast<f64>(constant.high) - constant.low) / core::max_(positions, 1);
	const f64 unit = std::pow(10.0, std::floor(std::log10(step)));
	const f64 value = constant.low + step * core::clamp(position, 0, positions);
	// For 0.25 to 4 in 1000 positions the step is 0.00375 and the unit 0.001, so position 1 gives
	// 0.25375, rounded to 0.254. Rounding can leave the range, hence the clamp: a low of 0.0004
	// would become 0 with that unit.
	return core::clamp(static_cast<f32>(std::floor(value / unit + 0.5) * unit), constant.low, constant.high);
}

void CTunableConstants::setUniforms(video::IMaterialRendererServices* services, const c8* vertexFile,
		const c8* pixelFile, STunableIds& ids) const
{
	if (m_aConstants.empty())
		return;
	// The ids pair indices into m_aConstants with the program's own ids, so each program needs its
	// own STunableIds. A fresh one has layout 0, which differs from m_iLayout's starting 1 and
	// forces the first lookup.
	if (ids.layout != m_iLayout)
	{
		ids.ids.clear();
		for (u32 i = 0; i < m_aConstants.size(); ++i)
		{
			const std::string& file = m_aConstants[i].file;
			if (!((vertexFile && file == vertexFile) || (pixelFile && file == pixelFile)))
				continue;
			const s32 id = orbelix::engine::getPixelShaderConstantID(services, m_aConstants[i].name.c_str());
			if (id != -1)
				ids.ids.push_back(std::make_pair(i, id));
		}
		ids.layout = m_iLayout;
	}
	for (const std::pair<u32, s32>& id : ids.ids)
		orbelix::engine::setPixelShaderConstant(services, id.second, &m_aConstants[id.first].value, 1);
}

std::string CTunableConstants::formatValue(f32 value)
{
	c8 text[32] = "";
	for (s32 digits = 1; digits <= MostDigits; ++digits)
	{
		// 16 with one digit gives "2e+01", which reads back as 20; two digits give "16", which
		// matches and ends the loop.
		std::snprintf(text, sizeof(text), "%.*g", digits, static_cast<f64>(value));
		if (std::strtof(text, 0) == value)
			break;
	}
	std::string written(text);
	// "16" alone would be an integer in GLSL, so it becomes "16.0"; an exponent already makes a
	// float, and the n catches inf and nan.
	if (written.find_first_of(".en") == std::string::npos)
		written += ".0";
	return written;
}

} // end namespace shaders
} // end namespace orbelix
