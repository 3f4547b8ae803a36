// The files the bench's programs write (plots, screenshots, dumps,
// difference images): checked before any work that would end in them, and
// written as the map save is, into a temporary file renamed over the target
// once all of it is on disk. Failures come back as one line naming the path
// and the system's reason.
#ifndef ORBELIX_OUTPUT_FILES_H
#define ORBELIX_OUTPUT_FILES_H

#include <irrlicht.h>
#include <string>

//! Whether a file can be written at path: its folder takes a new file and
//! nothing but a file is in its place. Leaves nothing behind.
bool checkOutputFile(const std::string& path, std::string& error);

//! Whether files can be written into folder; make: the folder is made if
//! it does not exist yet (in a folder that does).
bool checkOutputFolder(const std::string& folder, bool make, std::string& error);

//! The image encoded in the format path's extension names.
bool writeImageFile(irr::video::IVideoDriver* driver, irr::video::IImage* image, const std::string& path,
		std::string& error);

bool writeTextFile(const std::string& path, const std::string& text, std::string& error);

//! Counts an output that could not be written; the two writers above count
//! their own failures. A program whose output failed does not exit 0.
void noteFailedOutput();
bool anyOutputFailed();

#endif
