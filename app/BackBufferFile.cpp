/*
 * Copies the back buffer from OpenGL into an engine image, has the driver encode that through a
 * byte sink into a replacing file, and commits the file. The target is opened first, so a path
 * that cannot be opened costs no frame read. A failed read or encoding becomes a discard, whose
 * reason reaches the caller through the file's error text.
 */
#include "BackBufferFile.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/gl.h>
#include <cstring>
#include <vector>

#include "CByteSinkWriteFile.h"
#include "CReplacingFile.h"

using namespace irr;

namespace
{
const u32 BytesPerPixel = 4;

//! The frame top down as the engine's A8R8G8B8, opaque; null if it cannot be read.
video::IImage* readBackBuffer(video::IVideoDriver* driver)
{
	const core::dimension2du size = driver->getScreenSize();
	const u32 pitch = size.Width * BytesPerPixel;
	std::vector<u8> rows(static_cast<size_t>(pitch) * size.Height);
	// A window without area has no pixels, and &rows[0] below needs at least one byte.
	if (rows.empty())
		return 0;
	while (glGetError() != GL_NO_ERROR)
	{
		// Errors of earlier calls are not this read's.
	}
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadBuffer(GL_BACK);
	glReadPixels(0, 0, size.Width, size.Height, GL_RGBA, GL_UNSIGNED_BYTE, &rows[0]);
	if (glGetError() != GL_NO_ERROR)
		return 0;

	// OpenGL's rows run bottom up; RGBA bytes become the engine's colours.
	video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, size);
	if (!image)
		return 0;
	for (u32 y = 0; y < size.Height; ++y)
	{
		// At a height of 600, image row 0 comes from buffer row 599.
		const u8* row = &rows[static_cast<size_t>(size.Height - 1 - y) * pitch];
		for (u32 x = 0; x < size.Width; ++x)
		{
			const u8* pixel = row + x * BytesPerPixel;
			image->setPixel(x, y, video::SColor(255, pixel[0], pixel[1], pixel[2]));
		}
	}
	return image;
}
}

bool saveBackBufferFile(video::IVideoDriver* driver, const std::string& fileName, std::string& error)
{
	CReplacingFile file(fileName);
	if (!file.isOpen())
	{
		error = file.getError();
		return false;
	}
	video::IImage* image = readBackBuffer(driver);
	bool encoded = false;
	if (image)
	{
		orbelix::engine::CByteSinkWriteFile sink(fileName.c_str(), file);
		encoded = driver->writeImageToFile(image, &sink, 0);
		image->drop();
	}
	// Relies on commit returning false after a discard. The image was dropped above and is only
	// compared with null here.
	if (!image)
		file.discard("the frame could not be read");
	else if (!encoded)
		file.discard("the image could not be encoded");
	if (file.commit())
		return true;
	error = file.getError();
	return false;
}
