// The bench's frames as they are shown: each read back as the last step
// before endScene, so the messages, notes and figures drawn over the view
// are in it.
#ifndef ORBELIX_C_FRAME_GRAB_H
#define ORBELIX_C_FRAME_GRAB_H

#include <functional>

#include <gtest/gtest.h>

#include "COrbelixShaderTest.h"
#include "TestPixels.h"

class CFrameGrab
{
public:
	CFrameGrab() : m_pBench(0), m_pDriver(0), m_bGrab(false) {}
	~CFrameGrab() { detach(); }

	//! Reads frame() back from bench's frames; before, if given, runs
	//! first at that step (a test's own doing at the end of a frame).
	void attach(COrbelixShaderTest* bench, irr::video::IVideoDriver* driver,
			const std::function<void()>& before = std::function<void()>())
	{
		m_pBench = bench;
		m_pDriver = driver;
		m_pBench->setBeforeEndScene([this, before]() {
			if (before)
				before();
			if (m_bGrab)
				m_cPixels = readBackBuffer(m_pDriver);
			m_bGrab = false;
		});
	}

	void detach()
	{
		if (m_pBench)
			m_pBench->setBeforeEndScene(nullptr);
		m_pBench = 0;
	}

	//! One frame of the bench, as shown.
	SPixels frame()
	{
		m_bGrab = true;
		EXPECT_TRUE(m_pBench->run());
		return m_cPixels;
	}

private:
	COrbelixShaderTest* m_pBench; // not owned
	irr::video::IVideoDriver* m_pDriver; // not owned
	bool m_bGrab;
	SPixels m_cPixels;
};

#endif
