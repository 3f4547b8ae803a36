#include "Screenshot.h"

#include <GL/gl.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "OutputFiles.h"

namespace orbelix
{
namespace bench
{

using namespace irr;

bool writeBackBuffer(video::IVideoDriver* driver, const io::path& fileName)
{
	const core::dimension2du size = driver->getScreenSize();
	const u32 pitch = size.Width * 4;
	std::vector<u8> pixels(pitch * size.Height);

	// BGRA bytes are the engine's A8R8G8B8 on a little-endian machine.
	while (glGetError() != GL_NO_ERROR)
	{
		// Errors of earlier calls are not this read's.
	}
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadBuffer(GL_BACK);
	glReadPixels(0, 0, size.Width, size.Height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
	if (glGetError() != GL_NO_ERROR)
	{
		std::fprintf(stderr, "%s: the back buffer could not be read\n", fileName.c_str());
		noteFailedOutput();
		return false;
	}

	// OpenGL rows run bottom up, images top down; the window is opaque.
	std::vector<u8> image(pixels.size());
	for (u32 y = 0; y < size.Height; ++y)
		std::memcpy(&image[y * pitch], &pixels[(size.Height - 1 - y) * pitch], pitch);
	for (u32 i = 3; i < image.size(); i += 4)
		image[i] = 255;

	video::IImage* picture = driver->createImageFromData(video::ECF_A8R8G8B8, size, image.data(), false, false);
	if (!picture)
	{
		std::fprintf(stderr, "%s: not enough memory for the image\n", fileName.c_str());
		noteFailedOutput();
		return false;
	}
	std::string error;
	const bool written = writeImageFile(driver, picture, fileName.c_str(), error);
	picture->drop();
	if (!written)
		std::fprintf(stderr, "%s\n", error.c_str());
	return written;
}

} // end namespace bench
} // end namespace orbelix
