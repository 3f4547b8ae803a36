// Broken and hostile data of the kinds a user's scene folder can hold, fed
// through the bench's own paths: the initial scene and font, and a scene
// chosen from the panel's list. Each used to end, freeze or overrun the
// program inside the engine's loaders; now the engine refuses what it cannot
// use, the rest loads, and the bench keeps drawing and writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaders.h"
#include "CScratchDataFolder.h"
#include "HostileFiles.h"
#include "NotAFileCases.h"
#include "SceneQueries.h"
#include "TestDevices.h"
#include "TestPanelInput.h"

using namespace irr;

namespace
{
//! The bytes this process has read so far (Linux's rchar), -1 where the
//! system does not count them.
long long bytesReadByProcess()
{
	std::ifstream io("/proc/self/io");
	std::string name;
	long long value = 0;
	while (io >> name >> value)
		if (name == "rchar:")
			return value;
	return -1;
}

const u32 FramesPerCase = 3;
const u32 MarbleCount = 16;
//! Far beyond the engine's nesting limit (and its stack without one).
const u32 HostileNesting = 80000;
//! The scene reader's nesting limit; it counts its own levels, the scene
//! element's among them, so a level or two fewer of nodes load.
const u32 NestingLimit = 1024;
//! Digits of a face index: far beyond any word buffer of the OBJ loader.
const size_t OverlongDigits = 5000;
//! Where each case puts the files its scene names.
const char* const HostileFolder = "hostile";

std::set<std::string> withMarbles(std::set<std::string> names)
{
	for (u32 i = 1; i <= MarbleCount; ++i)
		names.insert("Marble_" + std::to_string(i));
	return names;
}

//! The holder (the marble's parent) of marble n, 1 to 16.
scene::ISceneNode* marbleHolder(scene::ISceneManager* smgr, u32 n)
{
	scene::ISceneNode* marble = smgr->getSceneNodeFromName(("Marble_" + std::to_string(n)).c_str());
	return marble ? marble->getParent() : nullptr;
}

//! Levels of placeholder nodes below the root, following the first one.
u32 placeholderDepth(scene::ISceneManager* smgr)
{
	u32 depth = 0;
	scene::ISceneNode* node = smgr->getRootSceneNode();
	for (bool deeper = true; deeper;)
	{
		deeper = false;
		for (scene::ISceneNode* child : node->getChildren())
		{
			if (child->getType() == scene::ESNT_EMPTY && child->getID() == -1 && !child->isDebugObject())
			{
				node = child;
				++depth;
				deeper = true;
				break;
			}
		}
	}
	return depth;
}

//! Writes a case's scene (and what it names) below the working folder;
//! answers the scene's text.
typedef std::function<std::string(const std::string& folder, video::IVideoDriver* driver)> FWrite;
typedef std::function<void(IrrlichtDevice* device)> FCheck;

struct SSceneCase
{
	const char* name;
	FWrite write;
	//! Names of the nodes the shader manager must hold afterwards.
	std::set<std::string> registered;
	FCheck check;
};

void PrintTo(const SSceneCase& c, std::ostream* os)
{
	*os << c.name;
}

std::string hostilePath(const std::string& file)
{
	return std::string(HostileFolder) + "/" + file;
}

//! A scene of a mesh node "hostile" with the fixture's mesh, then "after".
FWrite meshFixture(const char* fixture)
{
	return [fixture](const std::string& folder, video::IVideoDriver*) {
		std::filesystem::copy_file(fixturePath(std::string("hostile/") + fixture), folder + "/" + hostilePath(fixture));
		return sceneXml(meshNodeXml("hostile", hostilePath(fixture)) + meshNodeXml("after", ShippedSphere));
	};
}

std::string overlongIndexScene(const std::string& folder, video::IVideoDriver*)
{
	writeTextFile(folder + "/" + hostilePath("overlong.obj"),
			"v -5 0 -5\nv 5 0 -5\nv 5 0 5\nf 1 2 " + std::string(OverlongDigits, '7') + "\n");
	return sceneXml(meshNodeXml("hostile", hostilePath("overlong.obj")) + meshNodeXml("after", ShippedSphere));
}

//! A scene of the mesh node "after", then the text tail where the file ends.
FWrite cutScene(const char* tail)
{
	return [tail](const std::string&, video::IVideoDriver*) {
		return "<?xml version=\"1.0\"?>\n<irr_scene>\n" + meshNodeXml("after", ShippedSphere) + tail;
	};
}

//! A sphere "hostile" textured with a PNG of the given size, then "after".
FWrite pngScene(const char* file, std::function<core::dimension2du(video::IVideoDriver*)> size, u32 rows)
{
	return [=](const std::string& folder, video::IVideoDriver* driver) {
		const core::dimension2du side = size(driver);
		writePng(folder + "/" + hostilePath(file), side.Width, side.Height, rows ? rows : side.Height);
		return sceneXml(meshNodeXml("hostile", ShippedSphere, textureMaterialXml(hostilePath(file))) +
			meshNodeXml("after", ShippedSphere));
	};
}

//! Its width times height times four bytes wraps 32 bits to 256 KiB, and
//! its two rows of data fill twice that.
core::dimension2du wrappingSize(video::IVideoDriver*)
{
	return core::dimension2du(65536, 16385);
}

//! One pixel wide, one row taller than the driver's textures.
core::dimension2du tallerThanTextures(video::IVideoDriver* driver)
{
	return core::dimension2du(1, driver->getMaxTextureSize().Height + 1);
}

void checkTextureRefused(IrrlichtDevice* device)
{
	scene::ISceneNode* node = device->getSceneManager()->getSceneNodeFromName("hostile");
	ASSERT_NE(node, nullptr);
	EXPECT_EQ(node->getMaterial(0).getTexture(0), nullptr);
}

//! The node "hostile" shows the fixture's quad: two triangles.
void checkQuad(IrrlichtDevice* device)
{
	scene::ISceneNode* node = device->getSceneManager()->getSceneNodeFromName("hostile");
	ASSERT_NE(node, nullptr);
	ASSERT_EQ(node->getType(), scene::ESNT_MESH);
	scene::IMesh* mesh = static_cast<scene::IMeshSceneNode*>(node)->getMesh();
	ASSERT_NE(mesh, nullptr);
	u32 indices = 0;
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
		indices += mesh->getMeshBuffer(i)->getIndexCount();
	EXPECT_EQ(indices, 6u);
}

//! A mesh node "hostile" with a mesh file of the given bytes, then "after".
FWrite meshBytesScene(const char* file, const std::string& bytes)
{
	return [=](const std::string& folder, video::IVideoDriver*) {
		writeTextFile(folder + "/" + hostilePath(file), bytes);
		return sceneXml(meshNodeXml("hostile", hostilePath(file)) + meshNodeXml("after", ShippedSphere));
	};
}

//! A sphere "hostile" textured with the file, then "after".
std::string texturedSphereScene(const char* file)
{
	return sceneXml(meshNodeXml("hostile", ShippedSphere, textureMaterialXml(hostilePath(file))) +
		meshNodeXml("after", ShippedSphere));
}

//! texturedSphereScene with a file of the given bytes.
FWrite textureBytesScene(const char* file, const std::string& bytes)
{
	return [=](const std::string& folder, video::IVideoDriver*) {
		writeTextFile(folder + "/" + hostilePath(file), bytes);
		return texturedSphereScene(file);
	};
}

//! texturedSphereScene with a BMP (see writeBmp).
FWrite bmpScene(const char* file, u32 width, u32 height, u32 bitsPerPixel, u32 compression,
		const std::vector<u32>& palette, const std::string& data)
{
	return [=](const std::string& folder, video::IVideoDriver*) {
		writeBmp(folder + "/" + hostilePath(file), width, height, bitsPerPixel, compression, palette, data);
		return texturedSphereScene(file);
	};
}

//! The texture of "hostile" is the BMP file, its pixels (top row first)
//! decoded as given.
FCheck bmpDecodedAs(const char* file, std::vector<std::vector<video::SColor>> rows)
{
	return [=](IrrlichtDevice* device) {
		scene::ISceneNode* node = device->getSceneManager()->getSceneNodeFromName("hostile");
		ASSERT_NE(node, nullptr);
		EXPECT_NE(node->getMaterial(0).getTexture(0), nullptr);
		video::IImage* image = device->getVideoDriver()->createImageFromFile(hostilePath(file).c_str());
		ASSERT_NE(image, nullptr);
		ASSERT_EQ(image->getDimension(), core::dimension2du((u32)rows[0].size(), (u32)rows.size()));
		for (u32 y = 0; y < rows.size(); ++y)
			for (u32 x = 0; x < rows[y].size(); ++x)
				EXPECT_EQ(image->getPixel(x, y).color | 0xff000000, rows[y][x].color) << x << ", " << y;
		image->drop();
	};
}

std::string bytes(std::initializer_list<int> values)
{
	std::string text;
	for (int value : values)
		text += (char)value;
	return text;
}

const video::SColor Red(255, 255, 0, 0);
const video::SColor Blue(255, 0, 0, 255);
const video::SColor Black(255, 0, 0, 0);
const std::vector<u32> RedBlue = { 0xff0000, 0x0000ff };

// Files in formats whose loaders the engine leaves out, each as it used to
// overrun, loop or run away in its loader: now refused as unsupported.
// 3DS: a chunk of length 0 in the main chunk.
const std::string Zero3dsChunk = bytes({ 0x4d, 0x4d, 6 + 6, 0, 0, 0, 0x3d, 0x3d, 0, 0, 0, 0 });
// MD2: a header counting one vertex and 2^31 - 1 texture coordinates.
const std::string HugeMd2Counts = "IDP2" + bytes({ 8, 0, 0, 0 }) + std::string(16, '\0') +
	bytes({ 1, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f }) + std::string(44, '\0');
// PLY: four billion vertices announced.
const std::string HugePlyCount = "ply\nformat ascii 1.0\nelement vertex 4000000000\nproperty float x\nend_header\n0\n";
// JPEG: cut short inside its first quantisation table.
const std::string CutJpeg = bytes({ 0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0,
	0xff, 0xdb, 0, 67, 0, 16, 11, 12, 14, 12, 10, 16 });
// TGA: an RLE packet of 128 pixels in a one-pixel image.
const std::string TgaRunPastImage = bytes({ 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 0, 0xff, 1, 2, 3, 4 });

FWrite gridScene(const char* marblesPerRow)
{
	return [marblesPerRow](const std::string&, video::IVideoDriver*) {
		return sceneXml(std::string("<node type=\"StartingGridScenenode\"><attributes>"
			"<string name=\"Name\" value=\"grid\" />") + shownUnscaledXml() +
			"<int name=\"MarblesPerRow\" value=\"" + marblesPerRow + "\" />"
			"<float name=\"Width\" value=\"10\" /><float name=\"RowLength\" value=\"50\" />"
			"<float name=\"Angle\" value=\"0\" /><float name=\"Offset\" value=\"0.2\" />"
			"</attributes></node>\n" + meshNodeXml("after", ShippedSphere));
	};
}

//! Marble 16's holder stands at position.
FCheck lastMarbleAt(core::vector3df position)
{
	return [position](IrrlichtDevice* device) {
		scene::ISceneNode* holder = marbleHolder(device->getSceneManager(), MarbleCount);
		ASSERT_NE(holder, nullptr);
		EXPECT_EQ(holder->getPosition(), position);
	};
}

std::string nestedScene(const std::string&, video::IVideoDriver*)
{
	return nestedSceneXml(HostileNesting, true, ShippedSphere);
}

void expectNestingCut(scene::ISceneManager* smgr)
{
	const u32 depth = placeholderDepth(smgr);
	EXPECT_LE(depth, NestingLimit);
	EXPECT_GE(depth, NestingLimit - 2);
}

void checkNestingCut(IrrlichtDevice* device)
{
	expectNestingCut(device->getSceneManager());
	EXPECT_EQ(device->getSceneManager()->getSceneNodeFromName("deepest"), nullptr);
}

const SSceneCase SceneCases[] = {
	// A mesh the OBJ loader refuses leaves its node without one, which has
	// nothing to register.
	{ "ObjFaceBeyondVertices", meshFixture("face_beyond_vertices.obj"), { "after" }, nullptr },
	{ "ObjFaceBeforeVertices", meshFixture("face_before_vertices.obj"), { "after" }, nullptr },
	{ "ObjNormalBeyondNormals", meshFixture("normal_beyond_normals.obj"), { "after" }, nullptr },
	{ "ObjOverlongIndex", overlongIndexScene, { "after" }, nullptr },
	// A face without corners is passed over; the quad after it loads.
	{ "ObjEmptyFace", meshFixture("empty_face.obj"), { "hostile", "after" }, nullptr },
	// An OBJ whose last line has no newline loads whole.
	{ "ObjLastLineUnended", meshFixture("last_line_unended.obj"), { "hostile", "after" }, checkQuad },
	// A scene cut short inside a comment or a tag keeps what came before.
	{ "SceneCutInComment", cutScene("<!-- cut sh"), { "after" }, nullptr },
	{ "SceneCutInTag", cutScene("<node type=\"mesh\"><attributes><string na"), { "after" }, nullptr },
	{ "PngSizeWraps", pngScene("wraps.png", wrappingSize, 2), { "hostile", "after" }, checkTextureRefused },
	{ "PngTallerThanTextures", pngScene("tall.png", tallerThanTextures, 0), { "hostile", "after" },
		checkTextureRefused },
	// Beyond 32 bits the count saturates, then the grid clamps it: 16 a
	// row (one row, each marble 0.2 / 16 row lengths behind the one before),
	// or 1 a row; wrapped, it read as 2, as the smallest int or the largest.
	{ "MarblesPerRowWrapsToTwo", gridScene("4294967298"), withMarbles({ "after" }),
		lastMarbleAt(core::vector3df(5, 2.5f, 9.375f)) },
	{ "MarblesPerRowJustBeyond", gridScene("2147483648"), withMarbles({ "after" }),
		lastMarbleAt(core::vector3df(5, 2.5f, 9.375f)) },
	{ "MarblesPerRowJustBelow", gridScene("-2147483649"), withMarbles({ "after" }),
		lastMarbleAt(core::vector3df(0, 2.5f, 750)) },
	{ "NestedTooDeep", nestedScene, { "after" }, checkNestingCut },
	{ "ThreeDsZeroLengthChunk", meshBytesScene("zero.3ds", Zero3dsChunk), { "after" }, nullptr },
	{ "Md2HugeCounts", meshBytesScene("huge.md2", HugeMd2Counts), { "after" }, nullptr },
	{ "PlyHugeCount", meshBytesScene("huge.ply", HugePlyCount), { "after" }, nullptr },
	{ "TgaRunPastImage", textureBytesScene("run.tga", TgaRunPastImage), { "hostile", "after" }, checkTextureRefused },
	{ "JpegCutShort", textureBytesScene("cut.jpg", CutJpeg), { "hostile", "after" }, checkTextureRefused },
	// BMP stays (the engine's built-in font is one): its RLE runs, skips
	// and literal pixels are bounded by the image and the data.
	{ "BmpRle8Whole", bmpScene("rle8.bmp", 2, 2, 8, 1, RedBlue, bytes({ 2, 0, 0, 0, 2, 1, 0, 0, 0, 1 })),
		{ "hostile", "after" }, bmpDecodedAs("rle8.bmp", { { Blue, Blue }, { Red, Red } }) },
	{ "BmpRle8Literal", bmpScene("literal.bmp", 3, 1, 8, 1, RedBlue, bytes({ 0, 3, 1, 0, 1, 0, 0, 1 })),
		{ "hostile", "after" }, bmpDecodedAs("literal.bmp", { { Blue, Red, Blue } }) },
	{ "BmpRle4Whole", bmpScene("rle4.bmp", 3, 1, 4, 2, RedBlue, bytes({ 3, 0x10, 0, 1 })),
		{ "hostile", "after" }, bmpDecodedAs("rle4.bmp", { { Blue, Red, Blue } }) },
	{ "BmpRle8RunPastImage", bmpScene("run8.bmp", 2, 2, 8, 1, RedBlue, bytes({ 255, 1, 0, 1 })),
		{ "hostile", "after" }, checkTextureRefused },
	{ "BmpRle4RunPastImage", bmpScene("run4.bmp", 2, 2, 4, 2, RedBlue, bytes({ 255, 0x11, 0, 1 })),
		{ "hostile", "after" }, checkTextureRefused },
	{ "BmpRle8LiteralPastData", bmpScene("short.bmp", 255, 1, 8, 1, RedBlue, bytes({ 0, 200, 1, 1 })),
		{ "hostile", "after" }, checkTextureRefused },
	{ "BmpRle8SkipPastImage", bmpScene("skip.bmp", 2, 2, 8, 1, RedBlue, bytes({ 0, 2, 0, 255, 0, 1 })),
		{ "hostile", "after" }, checkTextureRefused },
	{ "BmpRle8Of24BitPixels", bmpScene("rle24.bmp", 2, 2, 24, 1, {}, bytes({ 4, 1, 0, 1 })),
		{ "hostile", "after" }, checkTextureRefused },
	{ "BmpRle8CannotFillImage", bmpScene("vast.bmp", 4096, 4096, 8, 1, RedBlue, bytes({ 255, 1, 0, 1 })),
		{ "hostile", "after" }, checkTextureRefused },
	{ "BmpRowsMissing", bmpScene("rows.bmp", 4, 4, 8, 0, RedBlue, std::string(4, '\1')),
		{ "hostile", "after" }, checkTextureRefused },
	// Rows of 16-bit pixels padded to four bytes.
	{ "BmpRgb16OddWidth", bmpScene("rgb16.bmp", 1, 2, 16, 0, {}, bytes({ 0x00, 0x7c, 0, 0, 0x1f, 0x00, 0, 0 })),
		{ "hostile", "after" }, bmpDecodedAs("rgb16.bmp", { { Blue }, { Red } }) },
	// An index past a short palette reads as black.
	{ "BmpIndexPastPalette", bmpScene("palette.bmp", 1, 1, 8, 0, { 0xff0000 }, bytes({ 200, 0, 0, 0 })),
		{ "hostile", "after" }, bmpDecodedAs("palette.bmp", { { Black } }) },
};

class HostileScene : public OpenGLTest, public ::testing::WithParamInterface<SSceneCase>
{
};

class HostileFont : public OpenGLTest, public ::testing::WithParamInterface<const char*>
{
};

class DataFolderEntry : public OpenGLTest, public ::testing::WithParamInterface<not_a_file::SCase>
{
};

//! The scene list's item of a case: its name in lower case, as the
//! engine's file list gives names on Windows.
std::string sceneItem(const char* name)
{
	std::string item(name);
	std::transform(item.begin(), item.end(), item.begin(), [](unsigned char c) { return (char)std::tolower(c); });
	return item;
}

bool runFrames(COrbelixShaderTest& bench, u32 count)
{
	for (u32 i = 0; i < count; ++i)
	{
		if (!bench.run())
			return false;
	}
	return true;
}
}

TEST_P(HostileScene, LoadsFromTheListWithoutWhatTheEngineRefuses)
{
	const SSceneCase& c = GetParam();
	CScratchDataFolder folder(std::string("hostile_") + c.name, {});
	std::filesystem::create_directory(folder.getPath() + "/" + HostileFolder);
	writeTextFile(folder.getPath() + "/data/scenes/" + sceneItem(c.name) + ".xml", c.write(folder.getPath(), m_pDriver));
	const std::set<std::string> before = CScratchDataFolder::listEntries(folder.getPath());
	folder.enter();
	{
		CNoWaitClock clock;
		COrbelixShaderTest bench(m_pDevice, &clock);
		ASSERT_TRUE(runFrames(bench, FramesPerCase));

		loadListedScene(m_pDevice, sceneItem(c.name));
		ASSERT_TRUE(runFrames(bench, FramesPerCase));

		EXPECT_EQ(registeredNodeNames(*bench.getShaders()), c.registered);
		EXPECT_NE(bench.getShaders()->getLightCameraNear(), nullptr);
		EXPECT_EQ(m_pSmgr->getActiveCamera(), bench.getCamera());
		if (c.check)
			c.check(m_pDevice);
	}
	folder.leave();
	EXPECT_EQ(CScratchDataFolder::listEntries(folder.getPath()), before) << "nothing written, nothing lost";
}

INSTANTIATE_TEST_SUITE_P(Data, HostileScene, ::testing::ValuesIn(SceneCases),
		[](const ::testing::TestParamInfo<SSceneCase>& info) { return std::string(info.param.name); });

// The font is refused whole and the panel keeps the engine's built-in one.
TEST_P(HostileFont, LeavesTheBuiltInFont)
{
	CScratchDataFolder folder(std::string("font_") + GetParam(), { "fonts/font_20.xml" });
	std::filesystem::copy_file(fixturePath(std::string("hostile/") + GetParam() + ".xml"),
			folder.getPath() + "/data/fonts/font_20.xml");
	folder.enter();
	{
		CNoWaitClock clock;
		COrbelixShaderTest bench(m_pDevice, &clock);
		ASSERT_TRUE(runFrames(bench, FramesPerCase));
		EXPECT_EQ(m_pGui->getSkin()->getFont(), m_pGui->getBuiltInFont());
		EXPECT_FALSE(bench.getShaders()->getNodes().empty()) << "the scene is there";
	}
	folder.leave();
}

INSTANTIATE_TEST_SUITE_P(Data, HostileFont,
		::testing::Values("font_texture_index_negative", "font_texture_index_huge",
			"font_character_texture_missing", "font_character_outside_texture", "font_character_unnamed"),
		[](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(OpenGLTest, UnclosedNestingAsTheInitialSceneLoadsDownToTheLimit)
{
	CScratchDataFolder folder("hostile_initial_nesting", { "scenes/four_obstacles.xml" });
	writeTextFile(folder.getPath() + "/data/scenes/four_obstacles.xml", nestedSceneXml(HostileNesting, false, ShippedSphere));
	folder.enter();
	{
		CNoWaitClock clock;
		COrbelixShaderTest bench(m_pDevice, &clock);
		ASSERT_TRUE(runFrames(bench, FramesPerCase));
		EXPECT_TRUE(bench.getShaders()->getNodes().empty());
		expectNestingCut(m_pSmgr);
	}
	folder.leave();
}

// A scene file of 512 MiB (sparse: no disk space) used to take five times
// its size in memory before it gave an empty scene; it is refused unread:
// the engine says so, and (where the system counts them) far fewer bytes are
// read than the file holds.
TEST_F(OpenGLTest, ASceneFileFarLargerThanAnySceneIsRefusedUnread)
{
	const std::uintmax_t HugeSceneSize = 512u << 20;
	CScratchDataFolder folder("hostile_huge_scene", { "scenes/four_obstacles.xml" });
	const std::string scene = folder.getPath() + "/data/scenes/four_obstacles.xml";
	writeTextFile(scene, "<?xml version=\"1.0\"?>\n<irr_scene>\n" + meshNodeXml("first", ShippedSphere));
	std::filesystem::resize_file(scene, HugeSceneSize);
	folder.enter();
	{
		const long long readBefore = bytesReadByProcess();
		testing::internal::CaptureStdout();
		CNoWaitClock clock;
		COrbelixShaderTest bench(m_pDevice, &clock);
		const std::string log = testing::internal::GetCapturedStdout();
		const long long readDuring = bytesReadByProcess() - readBefore;
		EXPECT_NE(log.find("Scene file too large to load"), std::string::npos) << log;
		if (readBefore >= 0)
		{
			EXPECT_LT(readDuring, (long long)(HugeSceneSize / 16));
		}
		ASSERT_TRUE(runFrames(bench, FramesPerCase));
		EXPECT_TRUE(bench.getShaders()->getNodes().empty());
		EXPECT_EQ(m_pSmgr->getSceneNodeFromName("first"), nullptr);
		EXPECT_EQ(m_pSmgr->getActiveCamera(), bench.getCamera());
	}
	folder.leave();
}

// A folder where the bench expects a file (on Linux the engine used to open
// it and take its size as some huge number, and the allocation aborted).
TEST_P(DataFolderEntry, IsRefusedLikeAMissingFile)
{
	not_a_file::runCase(m_pDevice, GetParam(), "folder", [](const std::string& path) {
		return std::filesystem::create_directory(path);
	});
}

INSTANTIATE_TEST_SUITE_P(Data, DataFolderEntry, ::testing::ValuesIn(not_a_file::Cases),
		[](const ::testing::TestParamInfo<not_a_file::SCase>& info) { return std::string(info.param.name); });
