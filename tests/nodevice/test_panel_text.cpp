// The panel's text rules: splitting at commas, and the light direction as
// the edit box shows and reads it.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "GuiHelpers.h"
#include "LightDirectionText.h"

using namespace irr;

namespace
{
// Narrowed, the parts compare with plain literals as one vector, so a single check covers count,
// order and content.
std::vector<core::stringc> narrowParts(const wchar_t* text)
{
	std::vector<core::stringc> parts;
	for (const core::stringw& part : splitString(text))
		parts.push_back(core::stringc(part));
	return parts;
}
}

// A comma ends a part, and only text after the last comma adds another: "1,2," gives two parts,
// "," one empty part and "" none.
TEST(SplitString, SplitsAtEveryCommaKeepingEmptyPartsButNoTrailingOne)
{
	struct SCase
	{
		const wchar_t* text;
		std::vector<core::stringc> parts;
	};
	const SCase cases[] =
	{
		{ L"", {} },
		{ L"abc", { "abc" } },
		{ L"1,2,3", { "1", "2", "3" } },
		{ L"1,2,", { "1", "2" } },
		{ L"1,,3", { "1", "", "3" } },
		{ L",", { "" } },
		{ L",,x", { "", "", "x" } },
		{ L" 1 , 2", { " 1 ", " 2" } },
	};
	for (const SCase& c : cases)
		EXPECT_EQ(narrowParts(c.text), c.parts) << core::stringc(c.text).c_str();
}

TEST(LightDirectionText, FormatsEachComponentLikePrintfF)
{
	EXPECT_EQ(core::stringc(formatLightDirection(core::vector3df(0.6f, 0.8f, 0.3f))), "0.600000, 0.800000, 0.300000");
	EXPECT_EQ(core::stringc(formatLightDirection(core::vector3df(-1.0f, 0.0f, 1234.5f))), "-1.000000, 0.000000, 1234.500000");
	// The widest float is not cut off.
	const std::string widest = std::to_string(-FLT_MAX);
	// Each -FLT_MAX takes 47 characters (sign, 39 digits, point, six decimals), so the whole text
	// runs to 106.
	EXPECT_EQ(std::string(core::stringc(formatLightDirection(core::vector3df(-FLT_MAX, 0.0f, -FLT_MAX))).c_str()),
			widest + ", 0.000000, " + widest);
}

TEST(LightDirectionText, ReadsThreeNumbersFillingMissingOnesWithZero)
{
	struct SCase
	{
		const wchar_t* text;
		core::vector3df direction;
	};
	const SCase cases[] =
	{
		{ L"1,1", core::vector3df(1, 1, 0) },
		{ L"", core::vector3df(0, 0, 0) },
		{ L"2,0,0,9", core::vector3df(2, 0, 0) },
		{ L"2,0,0,junk", core::vector3df(2, 0, 0) },
		{ L"  -0.5, +2.5e1 ,.25", core::vector3df(-0.5f, 25.0f, 0.25f) },
		{ L"1,", core::vector3df(1, 0, 0) },
		// Reading stops where the number cannot go on.
		{ L"3x,4.5.6,1e", core::vector3df(3, 4.5f, 1) },
		{ L"0x10,7e-1z,5.", core::vector3df(0, 0.7f, 5) },
		// Below the smallest float is still a number: it reads as (almost) zero.
		{ L"1e-60,1,1", core::vector3df(0, 1, 1) },
	};
	for (const SCase& c : cases)
	{
		// Starts at 9 in each component, so one the parser leaves unwritten fails the comparison,
		// even where 0 is expected for a missing part.
		core::vector3df direction(9, 9, 9);
		EXPECT_TRUE(parseLightDirection(c.text, direction)) << core::stringc(c.text).c_str();
		EXPECT_TRUE(direction.equals(c.direction)) << core::stringc(c.text).c_str()
				<< ": " << direction.X << ", " << direction.Y << ", " << direction.Z;
	}
}

// An empty part between commas is not a missing one: "1,,2" fails where "1," reads as (1, 0, 0).
// 1e39 is beyond the largest float, about 3.4e38, and 1e400 beyond the largest double as well.
TEST(LightDirectionText, RejectsPartsThatAreNoNumberOrNoFiniteFloat)
{
	const wchar_t* const texts[] =
	{
		L"1,,2", L"abc", L"1,abc,2", L",1,1", L" ,1,1", L"-,1,1", L".,1,1", L"e5,1,1",
		L"inf,0,0", L"nan,0,0", L"1e39,0,0", L"-1e39,0,0", L"1e400,0,0", L"1,1,x",
	};
	for (const wchar_t* text : texts)
	{
		// A refused text must leave the caller's direction untouched: "1,1,x" has two good parts
		// before the bad one, so storing components as they are read would fail here.
		core::vector3df direction(0.6f, 0.8f, 0.3f);
		EXPECT_FALSE(parseLightDirection(text, direction)) << core::stringc(text).c_str();
		EXPECT_TRUE(direction.equals(core::vector3df(0.6f, 0.8f, 0.3f))) << core::stringc(text).c_str();
	}
}
