// Cuts the bytes of a command stream into lines, holding no more than one
// line's worth: a line longer than the limit is kept only up to one byte
// past it (so the reader can tell it was too long) and the rest of it is
// dropped as it arrives.
#ifndef ORBELIX_C_COMMAND_LINES_H
#define ORBELIX_C_COMMAND_LINES_H

#include <cstddef>
#include <deque>
#include <string>

//! The longest command line taken, in bytes, without its line end.
const std::size_t MaxCommandLineLength = 4096;

class CCommandLines
{
public:
	CCommandLines() : m_bSkipping(false) {}

	//! Takes bytes as they were read.
	void add(const char* bytes, std::size_t count);
	//! The end of the stream: a last line without a line end counts too.
	void finish();
	//! The next whole line, without "\n" or "\r\n"; false if there is none yet.
	bool next(std::string& line);

private:
	std::string m_sPartial;
	//! The line in m_sPartial is too long: the rest of it is dropped.
	bool m_bSkipping;
	std::deque<std::string> m_aLines;
};

#endif
