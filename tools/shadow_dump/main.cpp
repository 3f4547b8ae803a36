// Proof that the render path draws what it drew before: writes the six
// shadow maps, the main view and the two light views of every scene in
// data/scenes in every shadow mode, as PNG files, and compares two such
// folders (the files of the first).
//
//   orbelix_shadow_dump dump OUTDIR [SIDE] [--root DIR]
//       renders the data/ of the working folder (or of DIR), named on the
//       first line with a hash of each shader file, maps of SIDE pixels
//       (512 to 4096, default 2048), at the camera each scene starts with,
//       the panel hidden; OUTDIR is made if it does not exist
//   orbelix_shadow_dump compare BEFORE AFTER
//       per file: largest channel difference (of 255) and the share of
//       pixels that differ; exit code 1 if a file differs by more than one
//       step or on more than 0.1 % of its pixels
//
// For example, a build of the old code in /tmp/old and this one:
//   DISPLAY=:99 LIBGL_ALWAYS_SOFTWARE=1 /tmp/old/build/tools/shadow_dump/orbelix_shadow_dump dump /tmp/before --root /tmp/old
//   DISPLAY=:99 LIBGL_ALWAYS_SOFTWARE=1 build/Release/tools/shadow_dump/orbelix_shadow_dump dump /tmp/after
//   build/Release/tools/shadow_dump/orbelix_shadow_dump compare /tmp/before /tmp/after
#include <irrlicht.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "COrbelixShaderTest.h"
#include "COrbelixShaders.h"
#include "CShadowDump.h"
#include "DataFolder.h"
#include "ImageCompare.h"
#include "OutputFiles.h"
#include "StandardStreams.h"

using namespace irr;
using orbelix::shaders::EShadowQuality;

namespace
{
const u32 WindowWidth = 1024;
const u32 WindowHeight = 768;
const unsigned AllowedDelta = 1;
const double AllowedShare = 0.001;

bool parseQuality(const char* text, EShadowQuality& quality)
{
	for (s32 q = orbelix::shaders::ESQ_HIMID; q <= orbelix::shaders::ESQ_POOR; ++q)
	{
		const EShadowQuality candidate = static_cast<EShadowQuality>(q);
		if (std::to_string(orbelix::shaders::COrbelixShaders::getShadowMapSize(candidate)) == text)
		{
			quality = candidate;
			return true;
		}
	}
	return false;
}

int usage(const char* program)
{
	std::fprintf(stderr, "usage: %s dump OUTDIR [SIDE 512|1024|2048|4096] [--root DIR]\n       %s compare BEFORE AFTER\n",
			program, program);
	return 2;
}

int dump(const std::string& outputDir, EShadowQuality quality, const std::string& root)
{
	std::error_code error;
	const std::filesystem::path output = std::filesystem::absolute(outputDir, error);
	std::string reason;
	if (!checkOutputFolder(output.string(), true, reason))
	{
		std::fprintf(stderr, "orbelix_shadow_dump: cannot write %s\n", reason.c_str());
		return 2;
	}
	if (!useDataFolder(root, "orbelix_shadow_dump", stdout))
		return 2;

	IrrlichtDevice* device = createDevice(video::EDT_OPENGL, core::dimension2du(WindowWidth, WindowHeight), 32, false, false, false, 0);
	if (!device)
	{
		std::fprintf(stderr, "Could not create the OpenGL device.\n");
		return 2;
	}
	bool written = false;
	{
		COrbelixShaderTest application(device);
		CShadowDump dumper(device, output.string(), quality);
		written = dumper.dumpAllScenes(application);
		// As in the program: the engine goes before the bench's shader manager.
		device->drop();
	}
	return written ? 0 : 1;
}
}

int main(int argc, char** argv)
{
	// Before the engine opens its X connection, which would take a closed
	// standard stream's number.
	keepStandardStreamsOpen();
	if (argc >= 3 && std::strcmp(argv[1], "dump") == 0)
	{
		EShadowQuality quality = orbelix::shaders::ESQ_LOMID;
		std::string root = ".";
		bool sideGiven = false;
		for (int i = 3; i < argc; ++i)
		{
			if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc)
				root = argv[++i];
			else if (!sideGiven && parseQuality(argv[i], quality))
				sideGiven = true;
			else
				return usage(argv[0]);
		}
		return dump(argv[2], quality, root);
	}
	if (argc == 4 && std::strcmp(argv[1], "compare") == 0)
		return compareFolders(argv[2], argv[3], AllowedDelta, AllowedShare) ? 0 : 1;
	return usage(argv[0]);
}
