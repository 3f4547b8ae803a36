// Light directions typed into the panel that are long, not numbers, or out
// of range, applied with "Set Light" as a person would.
#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

#include <cstdio>
#include <string>

#include "COrbelixShaderTest.h"
#include "COrbelixShaders.h"
#include "PanelByName.h"
#include "TestDevices.h"

using namespace irr;

namespace
{
//! The shader manager's direction before anything is set, as stored.
const core::vector3df InitialDirection(0.6f, 0.8f, 0.3f);
const f32 Tolerance = 1e-6f;

struct SDirectionCase
{
	const char* name;
	std::wstring text;
	//! Whether the entry is taken; if not, the direction stays.
	bool taken;
	//! Taken: the unit direction it gives.
	core::vector3df direction;
};

void PrintTo(const SDirectionCase& c, std::ostream* os)
{
	*os << c.name;
}

std::wstring repeated(const std::wstring& text, u32 count)
{
	std::wstring result;
	for (u32 i = 0; i < count; ++i)
		result += text;
	return result;
}

std::wstring directionText(const core::vector3df& v)
{
	// Like printf's "%f" (the engine's Windows headers redefine snprintf).
	std::wostringstream text;
	text << std::fixed << std::setprecision(6) << v.X << L", " << v.Y << L", " << v.Z;
	return text.str();
}

const f32 InvSqrt2 = 0.70710678f;
const f32 InvSqrt3 = 0.57735027f;

const SDirectionCase DirectionCases[] = {
	{ "Letters", L"abc", false, {} },
	{ "LettersInOnePart", L"1, x, 1", false, {} },
	{ "EmptyMiddlePart", L"0.5,,1", false, {} },
	{ "NotANumberWord", L"nan, 1, 1", false, {} },
	{ "InfinityWord", L"inf, 0, 0", false, {} },
	{ "BeyondFloat", L"1e39, 0, 0", false, {} },
	{ "BelowFloat", L"-1e39, 1, 1", false, {} },
	{ "LongIntegerBeyondFloat", L"1" + repeated(L"0", 400) + L", 0, 0", false, {} },
	// Large and small components that are floats but whose squares are
	// not: the direction still comes out as a unit vector.
	{ "LargeComponents", L"1e30, 1e30, 1e30", true, core::vector3df(InvSqrt3, InvSqrt3, InvSqrt3) },
	{ "LargestComponents", L"-3e38, 0, 3e38", true, core::vector3df(-InvSqrt2, 0, InvSqrt2) },
	{ "SmallComponents", L"1e-30, 2e-30, 2e-30", true, core::vector3df(1.0f / 3, 2.0f / 3, 2.0f / 3) },
	{ "LongFraction", L"0.6" + repeated(L"0", 2000) + L", 0.8, 0", true, core::vector3df(0.6f, 0.8f, 0) },
	{ "LongLeadingBlanks", repeated(L" ", 2000) + L"0, 1, 0", true, core::vector3df(0, 1, 0) },
	{ "ManyParts", repeated(L"1,2,2,", 500), true, core::vector3df(1.0f / 3, 2.0f / 3, 2.0f / 3) },
};

class LightDirectionEntry : public NullDeviceTest, public ::testing::WithParamInterface<SDirectionCase>
{
};
}

TEST_P(LightDirectionEntry, IsTakenAsAUnitVectorOrChangesNothing)
{
	const SDirectionCase& c = GetParam();
	COrbelixShaderTest bench(m_pDevice);
	orbelix::shaders::COrbelixShaders& shaders = *bench.getShaders();
	ASSERT_EQ(shaders.getLightDirection(), InitialDirection);

	ASSERT_TRUE(typeIntoPanelEditBox(m_pDevice, "editDirection", c.text.c_str()));
	ASSERT_EQ(std::wstring(findPanelElement(m_pDevice, "editDirection", gui::EGUIET_EDIT_BOX)->getText()), c.text)
		<< "typed as it stands";
	ASSERT_TRUE(clickPanelButton(m_pDevice, "btnDirection"));

	const core::vector3df direction = shaders.getLightDirection();
	if (c.taken)
	{
		EXPECT_NEAR(direction.X, c.direction.X, Tolerance);
		EXPECT_NEAR(direction.Y, c.direction.Y, Tolerance);
		EXPECT_NEAR(direction.Z, c.direction.Z, Tolerance);
	}
	else
		EXPECT_EQ(direction, InitialDirection);
	EXPECT_EQ(std::wstring(findPanelElement(m_pDevice, "editDirection", gui::EGUIET_EDIT_BOX)->getText()),
			directionText(direction))
		<< "the edit box shows the direction in use";
}

INSTANTIATE_TEST_SUITE_P(Texts, LightDirectionEntry, ::testing::ValuesIn(DirectionCases),
		[](const ::testing::TestParamInfo<SDirectionCase>& info) { return std::string(info.param.name); });
