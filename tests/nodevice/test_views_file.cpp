// The views file's text: every value read back bit for bit as written, and
// each kind of bad attribute named with its line, the other views kept.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>

#include "COrbelixShaders.h"
#include "CViewsFile.h"

using namespace irr;

namespace
{
// Parses views file text built in memory with CViewsFile and compares the entries and messages
// that result. One test writes random views with formatView and reads them back, one sets a
// damaged view between two good ones, and the last puts a real folder on disk where the file
// should be. FileName is handed to parse() with the text and is expected at the start of its
// messages.
const char* const FileName = "scene.views";

// Compares bytes because == takes 0.0 and -0.0 as equal, and the first view's Y is -0.0 to catch a
// lost sign.
bool sameBits(f32 a, f32 b)
{
	return std::memcmp(&a, &b, sizeof(a)) == 0;
}

bool sameBits(const core::vector3df& a, const core::vector3df& b)
{
	return sameBits(a.X, b.X) && sameBits(a.Y, b.Y) && sameBits(a.Z, b.Z);
}
}

TEST(ViewsFile, EveryValueReadsBackBitForBitAsWritten)
{
	// The fixed seed makes a failing view come back at the same index when the same build runs
	// again.
	std::mt19937 random(27);
	std::uniform_real_distribution<f32> coordinate(-3000.0f, 3000.0f);
	std::uniform_real_distribution<f32> unit(-1.0f, 1.0f);
	// Stays above zero and below pi; a fov of 3.5 is refused in the next test.
	std::uniform_real_distribution<f32> angle(0.01f, 3.1f);
	std::string text = "<views>\n";
	std::vector<SSavedView> views;
	for (int i = 0; i < 200; ++i)
	{
		SSavedView view;
		// Odd views carry the characters that need escaping in an attribute, and a tab, which an
		// XML reader may turn into a space if it stands there bare. Even views have an empty name.
		view.name = i % 2 ? "a <\"quoted\"> & 'odd'\tname" : "";
		// The tiny Z, below 1e-30 in size, would be lost if numbers were written with a fixed
		// count of decimals.
		view.position.set(coordinate(random), i == 0 ? -0.0f : coordinate(random), 1e-30f * unit(random));
		// The 1.5 in Z keeps the target away from the position, and the 1.0 in up below keeps it
		// from being the zero vector; the parser refuses both.
		view.target = view.position + core::vector3df(unit(random), unit(random), 1.5f);
		view.up.set(unit(random), 1.0f, unit(random));
		view.fov = angle(random);
		view.hasFarValue = i % 3 == 0;
		view.farValue = view.hasFarValue ? 1.0f + std::fabs(coordinate(random) * coordinate(random)) : 0.0f;
		view.light = core::vector3df(unit(random), 1.0f, unit(random)).normalize();
		view.mode = i % 4;
		view.quality = i % 6;
		views.push_back(view);
		text += "\t" + CViewsFile::formatView(view) + "\n";
	}
	text += "</views>\n";

	CViewsFile file;
	file.parse(FileName, text);
	// front() runs only if the check fails, when there is a message to show, so the empty list is
	// not touched.
	EXPECT_TRUE(file.getMessages().empty()) << file.getMessages().front();
	// Has to stop the test on a mismatch, as the loop indexes both lists by the same i.
	ASSERT_EQ(file.getEntries().size(), views.size());
	for (std::size_t i = 0; i < views.size(); ++i)
	{
		SCOPED_TRACE(i);
		const CViewsFile::SEntry& entry = file.getEntries()[i];
		ASSERT_TRUE(entry.good);
		const SSavedView& read = entry.view;
		EXPECT_EQ(read.name, views[i].name);
		EXPECT_TRUE(sameBits(read.position, views[i].position));
		EXPECT_TRUE(sameBits(read.target, views[i].target));
		EXPECT_TRUE(sameBits(read.up, views[i].up));
		EXPECT_TRUE(sameBits(read.fov, views[i].fov));
		EXPECT_EQ(read.hasFarValue, views[i].hasFarValue);
		// 67 of the 200 views have a far value (i = 0, 3, 6 and so on); for the others there is
		// none to compare.
		if (views[i].hasFarValue)
		{
			EXPECT_TRUE(sameBits(read.farValue, views[i].farValue));
		}
		EXPECT_TRUE(sameBits(read.light, views[i].light));
		EXPECT_EQ(read.mode, views[i].mode);
		EXPECT_EQ(read.quality, views[i].quality);
	}
}

TEST(ViewsFile, EachBadAttributeIsNamedWithItsLineAndTheOtherViewsLoad)
{
	const std::string good = "<view position=\"0 0 0\" target=\"0 0 1\" up=\"0 1 0\" fov=\"1\" light=\"0 1 0\" "
			"mode=\"3\" quality=\"LoMid\"/>";
	struct SCase
	{
		const char* attributes;
		// The start of the message after the file name; the rest of its wording is left open.
		const char* message;
	};
	// Each replaces part of a good view; the view is the second of three, on lines 3 and 4.
	const SCase Cases[] = {
		{ "position=\"0 0\" target=\"0 0 1\" up=\"0 1 0\" fov=\"1\" light=\"0 1 0\" mode=\"3\" quality=\"LoMid\"",
		  ":3: view 2: position \"0 0\" is not three numbers" },
		{ "position=\"0 0 0\" target=\"0 0 1\"\nup=\"0 0 0\" fov=\"1\" light=\"0 1 0\" mode=\"3\" quality=\"LoMid\"",
		  ":4: view 2: up is the zero vector" },
		{ "position=\"0 0 0\" target=\"0 0 1\" up=\"0 1 0\"\nfov=\"3.5\" light=\"0 1 0\" mode=\"3\" quality=\"LoMid\"",
		  ":4: view 2: fov \"3.5\" is not an angle" },
		{ "position=\"0 0 0\" target=\"0 0 1\" up=\"0 1 0\" fov=\"1\" light=\"0 1 nan\" mode=\"3\" quality=\"LoMid\"",
		  ":3: view 2: light \"0 1 nan\" is not three numbers" },
		{ "position=\"0 0 0\" target=\"0 0 1\" up=\"0 1 0\" fov=\"1\" light=\"0 1 0\" mode=\"4\" quality=\"LoMid\"",
		  ":3: view 2: mode \"4\" is not a shadow mode 0 to 3" },
		{ "position=\"0 0 0\" target=\"0 0 1\" up=\"0 1 0\" fov=\"1\" light=\"0 1 0\" mode=\"3\" quality=\"lomid\"",
		  ":3: view 2: quality \"lomid\" is not one of" },
		{ "position=\"0 0 0\" target=\"0 0 1\" up=\"0 1 0\" fov=\"1\" light=\"0 1 0\" mode=\"3\"",
		  ":3: view 2: no quality" },
		{ "position=\"0 0 0\" target=\"0 0 0\" up=\"0 1 0\" fov=\"1\" light=\"0 1 0\" mode=\"3\" quality=\"LoMid\"",
		  ":3: view 2: target is the position" },
		{ "position=\"0 0 0\" target=\"0 0 1\" up=\"0 1 0\" fov=\"1\" fov=\"1\" light=\"0 1 0\" mode=\"3\" quality=\"LoMid\"",
		  ":3: view 2: fov is given twice" },
		{ "position=\"0 0 0\" target=\"0 0 1\" up=\"0 1 0\" fov=\"1\" light=\"0 1 0\" mode=\"3\" quality=\"LoMid\" zoom=\"2\"",
		  ":3: view 2: an unknown attribute zoom" },
		{ "name=\"&bogus;\" position=\"0 0 0\" target=\"0 0 1\" up=\"0 1 0\" fov=\"1\" light=\"0 1 0\" mode=\"3\" quality=\"LoMid\"",
		  ":3: view 2: name: an unknown entity" },
	};
	for (const SCase& test : Cases)
	{
		SCOPED_TRACE(test.message);
		CViewsFile file;
		file.parse(FileName, "<views>\n\t" + good + "\n\t<view " + test.attributes + "/>\n\t" + good + "\n</views>\n");
		ASSERT_EQ(file.getMessages().size(), 1u);
		// rfind from position 0 finds a match only at the very start, so this checks a prefix.
		EXPECT_EQ(file.getMessages()[0].rfind(std::string(FileName) + test.message, 0), 0u) << file.getMessages()[0];
		ASSERT_EQ(file.getEntries().size(), 3u);
		EXPECT_TRUE(file.getEntries()[0].good);
		// The bad view keeps its place in the list, marked as not good, so the third view is still
		// entry 2.
		EXPECT_FALSE(file.getEntries()[1].good);
		EXPECT_TRUE(file.getEntries()[2].good);
	}
}

TEST(ViewsFile, AViewsFileThatIsNoFileIsNeitherReadNorWrittenOver)
{
	// A folder where the file would be: read, it gives no views and one
	// line; a save leaves it as it is.
	const std::string folder = "not_a_views_file.views";
	// Clears what a run that stopped early may have left: create_directory returns false for a
	// folder that already exists.
	std::filesystem::remove_all(folder);
	ASSERT_TRUE(std::filesystem::create_directory(folder));
	CViewsFile file;
	file.read(folder);
	EXPECT_TRUE(file.getEntries().empty());
	ASSERT_EQ(file.getMessages().size(), 1u);
	EXPECT_EQ(file.getMessages()[0], folder + ":1: not a regular file; no views read");

	// The fields set below make a view that would be valid, so that the folder is what the save is
	// refused for.
	SSavedView view = SSavedView();
	view.target.set(0.0f, 0.0f, 1.0f);
	view.up.set(0.0f, 1.0f, 0.0f);
	view.fov = 1.0f;
	view.light.set(0.0f, 1.0f, 0.0f);
	std::string error;
	// append() is given no file name: it goes by the one read() was called with.
	EXPECT_FALSE(file.append(view, error));
	EXPECT_EQ(error, "not a regular file");
	EXPECT_TRUE(std::filesystem::is_directory(folder));
	std::filesystem::remove_all(folder);
}
