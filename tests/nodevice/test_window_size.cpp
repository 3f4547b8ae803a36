/*
 * Feeds chooseWindowSize a fake mode list for each row of a table and compares the size it
 * returns. The fake answers only from the modes it was given, so the result does not depend on the
 * machine's display. A null list is checked apart from the table, as no fake stands behind it.
 */
#include <gtest/gtest.h>
#include <vector>

#include "WindowSize.h"

using namespace irr;

namespace
{
//! A display's mode list, ascending as the engine keeps it.
class CFakeModeList : public video::IVideoModeList
{
public:
	explicit CFakeModeList(const std::vector<core::dimension2du>& modes) : m_aModes(modes) {}
	// at() throws on an index outside the list, so asking for mode -1 of an empty list fails the
	// test instead of reading stray memory.
	virtual core::dimension2du getVideoModeResolution(s32 modeNumber) const { return m_aModes.at(modeNumber); }
	virtual core::dimension2du getVideoModeResolution(const core::dimension2du&, const core::dimension2du&) const { return core::dimension2du(); }
	virtual s32 getVideoModeCount() const { return (s32)m_aModes.size(); }
	virtual s32 getVideoModeDepth(s32) const { return 32; }
	virtual const core::dimension2du& getDesktopResolution() const { return m_cDesktop; }
	virtual s32 getDesktopDepth() const { return 32; }

private:
	std::vector<core::dimension2du> m_aModes;
	core::dimension2du m_cDesktop;
};

struct SWindowSizeCase
{
	const char* name;
	std::vector<core::dimension2du> modes;
	core::dimension2du expected;
};
}

TEST(WindowSize, PicksTheModeBelowTheLargest)
{
	// With four modes index 2 is expected, with two index 0. A single mode has none below it, so
	// it is index 0 as well.
	const SWindowSizeCase cases[] = {
		{ "empty list keeps the default", {}, core::dimension2du(1024, 768) },
		{ "a single mode is used", { core::dimension2du(800, 600) }, core::dimension2du(800, 600) },
		{ "two modes give the first", { core::dimension2du(800, 600), core::dimension2du(1920, 1080) }, core::dimension2du(800, 600) },
		{ "many modes give the second-to-last",
		  { core::dimension2du(640, 480), core::dimension2du(800, 600), core::dimension2du(1280, 1024), core::dimension2du(1920, 1080) },
		  core::dimension2du(1280, 1024) },
	};
	for (const SWindowSizeCase& c : cases)
	{
		CFakeModeList modes(c.modes);
		EXPECT_EQ(chooseWindowSize(&modes), c.expected) << c.name;
	}
	EXPECT_EQ(chooseWindowSize(nullptr), core::dimension2du(1024, 768)) << "no probing device";
}
