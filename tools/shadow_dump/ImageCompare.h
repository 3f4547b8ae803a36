// Compares two folders of pictures written by CShadowDump, file by file.
#ifndef ORBELIX_IMAGE_COMPARE_H
#define ORBELIX_IMAGE_COMPARE_H

#include <string>

//! Prints, per file, the largest channel difference and the share of pixels
//! that differ at all and by more than one step. True if every file of the
//! first folder exists in the second with the same size and differs by at
//! most maxDelta on at most maxShare of its pixels.
bool compareFolders(const std::string& before, const std::string& after, unsigned maxDelta, double maxShare);

#endif
