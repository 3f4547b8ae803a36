// Devices for the tests: the null device, and an OpenGL window.
#ifndef ORBELIX_TEST_DEVICES_H
#define ORBELIX_TEST_DEVICES_H

#include <gtest/gtest.h>
#include <irrlicht.h>
#include <string>

//! Every test program runs in a scratch folder whose "data" and "fixtures"
//! point at (on Windows: are copies of) the project's data and
//! tests/fixtures, so files the program writes never land in the sources.
std::string testWorkingDirectory();

//! Path of a file below tests/fixtures.
std::string fixturePath(const std::string& name);

//! A path the build wrote into the program (source or build tree), usable
//! from any working folder, also when a cross-build runs under Wine.
std::string buildTimePath(const std::string& path);

//! The null device: scene graph, GUI, file system, no window.
class NullDeviceTest : public ::testing::Test
{
protected:
	virtual void SetUp();
	virtual void TearDown();

	irr::IrrlichtDevice* m_pDevice = nullptr;
	irr::scene::ISceneManager* m_pSmgr = nullptr;
	irr::video::IVideoDriver* m_pDriver = nullptr;
	irr::gui::IGUIEnvironment* m_pGui = nullptr;
};

//! An OpenGL device in a 1024 by 768 window. Without one the test fails:
//! the suite never skips its rendering tests.
class OpenGLTest : public ::testing::Test
{
protected:
	virtual void SetUp();
	virtual void TearDown();

	irr::IrrlichtDevice* m_pDevice = nullptr;
	irr::scene::ISceneManager* m_pSmgr = nullptr;
	irr::video::IVideoDriver* m_pDriver = nullptr;
	irr::gui::IGUIEnvironment* m_pGui = nullptr;
};

//! Creates an OpenGL device of the given size, or null.
irr::IrrlichtDevice* createOpenGLDevice(irr::u32 width = 1024, irr::u32 height = 768);

#endif
