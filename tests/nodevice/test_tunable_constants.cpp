// Marked shader constants as the program builder reads them, compiles them
// and writes their values back; the command lines and options around them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CCommandLines.h"
#include "CTunableConstants.h"
#include "ProgramOptions.h"

using orbelix::shaders::CTunableConstants;
using orbelix::shaders::STunableConstant;

namespace
{
// Hands shader sources held in strings to CTunableConstants and checks what comes back: the source
// with its marked constants turned into uniforms, the list of constants with values and errors,
// and the source with changed numbers written in. Several tests start from the Marked text and
// build the expected text by searching for parts of its lines, so editing Marked can shift the
// expected positions and line numbers. File is passed along with the text and is expected at the
// front of each error. The last two tests cover cutting command input into lines and parsing
// program options.
const std::string File = "data/shaders/test.frag";

//! A file with two good marks, one inside a function, and unmarked constants.
const std::string Marked =
	"#version 120\n"
	"const float Plain = 2.0;\n"
	"const float BiasTexels = 1.0; // tune 0 4\n"
	"const float Band  =  .05f ;\t// tune 0.01 0.5\r\n"
	"// const float Old = 1.0; // tune 0 1 (inside a line comment)\n"
	"/* const float Block = 1.0; // tune 0 1 */\n"
	"void main()\n"
	"{\n"
	"	const float Local = 3.0; // tune 0 9\n"
	"	gl_FragColor = vec4(Plain * BiasTexels * Band * Local);\n"
	"}\n";

// Replaces the first match and returns the text unchanged if there is none, so a misspelt search
// string shows up as a failed comparison in the calling test.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
	const size_t at = text.find(from);
	return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Takes the text into a fresh object, so constants of an earlier case are not mixed in. A line end
// follows each error: no errors give an empty string, and an unexpected second error makes the
// comparison fail.
std::string errorsOf(const std::string& text)
{
	CTunableConstants tunables;
	tunables.takeFile(File, text);
	std::string joined;
	for (const std::string& error : tunables.getErrors(File))
		joined += error + "\n";
	return joined;
}
}

TEST(TunableConstants, MarkedFileLevelConstantsBecomeUniformsInTheirOwnLines)
{
	// The uniforms start with the file's values.
	const std::string declared = CTunableConstants::declareUniforms(Marked);
	std::string expected = Marked;
	// 5 is the length of "const". Nothing else may change, so Band's double spaces, tab and \r\n
	// have to come through as they are.
	expected.replace(expected.find("const float BiasTexels"), 5, "uniform");
	expected.replace(expected.find("const float Band"), 5, "uniform");
	EXPECT_EQ(declared, expected) << "comments, the local constant and the unmarked ones stay";

	// GLSL before 1.20 has no initialised uniforms.
	std::string old = replaced(Marked, "#version 120\n", "");
	// Here the value goes too, and with it the odd spacing before the semicolon; the mark behind
	// it stays.
	expected = replaced(replaced(old, "const float BiasTexels = 1.0;", "uniform float BiasTexels;"),
			"const float Band  =  .05f ;", "uniform float Band;");
	EXPECT_EQ(CTunableConstants::declareUniforms(old), expected);

	CTunableConstants tunables;
	tunables.takeFile(File, Marked);
	ASSERT_EQ(tunables.getConstants().size(), 2u);
	const STunableConstant& bias = tunables.getConstants()[0];
	EXPECT_EQ(bias.name, "BiasTexels");
	EXPECT_EQ(bias.line, 3);
	EXPECT_EQ(bias.low, 0.0f);
	EXPECT_EQ(bias.high, 4.0f);
	EXPECT_EQ(bias.value, 1.0f);
	// Written as .05f in the source: a missing leading zero and an f suffix are accepted.
	EXPECT_EQ(tunables.getConstants()[1].value, 0.05f);
	EXPECT_EQ(tunables.getErrors(File), std::vector<std::string>{ File + ":9: a tune mark inside a block: only file-level constants can be tuned" });
}

TEST(TunableConstants, AFileWithoutMarksIsCompiledAsItIs)
{
	// Both comments begin with the letters of the mark, but "tuned" and "tuner" are other words,
	// so they are neither marks nor errors.
	const std::string text = "#version 120\nconst float A = 1.0; // tuned by hand\nconst float B = 2.0; // tuner\n";
	EXPECT_EQ(CTunableConstants::declareUniforms(text), text);
	EXPECT_EQ(errorsOf(text), "");
}

TEST(TunableConstants, AMarkThatCannotBeReadNamesFileAndLineAndStaysAConstant)
{
	struct SCase
	{
		const char* line;
		const char* error;
	};
	// Bad limits get this text, good limits on an unsuitable line the one below. The limits 0x0
	// and inf are refused although strtof would read both.
	const char* const range = "a tune mark reads \"// tune LOW HIGH\" with LOW below HIGH";
	const char* const declaration = "a tune mark belongs to a line \"const float NAME = NUMBER;\"";
	const SCase cases[] = {
		{ "const float A = 1.0; // tune", range },
		{ "const float A = 1.0; // tune 0", range },
		{ "const float A = 1.0; // tune 4 0", range },
		{ "const float A = 1.0; // tune 1 1", range },
		{ "const float A = 1.0; // tune zero 4", range },
		{ "const float A = 1.0; // tune 0 4 texels", range },
		{ "const float A = 1.0; // tune 0x0 4", range },
		{ "const float A = 1.0; // tune 0 inf", range },
		{ "const vec3 A = vec3(1.0); // tune 0 4", declaration },
		{ "const float A = 2.0 * 0.5; // tune 0 4", declaration },
		{ "const float A = 1.0, B = 2.0; // tune 0 4", declaration },
		{ "float A = 1.0; // tune 0 4", declaration },
		{ "const float A = Other; // tune 0 4", declaration },
	};
	for (const SCase& c : cases)
	{
		const std::string text = std::string("#version 120\n") + c.line + "\n";
		EXPECT_EQ(errorsOf(text), File + ":2: " + c.error + "\n") << c.line;
		EXPECT_EQ(CTunableConstants::declareUniforms(text), text) << c.line;
	}
	EXPECT_EQ(errorsOf("const float A = 1.0; // tune 0 4\nconst float A = 2.0; // tune 0 4\n"),
			File + ":2: this constant is marked twice in the file\n");
}

TEST(TunableConstants, WritingChangesExactlyTheNumbersThatDiffer)
{
	CTunableConstants tunables;
	tunables.takeFile(File, Marked);
	// Receives the count of numbers changed in the text: 0 here, where no value was set yet.
	irr::u32 unused = 0;
	EXPECT_EQ(tunables.withValues(File, Marked, unused), Marked);
	EXPECT_EQ(unused, 0u);

	EXPECT_EQ(tunables.setByName("BiasTexels", 2.5f), 1u);
	irr::u32 count = 0;
	std::string expected = Marked;
	// The + 2 steps over "= " to the number, and 3 is the length of "1.0".
	expected.replace(expected.find("= 1.0; // tune 0 4") + 2, 3, "2.5");
	EXPECT_EQ(tunables.withValues(File, Marked, count), expected) << "only the number, the rest byte for byte";
	EXPECT_EQ(count, 1u);

	// Written and read back: the value stays, and is the file's now.
	tunables.takeWritten(File);
	tunables.takeFile(File, expected);
	EXPECT_EQ(tunables.getConstants()[0].value, 2.5f);
	// reset() goes back to the file's number, which is 2.5 since the write and no longer 1.0.
	tunables.reset();
	EXPECT_EQ(tunables.getConstants()[0].value, 2.5f);

	// A file edited by hand starts at its own numbers.
	tunables.setByName("BiasTexels", 3.0f);
	tunables.takeFile(File, Marked);
	EXPECT_EQ(tunables.getConstants()[0].value, 1.0f);
}

TEST(TunableConstants, ValuesOutsideTheRangeAreClampedWithANote)
{
	CTunableConstants tunables;
	tunables.takeFile(File, "const float A = 9.0; // tune 0 4\n");
	ASSERT_EQ(tunables.getConstants().size(), 1u);
	EXPECT_EQ(tunables.getConstants()[0].value, 4.0f);
	EXPECT_EQ(tunables.getConstants()[0].note, "A in the file 9.0 is outside 0.0 to 4.0: clamped to 4.0");

	// False means clamped, not ignored: the constant now holds the low limit.
	EXPECT_FALSE(tunables.setValue(0, -1.0f));
	EXPECT_EQ(tunables.getConstants()[0].value, 0.0f);
	EXPECT_EQ(tunables.getConstants()[0].note, "A -1.0 is outside 0.0 to 4.0: clamped to 0.0");
	// A value inside the range also clears the note the last clamp left.
	EXPECT_TRUE(tunables.setValue(0, 2.0f));
	EXPECT_EQ(tunables.getConstants()[0].note, "");
	// The result counts the constants set, so an unknown name gives 0.
	EXPECT_EQ(tunables.setByName("B", 1.0f), 0u);
}

TEST(TunableConstants, WrittenValuesReadBackAsTheSameNumber)
{
	// 1/3 has no short decimal, and the last two values need an exponent to stay short. EXPECT_EQ
	// allows no tolerance, so each has to survive the round trip exactly.
	const float values[] = { 0.0f, 1.0f, -2.0f, 0.05f, 0.35f, 1.0f / 3.0f, 1234567.0f, 1e-7f, 3.0e38f };
	for (float value : values)
	{
		const std::string text = CTunableConstants::formatValue(value);
		EXPECT_EQ(std::strtof(text.c_str(), 0), value) << text;
		EXPECT_NE(text.find_first_of(".e"), std::string::npos) << text << " reads as a float in GLSL";
	}
	// The float nearest to 0.35 is about 0.349999994; the short text that still reads back as the
	// same float is wanted.
	EXPECT_EQ(CTunableConstants::formatValue(0.35f), "0.35");
	EXPECT_EQ(CTunableConstants::formatValue(2.0f), "2.0");

	// Slider steps are a thousandth of the range, written as short decimals.
	STunableConstant constant;
	constant.low = 0.0f;
	constant.high = 4.0f;
	EXPECT_EQ(CTunableConstants::sliderValue(constant, 0, 1000), 0.0f);
	EXPECT_EQ(CTunableConstants::sliderValue(constant, 1000, 1000), 4.0f);
	// Step 333 of 1000 over 0 to 4 is 4 x 0.333 = 1.332, with no stray digits behind it.
	EXPECT_EQ(CTunableConstants::formatValue(CTunableConstants::sliderValue(constant, 333, 1000)), "1.332");
}

TEST(TunableConstants, TheLayoutChangesOnlyWhenConstantsComeOrGo)
{
	CTunableConstants tunables;
	tunables.takeFile(File, Marked);
	const irr::u32 layout = tunables.getLayout();
	tunables.setByName("BiasTexels", 2.0f);
	tunables.takeFile(File, Marked);
	EXPECT_EQ(tunables.getLayout(), layout);
	// Band is missing from this text, so the layout number has to move.
	tunables.takeFile(File, "const float BiasTexels = 1.0; // tune 0 4\n");
	EXPECT_NE(tunables.getLayout(), layout);
	// Taken three times under the same name, the file is listed once.
	EXPECT_EQ(tunables.getFiles(), std::vector<std::string>{ File });
	tunables.takeFile(File, "");
	EXPECT_TRUE(tunables.getConstants().empty());
}

TEST(CommandLines, LinesAreCutAtLineEndsAndALongLineIsKeptOnlyPastTheLimit)
{
	CCommandLines lines;
	const std::string longLine(3 * MaxCommandLineLength, 'a');
	// "mode 1\r" is seven bytes, so the first piece of seven ends between \r and \n: a line end
	// split over two pieces must still count as one.
	const std::string input = "mode 1\r\nframes 2\n\n" + longLine + "\nquit";
	// In small pieces, as a pipe may bring them.
	for (size_t at = 0; at < input.size(); at += 7)
		lines.add(input.data() + at, std::min<size_t>(7, input.size() - at));
	std::string line;
	ASSERT_TRUE(lines.next(line));
	EXPECT_EQ(line, "mode 1");
	ASSERT_TRUE(lines.next(line));
	EXPECT_EQ(line, "frames 2");
	ASSERT_TRUE(lines.next(line));
	EXPECT_EQ(line, "");
	ASSERT_TRUE(lines.next(line));
	EXPECT_EQ(line.size(), MaxCommandLineLength + 1) << "long enough to be refused, no longer";
	EXPECT_FALSE(lines.next(line)) << "the last line has no line end yet";
	// Marks the end of the input, which turns the rest without a line end into a last line.
	lines.finish();
	ASSERT_TRUE(lines.next(line));
	EXPECT_EQ(line, "quit");
	EXPECT_FALSE(lines.next(line));
}

TEST(ProgramOptions, ExecSplitsItsCommandsAndOtherOptionsAreRefused)
{
	// Covers both spellings, the value as the next argument and after "=". Commands are cut at
	// semicolons and trimmed, the empty ones from ";;" and the final ";" are dropped, and a second
	// --exec adds to the first.
	const char* argv[] = { "orbelix_shadertest", "--exec", " mode 1 ;; frames 2;", "--exec=quit" };
	SProgramOptions options;
	std::string error;
	ASSERT_TRUE(parseProgramOptions(4, const_cast<char**>(argv), options, error));
	EXPECT_EQ(options.commands, (std::vector<std::string>{ "mode 1", "frames 2", "quit" }));

	const char* bad[] = { "orbelix_shadertest", "--frobnicate" };
	EXPECT_FALSE(parseProgramOptions(2, const_cast<char**>(bad), options, error));
	EXPECT_EQ(error, "unknown option: --frobnicate");
	// --exec as the last argument has no value to take.
	const char* missing[] = { "orbelix_shadertest", "--exec" };
	EXPECT_FALSE(parseProgramOptions(2, const_cast<char**>(missing), options, error));
}
