#include "LightDirectionText.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <vector>

#include "GuiHelpers.h"

using namespace irr;

namespace
{
//! A missing component of the entry.
const wchar_t* const MissingPart = L"0.0";
const u32 ComponentCount = 3;

bool isDigit(wchar_t c)
{
	return c >= L'0' && c <= L'9';
}

//! Copies the digits starting at text into number; returns the first
//! character after them.
const wchar_t* copyDigits(const wchar_t* text, std::string& number)
{
	for (; isDigit(*text); ++text)
		number += (char)*text;
	return text;
}

//! The longest prefix of text (after white space) that reads as a decimal
//! number: [sign] digits [. digits] [e [sign] digits], at least one digit
//! before the exponent. Empty if there is none. Scanning by hand keeps
//! strtod's extras (hexadecimal, "inf", "nan") out.
std::string scanDecimal(const wchar_t* text)
{
	while (std::iswspace(*text))
		++text;

	std::string number;
	if (*text == L'+' || *text == L'-')
		number += (char)*text++;

	const wchar_t* mantissa = text;
	text = copyDigits(text, number);
	bool hasDigits = text != mantissa;
	if (*text == L'.')
	{
		number += '.';
		const wchar_t* fraction = text + 1;
		text = copyDigits(fraction, number);
		hasDigits = hasDigits || text != fraction;
	}
	if (!hasDigits)
		return std::string();

	if (*text == L'e' || *text == L'E')
	{
		const wchar_t* exponent = text + 1;
		if (*exponent == L'+' || *exponent == L'-')
			++exponent;
		if (isDigit(*exponent))
		{
			number.append(text, exponent);
			copyDigits(exponent, number);
		}
	}
	return number;
}

bool parseComponent(const core::stringw& part, f32& value)
{
	const std::string number = scanDecimal(part.c_str());
	if (number.empty())
		return false;
	const double parsed = std::strtod(number.c_str(), 0);
	if (!std::isfinite(parsed) || std::fabs(parsed) > FLT_MAX)
		return false;
	value = (f32)parsed;
	return true;
}
}

core::stringw formatLightDirection(const core::vector3df& direction)
{
	// Room for three components of the largest float in fixed notation.
	char text[3 * 48 + 8];
	std::snprintf(text, sizeof(text), "%f, %f, %f", direction.X, direction.Y, direction.Z);
	return core::stringw(text);
}

bool parseLightDirection(const core::stringw& text, core::vector3df& direction)
{
	std::vector<core::stringw> parts = splitString(text);
	while (parts.size() < ComponentCount)
		parts.push_back(MissingPart);

	f32 components[ComponentCount];
	for (u32 i = 0; i < ComponentCount; ++i)
	{
		if (!parseComponent(parts[i], components[i]))
			return false;
	}
	direction.set(components[0], components[1], components[2]);
	return true;
}
