/*
 * Takes the sorted PNG names of the first folder, loads each name from both folders and reduces
 * every pair to a largest channel difference and two pixel counts. Those numbers fill one table
 * row and are held against the caller's two limits. A bad pair only turns the result to false, so
 * the remaining files are still compared and printed.
 */
#include "ImageCompare.h"

#include <irrlicht.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace irr;

namespace
{
struct SDifference
{
	unsigned maxDelta = 0;
	u32 differing = 0;     //!< pixels with any channel off
	u32 beyondOneStep = 0; //!< pixels with a channel off by more than 1
	u32 pixels = 0;
};

unsigned channelDelta(u32 a, u32 b)
{
	// Subtracts as signed: in u32, 3 - 5 would wrap to 4294967294 instead of giving 2.
	return static_cast<unsigned>(std::abs(static_cast<int>(a) - static_cast<int>(b)));
}

// Both images must have the same size, as the loops take their bounds from a alone; compareFolders
// checks this first.
SDifference compareImages(video::IImage* a, video::IImage* b)
{
	SDifference difference;
	const core::dimension2du size = a->getDimension();
	difference.pixels = size.Width * size.Height;
	for (u32 y = 0; y < size.Height; ++y)
	{
		for (u32 x = 0; x < size.Width; ++x)
		{
			const video::SColor p = a->getPixel(x, y);
			const video::SColor q = b->getPixel(x, y);
			// The worst channel stands for the pixel: channels off by 0, 1, 0 and 3 give 3, which
			// counts once in differing and once in beyondOneStep.
			const unsigned delta = std::max(std::max(channelDelta(p.getAlpha(), q.getAlpha()), channelDelta(p.getRed(), q.getRed())),
					std::max(channelDelta(p.getGreen(), q.getGreen()), channelDelta(p.getBlue(), q.getBlue())));
			difference.maxDelta = std::max(difference.maxDelta, delta);
			difference.differing += delta > 0 ? 1 : 0;
			difference.beyondOneStep += delta > 1 ? 1 : 0;
		}
	}
	return difference;
}

double percent(u32 part, u32 whole)
{
	return whole ? 100.0 * part / whole : 0.0;
}
}

bool compareFolders(const std::string& before, const std::string& after, unsigned maxDelta, double maxShare)
{
	std::vector<std::string> files;
	// With the error code, a folder that cannot be opened yields no entries instead of throwing,
	// and ends in the message for an empty list.
	std::error_code error;
	for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(before, error))
	{
		if (entry.path().extension() == ".png")
			files.push_back(entry.path().filename().string());
	}
	std::sort(files.begin(), files.end());
	if (files.empty())
	{
		std::fprintf(stderr, "no pictures in %s\n", before.c_str());
		return false;
	}

	SIrrlichtCreationParameters parameters;
	// The null driver opens no window, and images load and read in main memory.
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_ERROR;
	IrrlichtDevice* device = createDeviceEx(parameters);
	if (!device)
		return false;
	video::IVideoDriver* driver = device->getVideoDriver();

	bool within = true;
	std::printf("%-36s %9s %11s %11s\n", "file", "max delta", "% differing", "% beyond 1");
	for (const std::string& file : files)
	{
		video::IImage* a = driver->createImageFromFile((std::filesystem::path(before) / file).string().c_str());
		video::IImage* b = driver->createImageFromFile((std::filesystem::path(after) / file).string().c_str());
		if (!a || !b || a->getDimension() != b->getDimension())
		{
			std::printf("%-36s missing or of another size\n", file.c_str());
			within = false;
		}
		else
		{
			const SDifference difference = compareImages(a, b);
			// Both limits must hold. maxShare is a fraction, percent() gives 0 to 100: with 0.001,
			// a 1024x768 picture passes with 786 differing pixels and fails with 787.
			const bool ok = difference.maxDelta <= maxDelta && percent(difference.differing, difference.pixels) <= maxShare * 100.0;
			std::printf("%-36s %9u %11.4f %11.4f%s\n", file.c_str(), difference.maxDelta,
					percent(difference.differing, difference.pixels), percent(difference.beyondOneStep, difference.pixels),
					ok ? "" : "  OUT OF BOUNDS");
			within = within && ok;
		}
		// Either image may be null here, when only one of the two loaded.
		if (a)
			a->drop();
		if (b)
			b->drop();
	}
	device->drop();
	std::printf("%zu files: %s\n", files.size(), within ? "all within bounds" : "SOME OUT OF BOUNDS");
	return within;
}
