/*
 * Compares two rendered frames pixel by pixel and draws where they differ. comparePictures yields
 * the count and the largest change, and writeDifferenceImage needs that result for the same two
 * frames, because it scales its red by the largest change. Both measure a pixel with
 * channelChange, so the pixels marked are the pixels counted.
 */
#include "PictureDifference.h"

#include <algorithm>
#include <cstdlib>

#include "OutputFiles.h"

namespace orbelix
{
namespace bench
{

using namespace irr;

namespace
{
//! The unchanged picture at a quarter of its brightness, grey.
const u32 BackgroundDivisor = 4 * 3;
//! The smallest change still shows clearly.
const u32 LeastMark = 96;

// The largest difference of the first three channels, not their sum: (10, 20, 30) against (12, 20,
// 25) gives 5.
u32 channelChange(const u8* a, const u8* b)
{
	u32 largest = 0;
	for (int channel = 0; channel < 3; ++channel)
		largest = std::max(largest, (u32)std::abs((int)a[channel] - (int)b[channel]));
	return largest;
}
}

SPictureDifference comparePictures(const SFrame& baseline, const SFrame& edit)
{
	SPictureDifference difference = { 0, 0 };
	if (baseline.width != edit.width || baseline.height != edit.height)
	{
		// Without matching positions the larger area counts as changed, at the full 255.
		difference.changedPixels = std::max(baseline.width * baseline.height, edit.width * edit.height);
		difference.maxChange = 255;
		return difference;
	}
	for (u32 y = 0; y < baseline.height; ++y)
	{
		for (u32 x = 0; x < baseline.width; ++x)
		{
			const u32 change = channelChange(baseline.at(x, y), edit.at(x, y));
			if (change == 0)
				continue;
			++difference.changedPixels;
			difference.maxChange = std::max(difference.maxChange, change);
		}
	}
	return difference;
}

bool writeDifferenceImage(video::IVideoDriver* driver, const SFrame& baseline, const SFrame& edit,
		const SPictureDifference& difference, const std::string& path, std::string& error)
{
	const bool sameSize = baseline.width == edit.width && baseline.height == edit.height;
	video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(baseline.width, baseline.height));
	if (!image)
	{
		error = path + ": not enough memory for the image";
		noteFailedOutput();
		return false;
	}
	for (u32 y = 0; y < baseline.height; ++y)
	{
		for (u32 x = 0; x < baseline.width; ++x)
		{
			const u8* pixel = baseline.at(x, y);
			// With unequal sizes edit is not read at all, as x and y may lie outside it.
			const u32 change = sameSize ? channelChange(pixel, edit.at(x, y)) : 255;
			video::SColor colour;
			if (change == 0)
			{
				// White gives 765 / 12 = 63, well below the weakest red of 96.
				const u32 grey = (pixel[0] + pixel[1] + pixel[2]) / BackgroundDivisor;
				colour.set(255, grey, grey, grey);
			}
			else
				colour.set(255, LeastMark + (255 - LeastMark) * change / std::max<u32>(difference.maxChange, 1), 0, 0);
			image->setPixel(x, y, colour);
		}
	}
	const bool written = writeImageFile(driver, image, path, error);
	image->drop();
	return written;
}

} // end namespace bench
} // end namespace orbelix
