#include "MaterialCutOut.h"

#include "ShadowConstants.h"

using namespace irr;

namespace orbelix
{
namespace shaders
{

namespace
{
//! Wrap modes under which filtering blends in the border colour.
bool samplesBorder(u8 wrap)
{
	return wrap == video::ETC_CLAMP || wrap == video::ETC_CLAMP_TO_BORDER || wrap == video::ETC_MIRROR_CLAMP
			|| wrap == video::ETC_MIRROR_CLAMP_TO_BORDER;
}

//! The lowest 8-bit alpha the cut-out keeps.
u32 lowestKeptAlpha()
{
	return static_cast<u32>(core::ceil32(CutOutAlpha * 255.0f));
}

//! 32-bit pixels, the usual case, read directly: a scene registers many
//! materials, and reload time counts.
bool holdsCutTexel32(const u8* pixels, const core::dimension2du& size, u32 pitch)
{
	const u32 lowestKept = lowestKeptAlpha();
	for (u32 y = 0; y < size.Height; ++y)
	{
		const u32* row = reinterpret_cast<const u32*>(pixels + static_cast<size_t>(y) * pitch);
		for (u32 x = 0; x < size.Width; ++x)
		{
			if ((row[x] >> 24) < lowestKept)
				return true;
		}
	}
	return false;
}

//! Any other format through the engine's image.
bool holdsCutTexelAnyFormat(video::IVideoDriver* driver, video::ITexture* texture, void* pixels)
{
	video::IImage* image = driver->createImageFromData(texture->getColorFormat(), texture->getSize(), pixels, true, false);
	bool found = true;
	if (image && image->getPitch() == texture->getPitch())
	{
		const core::dimension2du size = image->getDimension();
		const u32 lowestKept = lowestKeptAlpha();
		found = false;
		for (u32 y = 0; y < size.Height && !found; ++y)
			for (u32 x = 0; x < size.Width && !found; ++x)
				found = image->getPixel(x, y).getAlpha() < lowestKept;
	}
	if (image)
		image->drop();
	return found;
}

//! Filtering and mipmaps only average texels, so no lookup reads an alpha
//! below the lowest texel's.
bool holdsCutTexel(video::IVideoDriver* driver, video::ITexture* texture)
{
	void* pixels = texture->lock(video::ETLM_READ_ONLY);
	if (!pixels)
		return true;
	const bool found = texture->getColorFormat() == video::ECF_A8R8G8B8
			? holdsCutTexel32(static_cast<const u8*>(pixels), texture->getSize(), texture->getPitch())
			: holdsCutTexelAnyFormat(driver, texture, pixels);
	texture->unlock();
	return found;
}
} // end anonymous namespace

bool canCutOut(video::IVideoDriver* driver, const video::SMaterial& material)
{
	video::ITexture* texture = material.getTexture(0);
	if (!texture)
		return false;
	const video::SMaterialLayer& layer = material.TextureLayer[0];
	if (samplesBorder(layer.TextureWrapU) || samplesBorder(layer.TextureWrapV))
		return true;
	return holdsCutTexel(driver, texture);
}

} // end namespace shaders
} // end namespace orbelix
