// Saving the frame the bench is drawing as an image file, which replaces an
// earlier one only when all of it is on disk.
#ifndef ORBELIX_BACK_BUFFER_FILE_H
#define ORBELIX_BACK_BUFFER_FILE_H

#include <irrlicht.h>
#include <string>

//! Reads the whole back buffer (call it before endScene, while the frame is
//! there: under Xvfb the front buffer reads black) and writes it to fileName
//! in the format its extension names. On failure the earlier file stays,
//! no temporary file is left, and error says why.
bool saveBackBufferFile(irr::video::IVideoDriver* driver, const std::string& fileName, std::string& error);

#endif
