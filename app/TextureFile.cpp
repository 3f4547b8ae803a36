#include "TextureFile.h"

#include <cstdio>
#include <memory>
#include <new>

#include "CByteSinkWriteFile.h"
#include "CReplacingFile.h"

using namespace irr;

namespace
{
const c8* const OutOfMemory = "not enough memory";
const c8* const Unreadable = "the texture could not be read";
const c8* const NotEncoded = "the image could not be encoded";
//! The driver reads textures back as 32-bit colours.
const std::size_t BytesPerPixel = 4;

//! Whether the two copies of the pixels the save makes (the driver's, read
//! back from the texture, and the encoder's) fit now. Checked ahead: the
//! engine is built without exceptions, so when an allocation fails inside
//! it, whatever it held at that moment is lost.
bool haveRoomForCopies(std::size_t bytes)
{
	try
	{
		std::unique_ptr<c8[]> driverCopy(new c8[bytes]);
		std::unique_ptr<c8[]> encoderCopy(new c8[bytes]);
		return true;
	}
	catch (const std::bad_alloc&)
	{
		return false;
	}
}

//! Encodes the pixels of a locked texture where the driver keeps them: a
//! copy of its own of a large map (1 GiB at the top quality) is one more
//! than needed and may not fit. Memory can still run out meanwhile, and the
//! engine's allocations then throw. Returns why it failed, or null.
const c8* encodeLockedPixels(video::IVideoDriver* driver, video::ITexture* texture, void* pixels,
		const io::path& fileName, orbelix::engine::IByteSink& sink)
{
	const c8* failure = 0;
	video::IImage* image = 0;
	try
	{
		image = driver->createImageFromData(texture->getColorFormat(), texture->getSize(), pixels, true, false);
		orbelix::engine::CByteSinkWriteFile file(fileName, sink);
		if (!image || image->getPitch() != texture->getPitch())
			failure = Unreadable;
		else if (!driver->writeImageToFile(image, &file, 0))
			failure = NotEncoded;
	}
	catch (const std::bad_alloc&)
	{
		failure = OutOfMemory;
	}
	if (image)
		image->drop();
	return failure;
}

const c8* encodeTexture(video::IVideoDriver* driver, video::ITexture* texture, const io::path& fileName,
		orbelix::engine::IByteSink& sink)
{
	const core::dimension2du size = texture->getSize();
	if (!haveRoomForCopies((std::size_t)size.Width * size.Height * BytesPerPixel))
		return OutOfMemory;

	void* pixels = 0;
	try
	{
		pixels = texture->lock(video::ETLM_READ_ONLY);
	}
	catch (const std::bad_alloc&)
	{
		return OutOfMemory;
	}
	if (!pixels)
		return Unreadable;
	const c8* failure = encodeLockedPixels(driver, texture, pixels, fileName, sink);
	texture->unlock();
	return failure;
}
}

bool saveTextureFile(video::IVideoDriver* driver, video::ITexture* texture, const io::path& fileName)
{
	CReplacingFile file(fileName.c_str());
	if (file.isOpen())
	{
		const c8* failure = encodeTexture(driver, texture, fileName, file);
		if (failure)
			file.discard(failure);
		else if (file.commit())
			return true;
	}
	std::fprintf(stderr, "Could not save \"%s\": %s.\n", fileName.c_str(), file.getError().c_str());
	return false;
}
