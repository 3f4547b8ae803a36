// Image files whose header names a size whose bytes do not fit 32 bits: the
// loaders used to allocate the wrapped (small) size and then decode past it.
// Through the texture cache, as a scene's textures are loaded; the null
// driver's textures may be as large as 65536 pixels a side, so the byte
// count is what refuses them here.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "HostileFiles.h"
#include "TestDevices.h"

using namespace irr;

namespace
{
typedef std::function<void(const std::string& path)> FWrite;

struct SImageCase
{
	const char* name;
	const char* file;
	FWrite write;
};

void PrintTo(const SImageCase& c, std::ostream* os)
{
	*os << c.name;
}

std::string littleEndian(u32 value, u32 bytes)
{
	std::string text;
	for (u32 i = 0; i < bytes; ++i)
		text += (char)(value >> (8 * i));
	return text;
}

//! 65536 by 16385 pixels of four bytes: 2^32 + 2^18 bytes, 256 KiB wrapped;
//! two rows of data are twice that.
void writeWrappingPng(const std::string& path)
{
	writePng(path, 65536, 16385, 2);
}

//! An uncompressed 32-bit TGA of 65535 by 65535 pixels and no data.
void writeHugeTga(const std::string& path)
{
	writeTextFile(path, std::string("\0\0\2", 3) + std::string(9, '\0') + littleEndian(65535, 2) +
		littleEndian(65535, 2) + std::string("\x20\x08", 2));
}

//! A 32-bit BMP of 65536 by 16385 pixels and no data.
void writeWrappingBmp(const std::string& path)
{
	writeTextFile(path, "BM" + littleEndian(54, 4) + littleEndian(0, 4) + littleEndian(54, 4) +
		littleEndian(40, 4) + littleEndian(65536, 4) + littleEndian(16385, 4) + littleEndian(1, 2) +
		littleEndian(32, 2) + std::string(24, '\0'));
}

class HostileImage : public NullDeviceTest, public ::testing::WithParamInterface<SImageCase>
{
};

const SImageCase ImageCases[] = {
	{ "Png", "wraps.png", writeWrappingPng },
	{ "Tga", "huge.tga", writeHugeTga },
	{ "Bmp", "wraps.bmp", writeWrappingBmp },
};
}

TEST_P(HostileImage, IsRefusedBeforeAnyAllocation)
{
	const SImageCase& c = GetParam();
	c.write(c.file);
	testing::internal::CaptureStdout();
	EXPECT_EQ(m_pDriver->getTexture(c.file), nullptr);
	const std::string log = testing::internal::GetCapturedStdout();
	// The header's size check refused it, the step before the image's memory
	// is taken; not a decode that failed later, nor a missing loader.
	EXPECT_NE(log.find("refused as broken (Image size out of range"), std::string::npos) << log;
	EXPECT_NE(m_pDriver->getTexture("data/textures/spheretexture.png"), nullptr) << "a good image still loads";
	std::remove(c.file);
}

INSTANTIATE_TEST_SUITE_P(Headers, HostileImage, ::testing::ValuesIn(ImageCases),
		[](const ::testing::TestParamInfo<SImageCase>& info) { return std::string(info.param.name); });
