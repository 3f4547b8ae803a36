/*
 * Reads saved views from a small XML file and adds new ones without disturbing what else the file
 * holds. read() loads the bytes and parse() runs CViewsParser over them, which fills the entries
 * and messages and gives the offset of the closing root tag. append() reads the file afresh, lets
 * textWith() put the new element in at that offset, writes the result through CReplacingFile and
 * parses it again, so the object matches the disk. The offset belongs to the text it was found in,
 * so the two are set together.
 */
#include "CViewsFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <locale>
#include <sstream>
#include <system_error>

#include "COrbelixShaders.h"
#include "CReplacingFile.h"

using namespace irr;

namespace
{
//! A views file is a few lines a view; anything far larger is not one.
const std::uintmax_t MaxFileBytes = 4u << 20;
const char* const SceneSuffix = ".xml";
const char* const ViewsSuffix = ".views";
const char* const RootName = "views";
const char* const ViewName = "view";
// A view stores its quality as an index into this table: readView() finds it by name and
// qualityName() turns it back, also with ESQ_LOMID as index. The order therefore has to follow the
// shader qualities.
const char* const QualityNames[] = { "Top", "High", "HiMid", "LoMid", "Low", "Poor" };
const int QualityCount = sizeof(QualityNames) / sizeof(QualityNames[0]);
// skipProlog() passes over both the declaration and the comment when the file is read back.
const char* const Header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
		"<!-- Saved views: F6 adds one, F7 and Shift+F7 step through them. -->\n";

std::string positionText(const std::string& fileName, int line)
{
	return fileName + ":" + std::to_string(line) + ": ";
}

bool isSpace(char c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameChar(char c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
			|| c == '.' || c == ':';
}

//! One number, the whole of text, finite.
bool parseNumber(const std::string& text, f32& value)
{
	// strtof would skip leading white space, and for an empty text it would give 0 with the end
	// pointer on the terminator, which looks like success.
	if (text.empty() || isSpace(text[0]))
		return false;
	char* end = 0;
	const f32 parsed = std::strtof(text.c_str(), &end);
	// Refuses trailing characters as in "1.5x", the words "inf" and "nan", and numbers too large
	// for a float, such as "1e99", which come back as infinity.
	if (*end != '\0' || !std::isfinite(parsed))
		return false;
	value = parsed;
	return true;
}

//! Three numbers apart by white space or commas.
bool parseVector(const std::string& text, core::vector3df& value)
{
	std::vector<std::string> parts;
	std::string part;
	// The added blank ends the last number. In "1, 2,3" the comma and the blank after it leave an
	// empty part between them, which is dropped, so three parts remain.
	for (char c : text + " ")
	{
		if (isSpace(c) || c == ',')
		{
			if (!part.empty())
				parts.push_back(part);
			part.clear();
		}
		else
			part += c;
	}
	f32 x, y, z;
	if (parts.size() != 3 || !parseNumber(parts[0], x) || !parseNumber(parts[1], y) || !parseNumber(parts[2], z))
		return false;
	value.set(x, y, z);
	return true;
}

std::string formatNumber(f32 value)
{
	// Nine significant digits read back as the same float.
	std::ostringstream text;
	// The classic locale writes a point for the decimals and no grouping, whatever the global
	// locale is; a comma would split the number in parseVector(). 0.1f comes out as 0.100000001.
	text.imbue(std::locale::classic());
	text << std::setprecision(9) << (double)value;
	return text.str();
}

std::string formatVector(const core::vector3df& value)
{
	return formatNumber(value.X) + " " + formatNumber(value.Y) + " " + formatNumber(value.Z);
}

// Makes text fit for an attribute in double quotes, which is how formatView() writes it, so an
// apostrophe may stay. Line breaks and tabs become character references because XML readers turn
// literal ones in attributes into blanks. unescape() undoes all of these.
std::string escape(const std::string& text)
{
	std::string escaped;
	for (char c : text)
	{
		switch (c)
		{
		case '&': escaped += "&amp;"; break;
		case '<': escaped += "&lt;"; break;
		case '>': escaped += "&gt;"; break;
		case '"': escaped += "&quot;"; break;
		case '\n': escaped += "&#10;"; break;
		case '\r': escaped += "&#13;"; break;
		case '\t': escaped += "&#9;"; break;
		default: escaped += c;
		}
	}
	return escaped;
}

//! Appends a code point as UTF-8.
void appendUtf8(unsigned long code, std::string& text)
{
	if (code < 0x80)
		text += (char)code;
	else if (code < 0x800)
	{
		text += (char)(0xC0 | (code >> 6));
		text += (char)(0x80 | (code & 0x3F));
	}
	else if (code < 0x10000)
	{
		// The euro sign, 0x20AC, takes this branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give the
		// bytes E2 82 AC.
		text += (char)(0xE0 | (code >> 12));
		text += (char)(0x80 | ((code >> 6) & 0x3F));
		text += (char)(0x80 | (code & 0x3F));
	}
	else
	{
		text += (char)(0xF0 | (code >> 18));
		text += (char)(0x80 | ((code >> 12) & 0x3F));
		text += (char)(0x80 | ((code >> 6) & 0x3F));
		text += (char)(0x80 | (code & 0x3F));
	}
}

//! The five named entities and character references; false for others.
bool unescape(const std::string& raw, std::string& text)
{
	text.clear();
	for (std::string::size_type i = 0; i < raw.size(); ++i)
	{
		if (raw[i] != '&')
		{
			text += raw[i];
			continue;
		}
		const std::string::size_type end = raw.find(';', i);
		if (end == std::string::npos)
			return false;
		const std::string entity = raw.substr(i + 1, end - i - 1);
		if (entity == "amp") text += '&';
		else if (entity == "lt") text += '<';
		else if (entity == "gt") text += '>';
		else if (entity == "quot") text += '"';
		else if (entity == "apos") text += '\'';
		else if (entity.size() > 1 && entity[0] == '#')
		{
			// "&#x41;" and "&#65;" both give A: the digits begin after "#x" or "#". Only a small x
			// marks hexadecimal, as in XML.
			const bool hex = entity[1] == 'x';
			const std::string digits = entity.substr(hex ? 2 : 1);
			char* stop = 0;
			const unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
			// Refuses a reference without digits, one with other characters after them, zero, and
			// anything above the last Unicode code point.
			if (digits.empty() || *stop != '\0' || code == 0 || code > 0x10FFFF)
				return false;
			appendUtf8(code, text);
		}
		else
			return false;
		// Goes on from the semicolon, which the loop then steps over. Decoded text is not looked
		// at again, so "&amp;lt;" gives "&lt;" and not "<".
		i = end;
	}
	return true;
}

//! Reads the text of a views file element by element. Faults of the
//! markup end the reading; faults of a view's values only that view.
class CViewsParser
{
public:
	// Name and text are held by reference and must outlive the parser. Entries and messages are
	// added to the caller's lists, and readView() numbers views by the size of the entries list,
	// so that list has to start empty.
	CViewsParser(const std::string& fileName, const std::string& text, std::vector<CViewsFile::SEntry>& entries,
			std::vector<std::string>& messages) :
		m_sFileName(fileName), m_sText(text), m_uPos(0), m_aEntries(entries), m_aMessages(messages)
	{
	}

	//! Where the root's closing tag begins, npos if the file was not read
	//! to its end or has none.
	std::string::size_type parse()
	{
		if (!skipProlog())
			return std::string::npos;
		if (!startsTag(RootName))
			return fail(m_uPos, "no <views> element");
		m_uPos += 1 + std::strlen(RootName);
		skipSpaces();
		if (startsWith("/>"))
		{
			// An empty list written as one tag: a view added makes the file anew.
			m_uPos += 2;
			return finish(std::string::npos);
		}
		if (!startsWith(">"))
			return fail(m_uPos, "the <views> tag takes no attributes");
		++m_uPos;

		for (;;)
		{
			// skipMisc() has already left its message when it returns false, as has parseView()
			// below, so npos is returned without a second one.
			if (!skipMisc())
				return std::string::npos;
			if (m_uPos >= m_sText.size())
				return fail(m_uPos, "the file ends before </views>");
			if (startsWith("</"))
			{
				// The offset of the "<" is kept, since textWith() puts a new view in front of it.
				const std::string::size_type closing = m_uPos;
				m_uPos += 2;
				if (!startsWith(RootName))
					return fail(closing, "a closing tag that is not </views>");
				m_uPos += std::strlen(RootName);
				skipSpaces();
				if (!startsWith(">"))
					return fail(m_uPos, "</views> is not closed");
				++m_uPos;
				return finish(closing);
			}
			if (!startsTag(ViewName))
				return fail(m_uPos, "something other than a <view> element inside <views>");
			if (!parseView())
				return std::string::npos;
		}
	}

private:
	// Lines count from 1. The text is scanned from its start for each call, which is only done for
	// a message.
	int lineAt(std::string::size_type pos) const
	{
		const std::string::size_type end = pos < m_sText.size() ? pos : m_sText.size();
		int line = 1;
		for (std::string::size_type i = 0; i < end; ++i)
		{
			if (m_sText[i] == '\n')
				++line;
		}
		return line;
	}

	// Gives npos so that parse() and finish() can return the result directly; callers that return
	// a bool ignore it. Views read before the fault stay in the list.
	std::string::size_type fail(std::string::size_type pos, const std::string& what)
	{
		m_aMessages.push_back(positionText(m_sFileName, lineAt(pos)) + what + "; the rest of the file is not read");
		return std::string::npos;
	}

	//! After the root: only comments and white space.
	std::string::size_type finish(std::string::size_type closing)
	{
		if (!skipMisc())
			return std::string::npos;
		if (m_uPos < m_sText.size())
			return fail(m_uPos, "text after </views>");
		return closing;
	}

	// The position may equal the size of the text, where compare finds no match, but must not
	// exceed it, or compare throws.
	bool startsWith(const char* text) const
	{
		return m_sText.compare(m_uPos, std::strlen(text), text) == 0;
	}

	//! "<name" followed by white space, "/" or ">".
	bool startsTag(const char* name) const
	{
		const std::string::size_type length = std::strlen(name);
		// The second compare runs only when a "<" was found, so the position after it is still
		// within the text or at its end.
		if (m_sText.compare(m_uPos, 1, "<") != 0 || m_sText.compare(m_uPos + 1, length, name) != 0)
			return false;
		const std::string::size_type after = m_uPos + 1 + length;
		// The character after the name keeps "<views" from passing for "<view".
		return after < m_sText.size() && (isSpace(m_sText[after]) || m_sText[after] == '/' || m_sText[after] == '>');
	}

	void skipSpaces()
	{
		while (m_uPos < m_sText.size() && isSpace(m_sText[m_uPos]))
			++m_uPos;
	}

	//! White space and comments; false after a comment that is not closed.
	bool skipMisc()
	{
		for (;;)
		{
			skipSpaces();
			if (!startsWith("<!--"))
				return true;
			// The search begins behind the four characters of the opening, so that "<!-->" does
			// not count as a closed comment.
			const std::string::size_type end = m_sText.find("-->", m_uPos + 4);
			if (end == std::string::npos)
			{
				fail(m_uPos, "a comment that is not closed");
				return false;
			}
			m_uPos = end + 3;
		}
	}

	//! A byte order mark, the XML declaration, comments and a document type.
	bool skipProlog()
	{
		if (startsWith("\xEF\xBB\xBF"))
			m_uPos += 3;
		for (;;)
		{
			if (!skipMisc())
				return false;
			if (!startsWith("<?") && !startsWith("<!DOCTYPE"))
				return true;
			const bool declaration = startsWith("<?");
			const std::string::size_type end = m_sText.find(declaration ? "?>" : ">", m_uPos);
			if (end == std::string::npos)
			{
				fail(m_uPos, declaration ? "a declaration that is not closed" : "a document type that is not closed");
				return false;
			}
			m_uPos = end + (declaration ? 2 : 1);
		}
	}

	// One name and value of a tag. pos is where the name begins, for the line in a message.
	// decoded is false if unescape() refused the value; the markup is still sound then, so
	// readView() reports it and only this view is lost.
	struct SAttribute
	{
		std::string name;
		std::string value;
		std::string::size_type pos;
		bool decoded;
	};

	//! One <view .../> or <view ...></view>; false if the markup is broken.
	bool parseView()
	{
		const std::string::size_type start = m_uPos;
		m_uPos += 1 + std::strlen(ViewName);
		std::vector<SAttribute> attributes;
		for (;;)
		{
			skipSpaces();
			if (startsWith("/>"))
			{
				m_uPos += 2;
				break;
			}
			if (startsWith(">"))
			{
				++m_uPos;
				skipSpaces();
				if (!startsWith("</view"))
				{
					fail(m_uPos, "a <view> element holds nothing: write it <view .../>");
					return false;
				}
				// "</views" begins with these six characters too; its "s" then stands where the
				// ">" should be and is refused below.
				m_uPos += 6;
				skipSpaces();
				if (!startsWith(">"))
				{
					fail(m_uPos, "</view> is not closed");
					return false;
				}
				++m_uPos;
				break;
			}
			SAttribute attribute;
			attribute.pos = m_uPos;
			while (m_uPos < m_sText.size() && isNameChar(m_sText[m_uPos]))
				attribute.name += m_sText[m_uPos++];
			skipSpaces();
			if (attribute.name.empty() || !startsWith("="))
			{
				fail(m_uPos, m_uPos >= m_sText.size() ? "the file ends inside a <view> tag"
						: "a <view> tag that is not name=\"value\" pairs");
				return false;
			}
			++m_uPos;
			skipSpaces();
			const char quote = m_uPos < m_sText.size() ? m_sText[m_uPos] : 0;
			const std::string::size_type end = quote == '"' || quote == '\'' ? m_sText.find(quote, m_uPos + 1)
					: std::string::npos;
			// A "<" before the closing quote means that a quote is missing and the one found
			// belongs to a later tag. If there is no "<" at all, find gives npos, which is never
			// below end.
			if (end == std::string::npos || m_sText.find('<', m_uPos + 1) < end)
			{
				fail(attribute.pos, "the value of " + attribute.name + " is not in quotes");
				return false;
			}
			attribute.decoded = unescape(m_sText.substr(m_uPos + 1, end - m_uPos - 1), attribute.value);
			m_uPos = end + 1;
			attributes.push_back(attribute);
		}

		CViewsFile::SEntry entry;
		// The element as it stands in the file. textWith() writes a bad view back from this, so
		// its faults can still be mended by hand.
		entry.source = m_sText.substr(start, m_uPos - start);
		// A view with wrong values is added as well, marked as not good, and reading goes on
		// behind its tag.
		entry.good = readView(attributes, start, entry.view);
		m_aEntries.push_back(entry);
		return true;
	}

	//! The view's values; false, with one message, for the first one that is wrong.
	bool readView(const std::vector<SAttribute>& attributes, std::string::size_type start, SSavedView& view)
	{
		// Bad views count too, so the number is the view's place in the file. It also serves as
		// the name of a view that has none.
		const std::string number = std::to_string(m_aEntries.size() + 1);
		view.name = "view " + number;
		view.fov = 0.0f;
		view.farValue = 0.0f;
		view.hasFarValue = false;
		view.mode = -1;
		// Below zero stands for no quality found; the search through the names further down relies
		// on it.
		view.quality = -1;
		const char* const Required[] = { "position", "target", "up", "fov", "light", "mode", "quality" };
		std::vector<std::string> seen;
		std::string fault;
		std::string::size_type faultPos = start;
		for (const SAttribute& attribute : attributes)
		{
			// Set before the checks, so that in a tag spread over several lines the message gives
			// the line of the attribute at fault.
			faultPos = attribute.pos;
			const std::string& name = attribute.name;
			const std::string& value = attribute.value;
			const std::string quoted = name + " \"" + value + "\"";
			bool known = true;
			if (std::find(seen.begin(), seen.end(), name) != seen.end())
				fault = name + " is given twice";
			else if (!attribute.decoded)
				fault = name + ": an unknown entity (&...;) in its value";
			else if (name == "name")
				view.name = value;
			else if (name == "position" || name == "target" || name == "up" || name == "light")
			{
				core::vector3df& vector = name == "position" ? view.position
						: (name == "target" ? view.target : (name == "up" ? view.up : view.light));
				// The up and light vectors are directions, which a zero vector does not give;
				// position and target may well be the origin.
				if (!parseVector(value, vector))
					fault = quoted + " is not three numbers";
				else if ((name == "up" || name == "light") && vector.getLengthSQ() == 0.0f)
					fault = name + " is the zero vector";
			}
			else if (name == "fov")
			{
				if (!parseNumber(value, view.fov) || !(view.fov > 0.0f) || !(view.fov < core::PI))
					fault = quoted + " is not an angle above 0 and below pi (radians)";
			}
			else if (name == "far")
			{
				if (!parseNumber(value, view.farValue) || !(view.farValue > 0.0f))
					fault = quoted + " is not a distance above 0";
				view.hasFarValue = true;
			}
			else if (name == "mode")
			{
				// Exactly one character, so "03" and "-1" are refused too.
				if (value.size() != 1 || value[0] < '0' || value[0] > '3')
					fault = quoted + " is not a shadow mode 0 to 3";
				else
					view.mode = value[0] - '0';
			}
			else if (name == "quality")
			{
				for (int q = 0; q < QualityCount; ++q)
				{
					if (value == QualityNames[q])
						view.quality = q;
				}
				if (view.quality < 0)
					fault = quoted + " is not one of Top, High, HiMid, LoMid, Low, Poor";
			}
			else
			{
				known = false;
				fault = "an unknown attribute " + name;
			}
			// The first fault ends the checks, which keeps it to one message for a view.
			if (!fault.empty())
				break;
			if (known)
				seen.push_back(name);
		}
		if (fault.empty())
		{
			// A missing attribute has no place of its own, so the message gives the line where the
			// view begins. name and far are not in the list and may be left out.
			faultPos = start;
			for (const char* name : Required)
			{
				if (std::find(seen.begin(), seen.end(), name) == seen.end())
				{
					fault = std::string("no ") + name;
					break;
				}
			}
		}
		if (fault.empty() && view.position == view.target)
			fault = "target is the position: the camera would look nowhere";
		if (fault.empty())
			return true;
		m_aMessages.push_back(positionText(m_sFileName, lineAt(faultPos)) + "view " + number + ": " + fault
				+ "; the view is left out");
		return false;
	}

	const std::string& m_sFileName;
	const std::string& m_sText;
	std::string::size_type m_uPos;
	std::vector<CViewsFile::SEntry>& m_aEntries;
	std::vector<std::string>& m_aMessages;
};

//! The file's bytes; false with the reason if it exists but cannot be read.
bool readText(const std::string& fileName, std::string& text, std::string& reason)
{
	text.clear();
	std::error_code error;
	const std::filesystem::file_status status = std::filesystem::status(fileName, error);
	// Nothing under that name is no fault: the text stays empty, which parse() takes as an empty
	// list, and the first append() makes the file.
	if (!std::filesystem::exists(status))
		return true;
	// A fifo would block the program, a folder reads nothing.
	if (!std::filesystem::is_regular_file(status))
	{
		reason = "not a regular file";
		return false;
	}
	const std::uintmax_t size = std::filesystem::file_size(fileName, error);
	// Checked before anything is loaded, so a huge file named by mistake does not fill the memory.
	if (error || size > MaxFileBytes)
	{
		reason = error ? "its size cannot be read" : "larger than 4 MiB";
		return false;
	}
	std::ifstream file(fileName.c_str(), std::ios::binary);
	if (!file)
	{
		reason = "cannot be opened";
		return false;
	}
	text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
	if (file.bad())
	{
		text.clear();
		reason = "cannot be read";
		return false;
	}
	return true;
}
}

CViewsFile::CViewsFile() :
	m_uClosingTag(std::string::npos)
{
}

void CViewsFile::read(const std::string& fileName)
{
	std::string text;
	std::string reason;
	if (!readText(fileName, text, reason))
	{
		// The name is kept although nothing was read, because append() works on it. The rest is
		// emptied so that no views of an earlier file remain.
		m_sFileName = fileName;
		m_sText.clear();
		m_uClosingTag = std::string::npos;
		m_aEntries.clear();
		m_aMessages.assign(1, positionText(fileName, 1) + reason + "; no views read");
		return;
	}
	parse(fileName, text);
}

void CViewsFile::parse(const std::string& fileName, const std::string& text)
{
	// Name and text are stored first because the parser refers to these members, not to the
	// arguments. An empty text leaves no entries, no message and no closing tag.
	m_sFileName = fileName;
	m_sText = text;
	m_aEntries.clear();
	m_aMessages.clear();
	m_uClosingTag = std::string::npos;
	if (text.empty())
		return;
	CViewsParser parser(m_sFileName, m_sText, m_aEntries, m_aMessages);
	m_uClosingTag = parser.parse();
}

bool CViewsFile::append(const SSavedView& view, std::string& error)
{
	// Edits made in the file since it was read stay.
	const std::string fileName = m_sFileName;
	std::string text;
	// A file that readText() refuses ends the append here, before anything would replace it.
	if (!readText(fileName, text, error))
		return false;
	// A separate object takes the fresh text, so this one keeps its views and messages if the
	// writing fails.
	CViewsFile current;
	current.parse(fileName, text);
	SSavedView named = view;
	if (named.name.empty())
		named.name = "view " + std::to_string(current.getEntries().size() + 1);
	const std::string written = current.textWith(named);

	CReplacingFile file(fileName);
	// If opening or writing fails, commit() is not reached and the temporary file goes with the
	// object; the views file stays as it was.
	if (!file.isOpen() || !file.write(written.data(), written.size()) || !file.commit())
	{
		error = file.getError();
		return false;
	}
	// Entries, messages and the closing tag's offset now come from the text just written, edits by
	// others included.
	parse(fileName, written);
	return true;
}

std::string CViewsFile::textWith(const SSavedView& view) const
{
	const std::string element = formatView(view);
	if (m_uClosingTag != std::string::npos)
	{
		// On a line of its own, indented as a first view would be.
		std::string::size_type lineStart = m_sText.rfind('\n', m_uClosingTag);
		// The start of the line that holds the closing tag, or of the text if no line break comes
		// before it.
		lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
		bool ownLine = true;
		for (std::string::size_type i = lineStart; i < m_uClosingTag; ++i)
			ownLine = ownLine && isSpace(m_sText[i]);
		// With only white space before the closing tag, the new line goes in above that whole line
		// and the tag keeps its indentation.
		if (ownLine)
			return m_sText.substr(0, lineStart) + "\t" + element + "\n" + m_sText.substr(lineStart);
		// Otherwise the line is split at the tag: "<views></views>" becomes "<views>", the
		// indented view and "</views>" on three lines.
		return m_sText.substr(0, m_uClosingTag) + "\n\t" + element + "\n" + m_sText.substr(m_uClosingTag);
	}

	// Nothing read to its end: what was read, bad views as they stood, and the new one.
	std::string text = Header;
	text += "<views>\n";
	for (const SEntry& entry : m_aEntries)
		text += "\t" + (entry.good ? formatView(entry.view) : entry.source) + "\n";
	text += "\t" + element + "\n</views>\n";
	return text;
}

// "town.xml" gives "town.views"; a name with another ending keeps it, so "town.scene" gives
// "town.scene.views". The comparison is case-sensitive, and a name that is nothing but ".xml" is
// not cut down to an empty one.
std::string CViewsFile::besideScene(const std::string& sceneFile)
{
	const std::string suffix(SceneSuffix);
	std::string name = sceneFile;
	if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
		name.erase(name.size() - suffix.size());
	return name + ViewsSuffix;
}

// Writes what readView() asks for, on one line. far is left out when the view has none, since
// reading treats its presence as having one. Values go out unchecked, so fov, mode and the vectors
// must lie within the limits of readView() to be read back.
std::string CViewsFile::formatView(const SSavedView& view)
{
	std::string text = "<view name=\"" + escape(view.name) + "\" position=\"" + formatVector(view.position)
			+ "\" target=\"" + formatVector(view.target) + "\" up=\"" + formatVector(view.up) + "\" fov=\""
			+ formatNumber(view.fov) + "\"";
	if (view.hasFarValue)
		text += " far=\"" + formatNumber(view.farValue) + "\"";
	text += " light=\"" + formatVector(view.light) + "\" mode=\"" + std::to_string(view.mode) + "\" quality=\""
			+ qualityName(view.quality) + "\"/>";
	return text;
}

// A number outside the table gets the name at ESQ_LOMID, so formatView() still writes a name that
// reading accepts.
const char* CViewsFile::qualityName(int quality)
{
	return quality >= 0 && quality < QualityCount ? QualityNames[quality] : QualityNames[orbelix::shaders::ESQ_LOMID];
}
