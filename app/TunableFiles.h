// Writing the tuned values of marked shader constants back into their files.
#ifndef ORBELIX_TUNABLE_FILES_H
#define ORBELIX_TUNABLE_FILES_H

#include <string>

namespace orbelix
{
namespace shaders
{
class CTunableConstants;
}
}

//! Puts the current value of every marked constant whose file holds
//! another number into that file: only those numbers change, every other
//! byte stays, and each file is replaced only once all of it is on disk.
//! report: one line a file written, or why one could not be. False if a
//! file could not be written (the others still are).
bool writeTunableFiles(orbelix::shaders::CTunableConstants& tunables, std::string& report);

#endif
