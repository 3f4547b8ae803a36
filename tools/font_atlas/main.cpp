// Rasterises a TrueType font into the engine's XML bitmap font: a texture of
// white glyphs with coverage in alpha, and the XML file that names each
// character's cell.
//
//   orbelix_font_atlas <font.ttf> <em size in pixels> <output.xml>
//
// The texture lands beside the XML file, with the same name ending in
// ".png". The build target orbelix_generate_font remakes
// data/fonts/font_20.xml from DejaVu Sans.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <irrlicht.h>

#include "CFontAtlas.h"
#include "CGlyphRasterizer.h"

using namespace irr;

namespace
{
//! Printable ASCII and the printable half of Latin-1 (degree sign, umlauts...).
const u32 CharacterRanges[][2] = { { 0x20, 0x7e }, { 0xa0, 0xff } };
const u32 TextureWidth = 256;

std::string withoutFolder(const std::string& path)
{
	const size_t slash = path.find_last_of('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string texturePathFor(const std::string& xmlPath)
{
	const size_t dot = xmlPath.find_last_of('.');
	const size_t slash = xmlPath.find_last_of('/');
	const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
	return (hasExtension ? xmlPath.substr(0, dot) : xmlPath) + ".png";
}
}

int main(int argc, char** argv)
{
	if (argc != 4 || std::atoi(argv[2]) <= 0)
	{
		std::fprintf(stderr, "usage: %s <font.ttf> <em size in pixels> <output.xml>\n", argv[0]);
		return 2;
	}
	const std::string xmlPath = argv[3];
	const std::string texturePath = texturePathFor(xmlPath);

	CGlyphRasterizer rasterizer;
	if (!rasterizer.open(argv[1], (u32)std::atoi(argv[2])))
	{
		std::fprintf(stderr, "%s: FreeType cannot open %s\n", argv[0], argv[1]);
		return 1;
	}

	CFontAtlas atlas(rasterizer.getAscender(), rasterizer.getDescender());
	for (const auto& range : CharacterRanges)
	{
		for (u32 codePoint = range[0]; codePoint <= range[1]; ++codePoint)
		{
			SGlyph glyph;
			if (rasterizer.rasterize(codePoint, glyph))
				atlas.addGlyph(glyph);
		}
	}
	atlas.layOut(TextureWidth);

	// The null device only lends its image writer.
	IrrlichtDevice* device = createDevice(video::EDT_NULL);
	if (!device)
		return 1;
	device->getLogger()->setLogLevel(ELL_ERROR);
	const bool textureWritten = atlas.writeTexture(device->getVideoDriver(), texturePath.c_str());
	device->drop();

	if (!textureWritten || !atlas.writeDescription(xmlPath.c_str(), withoutFolder(texturePath).c_str()))
	{
		std::fprintf(stderr, "%s: cannot write %s\n", argv[0], xmlPath.c_str());
		return 1;
	}
	std::printf("%s: line height %u, texture %u x %u\n", xmlPath.c_str(), atlas.getLineHeight(),
			atlas.getTextureSize().Width, atlas.getTextureSize().Height);
	return 0;
}
