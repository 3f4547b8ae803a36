// Runs git without a shell, its output into a file.
#ifndef ORBELIX_BENCH_GIT_COMMAND_H
#define ORBELIX_BENCH_GIT_COMMAND_H

#include <string>
#include <vector>

namespace orbelix
{
namespace bench
{

//! The exit status of "git -C folder ARGUMENTS", standard output written to
//! outputFile, the first line git wrote on standard error in message; -1
//! with the reason in message if git could not be started at all.
int runGit(const std::string& folder, const std::vector<std::string>& arguments, const std::string& outputFile,
		std::string& message);

} // end namespace bench
} // end namespace orbelix

#endif
