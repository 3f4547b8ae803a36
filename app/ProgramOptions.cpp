/*
 * Turns the argument list into SProgramOptions. parseProgramOptions walks the arguments once, and
 * splitCommands cuts each --exec text into single commands. Commands add up over repeated options,
 * whereas a later --root replaces an earlier one. Parsing stops at the first error, and what was
 * read before it stays in options.
 */
#include "ProgramOptions.h"

#include <cstring>

namespace
{
const char* const ExecOption = "--exec";
const char* const ExecOptionWithValue = "--exec=";
const char* const RootOption = "--root";
const char* const Blanks = " \t\r\n";
}

const char* const ProgramUsage =
	"usage: orbelix_shadertest [--root DIR] [--exec \"CMD; CMD; ...\"]\n"
	"  Reads data/ below the working folder, or below DIR, and works there\n"
	"  (files the commands write are relative to it). The commands of --exec run at\n"
	"  start, in order; then one command a line is read from standard input.\n"
	"  Each is answered on standard output with one line, \"ok ...\" or\n"
	"  \"error ...\"; the command \"help\" lists them.\n";

std::vector<std::string> splitCommands(const std::string& text)
{
	std::vector<std::string> commands;
	size_t start = 0;
	// A trailing ';' leaves start equal to the size, which substr still accepts. For "a; b;" start
	// goes 0, 2, 5, 6 and the parts are "a", " b" and "", giving the commands "a" and "b".
	while (start <= text.size())
	{
		size_t end = text.find(';', start);
		if (end == std::string::npos)
			end = text.size();
		const std::string part = text.substr(start, end - start);
		const size_t first = part.find_first_not_of(Blanks);
		if (first != std::string::npos)
			commands.push_back(part.substr(first, part.find_last_not_of(Blanks) - first + 1));
		start = end + 1;
	}
	return commands;
}

bool parseProgramOptions(int argc, char** argv, SProgramOptions& options, std::string& error)
{
	for (int i = 1; i < argc; ++i)
	{
		const char* arg = argv[i];
		std::vector<std::string> commands;
		if (std::strcmp(arg, ExecOption) == 0)
		{
			// Checked before ++i below, which takes the next argument as the value even if it
			// looks like an option.
			if (i + 1 >= argc)
			{
				error = "--exec needs the commands to run";
				return false;
			}
			commands = splitCommands(argv[++i]);
		}
		else if (std::strncmp(arg, ExecOptionWithValue, std::strlen(ExecOptionWithValue)) == 0)
			commands = splitCommands(arg + std::strlen(ExecOptionWithValue));
		else if (std::strcmp(arg, RootOption) == 0)
		{
			// Only the two-argument form exists here: "--root=DIR" matches no branch and ends as
			// an unknown option.
			if (i + 1 >= argc)
			{
				error = "--root needs a folder";
				return false;
			}
			options.root = argv[++i];
		}
		else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
			options.help = true;
		else
		{
			error = std::string("unknown option: ") + arg;
			return false;
		}
		// For options other than --exec the list is empty and this adds nothing.
		options.commands.insert(options.commands.end(), commands.begin(), commands.end());
	}
	return true;
}
