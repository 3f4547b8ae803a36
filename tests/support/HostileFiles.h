// Hostile inputs too big (or too binary) to keep as fixtures, written by the
// tests that need them, and the scene text those tests wrap them in.
#ifndef ORBELIX_HOSTILE_FILES_H
#define ORBELIX_HOSTILE_FILES_H

#include <irrlicht.h>
#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

//! A mesh every scene of these tests can name: the bench's own marble.
const char* const ShippedSphere = "data/objects/sphere.obj";

//! Attributes a scene file must give: the loader takes missing ones as 0.
inline const char* shownUnscaledXml()
{
	return "<vector3d name=\"Scale\" value=\"1, 1, 1\" /><bool name=\"Visible\" value=\"true\" />";
}

//! A mesh node of a scene file; materials, if any, is a <materials> element.
inline std::string meshNodeXml(const std::string& name, const std::string& mesh, const std::string& materials = "")
{
	return "<node type=\"mesh\"><attributes><string name=\"Name\" value=\"" + name + "\" />" + shownUnscaledXml() +
		"<string name=\"Mesh\" value=\"" + mesh + "\" /></attributes>" + materials + "</node>\n";
}

//! The materials element giving material 0 a texture.
inline std::string textureMaterialXml(const std::string& texture)
{
	return "<materials><attributes><enum name=\"Type\" value=\"solid\" /><bool name=\"Lighting\" value=\"true\" />"
		"<texture name=\"Texture1\" value=\"" + texture + "\" /></attributes></materials>";
}

inline std::string sceneXml(const std::string& nodes)
{
	return "<?xml version=\"1.0\"?>\n<irr_scene>\n" + nodes + "</irr_scene>\n";
}

inline void writeTextFile(const std::string& path, const std::string& text)
{
	std::ofstream(path, std::ios::binary) << text;
}

//! A scene of levels nested placeholder nodes (a type nothing creates) with
//! the mesh node "deepest" innermost; closed, the mesh node "after" follows
//! at the top level; unclosed, the file ends inside the innermost level.
inline std::string nestedSceneXml(irr::u32 levels, bool closed, const std::string& mesh)
{
	std::string text = "<?xml version=\"1.0\"?>\n<irr_scene>\n";
	for (irr::u32 i = 0; i < levels; ++i)
		text += "<node type=\"ForeignLevel\">\n";
	if (!closed)
		return text;
	text += meshNodeXml("deepest", mesh);
	for (irr::u32 i = 0; i < levels; ++i)
		text += "</node>\n";
	return text + meshNodeXml("after", mesh) + "</irr_scene>\n";
}

namespace hostile_png
{
inline std::string bigEndian(irr::u32 value)
{
	const char bytes[4] = { (char)(value >> 24), (char)(value >> 16), (char)(value >> 8), (char)value };
	return std::string(bytes, 4);
}

inline void writeChunk(std::ofstream& out, const char* type, const std::string& data)
{
	const std::string typed = std::string(type) + data;
	out << bigEndian((irr::u32)data.size()) << typed
		<< bigEndian((irr::u32)crc32(0, (const Bytef*)typed.data(), (uInt)typed.size()));
}
}

//! An 8-bit RGBA PNG of the given size whose data holds only its first rows
//! (all zero): enough to be decoded up to there, in a file of a few KiB.
inline void writePng(const std::string& path, irr::u32 width, irr::u32 height, irr::u32 rows)
{
	using namespace hostile_png;
	const std::string raw((size_t)rows * (1 + 4 * (size_t)width), '\0');
	uLongf packedSize = compressBound((uLong)raw.size());
	std::string packed(packedSize, '\0');
	compress2((Bytef*)&packed[0], &packedSize, (const Bytef*)raw.data(), (uLong)raw.size(), 9);
	packed.resize(packedSize);

	std::ofstream out(path, std::ios::binary);
	out.write("\x89PNG\r\n\x1a\n", 8);
	// depth 8, colour type 6 (RGBA), deflate, no filter method, no interlace
	writeChunk(out, "IHDR", bigEndian(width) + bigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5));
	writeChunk(out, "IDAT", packed);
	writeChunk(out, "IEND", "");
}

namespace hostile_bmp
{
inline std::string littleEndian(irr::u32 value, int bytes)
{
	std::string text;
	for (int i = 0; i < bytes; ++i)
		text += (char)(value >> (8 * i));
	return text;
}
}

//! A BMP of the given size and pixel format (compression 1 is RLE8, 2 RLE4)
//! with palette (0x00RRGGBB entries) and data as given, its data size the
//! data's.
inline void writeBmp(const std::string& path, irr::u32 width, irr::u32 height, irr::u32 bitsPerPixel,
		irr::u32 compression, const std::vector<irr::u32>& palette, const std::string& data)
{
	using hostile_bmp::littleEndian;
	const irr::u32 FileHeaderSize = 14;
	const irr::u32 InfoHeaderSize = 40;
	const irr::u32 offset = FileHeaderSize + InfoHeaderSize + 4 * (irr::u32)palette.size();
	std::string file = "BM" + littleEndian(offset + (irr::u32)data.size(), 4) + littleEndian(0, 4) +
		littleEndian(offset, 4);
	file += littleEndian(InfoHeaderSize, 4) + littleEndian(width, 4) + littleEndian(height, 4) +
		littleEndian(1, 2) + littleEndian(bitsPerPixel, 2) + littleEndian(compression, 4) +
		littleEndian((irr::u32)data.size(), 4) + littleEndian(0, 4) + littleEndian(0, 4) +
		littleEndian((irr::u32)palette.size(), 4) + littleEndian(0, 4);
	for (irr::u32 colour : palette)
		file += littleEndian(colour, 4);
	writeTextFile(path, file + data);
}

#endif
