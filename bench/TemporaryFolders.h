// Temporary folders of a run (generated scenes, staged shader files) that go
// at its end however it ends: at exit by their owners, on SIGINT, SIGTERM or
// SIGHUP by the signal's handler, which then lets the signal end the process.
#ifndef ORBELIX_BENCH_TEMPORARY_FOLDERS_H
#define ORBELIX_BENCH_TEMPORARY_FOLDERS_H

#include <string>

namespace orbelix
{
namespace bench
{

//! From now on the stop signals remove every registered folder first.
void removeTemporaryFoldersOnStop();

//! A new folder below the system's temporary folder, named prefix and six
//! characters, registered; empty if it could not be made.
std::string makeTemporaryFolder(const char* prefix);

//! Registers a folder made elsewhere; false if too many are registered.
bool registerTemporaryFolder(const std::string& path);

//! Removes the folder with all it holds (links, not what they point to)
//! and forgets it.
void removeTemporaryFolder(const std::string& path);

//! Forgets the folder without removing it (its owner removes it).
void forgetTemporaryFolder(const std::string& path);

} // end namespace bench
} // end namespace orbelix

#endif
