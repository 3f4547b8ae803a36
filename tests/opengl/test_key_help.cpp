// F1 shows every key over the top left of the 3D view, one line a key, and
// F1 again hides them; the view under them stays the view.
#include <gtest/gtest.h>

#include <memory>

#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "KeyHelp.h"
#include "TestDevices.h"
#include "TestInput.h"
#include "TestPixels.h"

using namespace irr;

namespace
{
//! Left of the panel: the view alone.
const s32 PanelWidth = 250;

class KeyHelpTest : public OpenGLTest
{
protected:
	void SetUp() override
	{
		OpenGLTest::SetUp();
		m_pBench.reset(new COrbelixShaderTest(m_pDevice, &m_cClock));
		// After the GUI and the messages over the view: the frame as shown.
		m_pBench->setBeforeEndScene([this]() { m_cPixels = readBackBuffer(m_pDriver); });
		ASSERT_TRUE(m_pBench->run());
	}

	void TearDown() override
	{
		m_pBench.reset();
		OpenGLTest::TearDown();
	}

	SPixels frame()
	{
		EXPECT_TRUE(m_pBench->run());
		return m_cPixels;
	}

	//! Pixels of the view that differ, and the box around them.
	static u32 countChanged(const SPixels& a, const SPixels& b, core::recti* box = nullptr)
	{
		u32 changed = 0;
		core::recti bounds(a.width, a.height, 0, 0);
		for (u32 y = 0; y < a.height; ++y)
			for (u32 x = PanelWidth; x < a.width; ++x)
			{
				if (a.at(x, y) == b.at(x, y))
					continue;
				++changed;
				bounds.UpperLeftCorner.X = core::min_(bounds.UpperLeftCorner.X, (s32)x);
				bounds.UpperLeftCorner.Y = core::min_(bounds.UpperLeftCorner.Y, (s32)y);
				bounds.LowerRightCorner.X = core::max_(bounds.LowerRightCorner.X, (s32)x + 1);
				bounds.LowerRightCorner.Y = core::max_(bounds.LowerRightCorner.Y, (s32)y + 1);
			}
		if (box)
			*box = bounds;
		return changed;
	}

	//! Rows of the box that hold a bright text pixel, counted as runs of rows.
	static u32 countTextLines(const SPixels& pixels, const core::recti& box)
	{
		u32 lines = 0;
		bool inLine = false;
		for (s32 y = box.UpperLeftCorner.Y; y < box.LowerRightCorner.Y; ++y)
		{
			bool bright = false;
			for (s32 x = box.UpperLeftCorner.X; x < box.LowerRightCorner.X && !bright; ++x)
				bright = pixels.at(x, y).getLuminance() > 200;
			lines += bright && !inLine ? 1 : 0;
			inLine = bright;
		}
		return lines;
	}

	CNoWaitClock m_cClock;
	std::unique_ptr<COrbelixShaderTest> m_pBench;
	SPixels m_cPixels;
};
}

TEST_F(KeyHelpTest, F1ShowsALineForEveryKeyOverTheViewAndF1AgainHidesThem)
{
	const SPixels before = frame();
	ASSERT_FALSE(before.empty());
	EXPECT_FALSE(m_pBench->isKeyHelpShown());

	postKeyStroke(m_pDevice, KEY_F1);
	const SPixels shown = frame();
	EXPECT_TRUE(m_pBench->isKeyHelpShown());
	core::recti box;
	EXPECT_GT(countChanged(before, shown, &box), 0u);
	// A box in the view's top left, whole inside the window.
	EXPECT_GE(box.UpperLeftCorner.X, PanelWidth);
	EXPECT_LT(box.UpperLeftCorner.Y, 20);
	EXPECT_LT(box.LowerRightCorner.X, (s32)shown.width - 10) << "the longest line fits the window";
	EXPECT_LT(box.LowerRightCorner.Y, (s32)shown.height);
	EXPECT_EQ(countTextLines(shown, box), KeyHelpCount);

	postKeyStroke(m_pDevice, KEY_F1);
	const SPixels hidden = frame();
	EXPECT_FALSE(m_pBench->isKeyHelpShown());
	EXPECT_EQ(countChanged(before, hidden), 0u);
}

TEST_F(KeyHelpTest, TheWheelOverTheListStillMovesTheCamera)
{
	postKeyStroke(m_pDevice, KEY_F1);
	frame();
	const core::vector3df start = m_pBench->getCamera()->getAbsolutePosition();
	postMouseWheel(m_pDevice, 1.0f, PanelWidth + 40, 40);
	frame();
	EXPECT_GT(m_pBench->getCamera()->getAbsolutePosition().getDistanceFrom(start), 1.0f);
	EXPECT_TRUE(m_pBench->isKeyHelpShown());
}
