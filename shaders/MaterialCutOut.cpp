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

//! Filtering and mipmaps only average texels, so no lookup reads an alpha
//! below the lowest texel's.
bool holdsCutTexel(video::IVideoDriver* driver, video::ITexture* texture)
{
	void* pixels = texture->lock(video::ETLM_READ_ONLY);
	if (!pixels)
		return true;
	bool found = true;
	video::IImage* image = driver->createImageFromData(texture->getColorFormat(), texture->getSize(), pixels, true, false);
	if (image && image->getPitch() == texture->getPitch())
	{
		const core::dimension2du size = image->getDimension();
		const u32 lowestKept = static_cast<u32>(core::ceil32(CutOutAlpha * 255.0f));
		found = false;
		for (u32 y = 0; y < size.Height && !found; ++y)
			for (u32 x = 0; x < size.Width && !found; ++x)
				found = image->getPixel(x, y).getAlpha() < lowestKept;
	}
	if (image)
		image->drop();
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
