/*
 * Copies frames and textures out of OpenGL into SPixels and measures brightness and colour
 * differences on them. Both readers put the top row first, so the same rectangle can be applied to
 * either kind of picture. A read or frame that fails comes back as an empty SPixels, which callers
 * can tell by empty().
 */
#include "TestPixels.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstdlib>

#include "OrbelixEngine.h"

using namespace irr;

f32 luminance(video::SColor color)
{
	// The weights add up to 1, so white gives 255; pure green gives 0.587 * 255, about 149.7.
	return 0.299f * color.getRed() + 0.587f * color.getGreen() + 0.114f * color.getBlue();
}

u32 channelDistance(video::SColor a, video::SColor b)
{
	// The channels are unsigned: without the signed casts 10 - 20 would wrap round instead of
	// giving 10. Alpha does not count.
	return std::max({ (u32)std::abs((s32)a.getRed() - (s32)b.getRed()),
		(u32)std::abs((s32)a.getGreen() - (s32)b.getGreen()), (u32)std::abs((s32)a.getBlue() - (s32)b.getBlue()) });
}

// Unlike the SPixels measures, this does not clip rect: it must lie inside both pictures, since
// at() checks no bounds.
u32 largestDifference(const SPixels& a, const SPixels& b, const core::recti& rect)
{
	u32 largest = 0;
	for (s32 y = rect.UpperLeftCorner.Y; y < rect.LowerRightCorner.Y; ++y)
		for (s32 x = rect.UpperLeftCorner.X; x < rect.LowerRightCorner.X; ++x)
			largest = std::max(largest, channelDistance(a.at(x, y), b.at(x, y)));
	return largest;
}

f32 SPixels::meanLuminance(const core::recti& rect) const
{
	f32 sum = 0.0f;
	u32 count = 0;
	// The lower right corner is exclusive. On an 8 x 8 picture, a rect from (-5, 0) to (10, 10)
	// covers x and y from 0 to 7, 64 pixels.
	for (s32 y = std::max(0, rect.UpperLeftCorner.Y); y < std::min((s32)height, rect.LowerRightCorner.Y); ++y)
		for (s32 x = std::max(0, rect.UpperLeftCorner.X); x < std::min((s32)width, rect.LowerRightCorner.X); ++x)
		{
			sum += luminance(at(x, y));
			++count;
		}
	return count ? sum / count : 0.0f;
}

f32 SPixels::luminanceSpread(const core::recti& rect) const
{
	// The limits start crossed, so the first pixel sets both; if no pixel is visited they stay
	// crossed and the result is 0.
	f32 lo = 255.0f, hi = 0.0f;
	for (s32 y = std::max(0, rect.UpperLeftCorner.Y); y < std::min((s32)height, rect.LowerRightCorner.Y); ++y)
		for (s32 x = std::max(0, rect.UpperLeftCorner.X); x < std::min((s32)width, rect.LowerRightCorner.X); ++x)
		{
			const f32 l = luminance(at(x, y));
			lo = std::min(lo, l);
			hi = std::max(hi, l);
		}
	return hi >= lo ? hi - lo : 0.0f;
}

bool SPixels::writePng(video::IVideoDriver* driver, const io::path& fileName) const
{
	if (empty())
		return false;
	video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(width, height));
	if (!image)
		return false;
	for (u32 y = 0; y < height; ++y)
		for (u32 x = 0; x < width; ++x)
			image->setPixel(x, y, at(x, y));
	const bool written = driver->writeImageToFile(image, fileName);
	image->drop();
	return written;
}

SPixels readBackBuffer(video::IVideoDriver* driver)
{
	SPixels pixels;
	const core::dimension2du size = driver->getScreenSize();
	std::vector<u8> rgba(size.Width * size.Height * 4);
	glReadBuffer(GL_BACK);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, size.Width, size.Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
	pixels.width = size.Width;
	pixels.height = size.Height;
	pixels.colors.resize(size.Width * size.Height);
	for (u32 y = 0; y < size.Height; ++y)
	{
		// With a height of 4, y = 0 takes row 3 and y = 3 takes row 0. The bytes lie as RGBA,
		// while SColor takes alpha first.
		const u8* row = &rgba[(size.Height - 1 - y) * size.Width * 4]; // OpenGL rows run bottom-up
		for (u32 x = 0; x < size.Width; ++x)
			pixels.colors[y * size.Width + x] = video::SColor(row[x * 4 + 3], row[x * 4], row[x * 4 + 1], row[x * 4 + 2]);
	}
	return pixels;
}

SPixels readTexture(video::IVideoDriver* driver, video::ITexture* texture)
{
	SPixels pixels;
	if (!texture)
		return pixels;
	video::IImage* image = driver->createImage(texture, core::position2di(0, 0), texture->getSize());
	if (!image)
		return pixels;
	const core::dimension2du size = image->getDimension();
	pixels.width = size.Width;
	pixels.height = size.Height;
	pixels.colors.resize(size.Width * size.Height);
	for (u32 y = 0; y < size.Height; ++y)
		for (u32 x = 0; x < size.Width; ++x)
			pixels.colors[y * size.Width + x] = image->getPixel(x, y);
	image->drop();
	return pixels;
}

SPixels drawOrthographicFrame(scene::ISceneManager* smgr, const core::vector3df& position, f32 viewHeight,
		f32 farPlane, scene::ICameraSceneNode** camera)
{
	video::IVideoDriver* driver = smgr->getVideoDriver();
	scene::ICameraSceneNode* view = smgr->addCameraSceneNode(0, position, core::vector3df(0, 0, 0));
	const core::dimension2du screen = driver->getScreenSize();
	core::matrix4 ortho;
	// A 800 x 600 screen and a viewHeight of 6 give a view 8 units wide. The float comes first in
	// the product, so the division keeps its fraction.
	ortho.buildProjectionMatrixOrthoLH(viewHeight * screen.Width / screen.Height, viewHeight, 0.1f, farPlane);
	view->setProjectionMatrix(ortho, true);
	// Handed out before drawing, so the caller has the camera even when beginScene fails.
	if (camera)
		*camera = view;

	SPixels pixels;
	if (!orbelix::engine::beginScene(driver, orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH,
				video::SColor(255, 0, 0, 0), 1.0f, 0, video::SExposedVideoData(), 0))
		return pixels;
	smgr->drawAll();
	pixels = readBackBuffer(driver);
	driver->endScene();
	return pixels;
}
