// How two main views of one scene, mode and side differ, and a picture of
// where.
#ifndef ORBELIX_BENCH_PICTURE_DIFFERENCE_H
#define ORBELIX_BENCH_PICTURE_DIFFERENCE_H

#include <irrlicht.h>
#include <string>

#include "CFrameVariant.h"

namespace orbelix
{
namespace bench
{

struct SPictureDifference
{
	//! Pixels with any channel different.
	irr::u32 changedPixels;
	//! The largest channel difference, of 255.
	irr::u32 maxChange;
};

//! Frames of different sizes differ everywhere.
SPictureDifference comparePictures(const SFrame& baseline, const SFrame& edit);

//! The baseline's picture dimmed to grey, each changed pixel red, from dark
//! for the smallest change to full for the largest. False with one line in error.
bool writeDifferenceImage(irr::video::IVideoDriver* driver, const SFrame& baseline, const SFrame& edit,
		const SPictureDifference& difference, const std::string& path, std::string& error);

} // end namespace bench
} // end namespace orbelix

#endif
