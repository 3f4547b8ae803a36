#include "TestDevices.h"

#include <cstdlib>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace irr;

namespace
{
// The engine's warnings about inputs the tests leave out or break on
// purpose would drown the test output; errors still show.
ELOG_LEVEL testLogLevel()
{
	return std::getenv("ORBELIX_TEST_VERBOSE") ? ELL_INFORMATION : ELL_ERROR;
}

IrrlichtDevice* createTestDevice(video::E_DRIVER_TYPE driverType, u32 width, u32 height)
{
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = driverType;
	parameters.WindowSize = core::dimension2du(width, height);
	parameters.Bits = 32;
	parameters.Fullscreen = false;
	parameters.Stencilbuffer = false;
	parameters.Vsync = false;
	parameters.LoggingLevel = testLogLevel();
	return createDeviceEx(parameters);
}
}

std::string buildTimePath(const std::string& path)
{
#ifdef _WIN32
	// A cross-build writes paths without a drive; Windows would take them on
	// the drive of the current folder, which the tests leave.
	const std::filesystem::path written(path);
	if (written.has_root_name())
		return path;
	wchar_t module[MAX_PATH];
	const DWORD length = GetModuleFileNameW(0, module, MAX_PATH);
	if (length == 0 || length == MAX_PATH)
		return path;
	return (std::filesystem::path(module).root_name() / written).generic_string();
#else
	return path;
#endif
}

std::string fixturePath(const std::string& name)
{
	return buildTimePath(ORBELIX_FIXTURES_DIR) + "/" + name;
}

void NullDeviceTest::SetUp()
{
	m_pDevice = createTestDevice(video::EDT_NULL, 1024, 768);
	ASSERT_NE(m_pDevice, nullptr);
	m_pSmgr = m_pDevice->getSceneManager();
	m_pDriver = m_pDevice->getVideoDriver();
	m_pGui = m_pDevice->getGUIEnvironment();
}

void NullDeviceTest::TearDown()
{
	if (m_pDevice)
		m_pDevice->drop();
	m_pDevice = nullptr;
}

IrrlichtDevice* createOpenGLDevice(u32 width, u32 height)
{
	return createTestDevice(video::EDT_OPENGL, width, height);
}

void OpenGLTest::SetUp()
{
	m_pDevice = createOpenGLDevice();
	ASSERT_NE(m_pDevice, nullptr) << "no OpenGL device: is DISPLAY set (Xvfb)?";
	m_pSmgr = m_pDevice->getSceneManager();
	m_pDriver = m_pDevice->getVideoDriver();
	m_pGui = m_pDevice->getGUIEnvironment();
}

void OpenGLTest::TearDown()
{
	if (m_pDevice)
	{
		m_pDevice->closeDevice();
		m_pDevice->run();
		m_pDevice->drop();
	}
	m_pDevice = nullptr;
}
