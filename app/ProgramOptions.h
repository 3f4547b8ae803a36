// The program's command line.
#ifndef ORBELIX_PROGRAM_OPTIONS_H
#define ORBELIX_PROGRAM_OPTIONS_H

#include <string>
#include <vector>

struct SProgramOptions
{
	//! From every --exec "CMD; CMD; ...", in order: run at start, before
	//! any command on standard input.
	std::vector<std::string> commands;
	//! --root DIR: the folder whose data/ the bench reads (and works in).
	std::string root = ".";
	//! --help: the usage is all that is asked for.
	bool help = false;
};

//! Reads the options; false, with the reason in error, for one it does not know.
bool parseProgramOptions(int argc, char** argv, SProgramOptions& options, std::string& error);

//! The commands of one --exec text: split at each ';', blanks around them dropped, empty ones left out.
std::vector<std::string> splitCommands(const std::string& text);

//! What --help prints.
extern const char* const ProgramUsage;

#endif
