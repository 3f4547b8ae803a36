// Writes the OpenGL back buffer as an image file.
#ifndef ORBELIX_BENCH_SCREENSHOT_H
#define ORBELIX_BENCH_SCREENSHOT_H

#include <irrlicht.h>

namespace orbelix
{
namespace bench
{

//! Reads the whole back buffer (call it before endScene, while the frame is
//! still there) and writes it with the engine's image writer for the file's
//! extension, replacing an earlier file only once all of it is written.
//! False, with one line on standard error, if it cannot be made or written.
bool writeBackBuffer(irr::video::IVideoDriver* driver, const irr::io::path& fileName);

} // end namespace bench
} // end namespace orbelix

#endif
