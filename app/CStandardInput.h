// Command lines from standard input, taken without ever waiting: the frame
// loop asks between frames for the lines that have arrived. At the end of
// the input, or if it is closed or cannot be read, no more lines come and
// the program goes on. On Windows, where a console or a pipe cannot be
// asked whether a read would wait, one thread of its own reads and hands
// the bytes over; it does nothing else.
#ifndef ORBELIX_C_STANDARD_INPUT_H
#define ORBELIX_C_STANDARD_INPUT_H

#include <string>

#include "CCommandLines.h"

class CStandardInput
{
public:
	CStandardInput();
	~CStandardInput();

	//! The next line that has arrived; false if there is none now.
	bool next(std::string& line);

private:
	CStandardInput(const CStandardInput&);
	CStandardInput& operator=(const CStandardInput&);

	//! Reads what has arrived into the lines.
	void takeArrived();

	CCommandLines m_cLines;
	//! No more to read: the end, or an input that cannot be read.
	bool m_bEnded;
#ifdef _WIN32
	//! Shared with the reading thread (SReader in the .cpp); owned here,
	//! freed by whichever of the two lets go of it last.
	void* m_pReader;
#endif
};

#endif
