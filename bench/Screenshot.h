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
//! extension. False if the image cannot be made or written.
bool writeBackBuffer(irr::video::IVideoDriver* driver, const irr::io::path& fileName);

} // end namespace bench
} // end namespace orbelix

#endif
