// Shadow maps are looked up only among the textures the driver holds: a file
// of a map's name is never loaded as the map, and changing the mode or the
// quality leaves the console quiet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaders.h"
#include "TestDevices.h"
#include "TestPanelInput.h"

using namespace irr;
using namespace orbelix::shaders;

namespace
{
const c8* const MapNamePrefixes[] = {
	"__shadow1TextureNearRtt_", "__shadow2TextureNearRtt_", "__shadow3TextureNearRtt_",
	"__shadow1TextureFarRtt_", "__shadow2TextureFarRtt_", "__shadow3TextureFarRtt_",
};

//! Keeps every line the engine logs and hands all other events on.
class CLogCatcher : public IEventReceiver
{
public:
	explicit CLogCatcher(IEventReceiver* next) : m_pNext(next) {}

	virtual bool OnEvent(const SEvent& event)
	{
		if (event.EventType == EET_LOG_TEXT_EVENT)
		{
			m_aLines.push_back(event.LogEvent.Text);
			return true;
		}
		return m_pNext->OnEvent(event);
	}

	std::vector<std::string> m_aLines;

private:
	IEventReceiver* m_pNext;
};
}

TEST_F(OpenGLTest, AFileNamedLikeAMapIsNotLoadedAsTheMap)
{
	// A small picture under each map name of quality Low, in the working
	// folder, where the driver's file lookup would find it.
	video::IImage* picture = m_pDriver->createImage(video::ECF_A8R8G8B8, core::dimension2du(16, 16));
	picture->fill(video::SColor(255, 255, 0, 0));
	ASSERT_TRUE(m_pDriver->writeImageToFile(picture, "picture.png"));
	picture->drop();
	std::vector<std::string> files;
	for (const c8* prefix : MapNamePrefixes)
	{
		files.push_back(prefix + std::to_string(ESQ_LOW));
		std::filesystem::copy_file("picture.png", files.back());
	}

	{
		CNoWaitClock clock;
		COrbelixShaderTest bench(m_pDevice, &clock);
		chooseComboItem(m_pDevice, "shadowquality", ESQ_LOW);
		for (s32 map = 0; map < ESMAP_COUNT; ++map)
		{
			video::ITexture* texture = bench.getShaders()->getShadowMap((EShadowMap)map);
			ASSERT_NE(texture, nullptr) << MapNamePrefixes[map];
			EXPECT_TRUE(texture->isRenderTarget()) << MapNamePrefixes[map];
			EXPECT_EQ(texture->getSize(), core::dimension2du(1024, 1024)) << MapNamePrefixes[map];
		}
		ASSERT_TRUE(bench.run());
	}

	for (const std::string& file : files)
		std::filesystem::remove(file);
	std::filesystem::remove("picture.png");
}

TEST_F(OpenGLTest, ModeAndQualityChangesLogNothing)
{
	CNoWaitClock clock;
	COrbelixShaderTest bench(m_pDevice, &clock);
	ASSERT_TRUE(bench.run());
	CLogCatcher catcher(&bench);
	m_pDevice->setEventReceiver(&catcher);
	const ELOG_LEVEL level = m_pDevice->getLogger()->getLogLevel();
	m_pDevice->getLogger()->setLogLevel(ELL_DEBUG);

	struct SStep
	{
		const c8* combo;
		s32 item;
	};
	// Every kind of change: new maps, found maps, kept maps, no maps.
	const SStep steps[] = {
		{ "shadowquality", ESQ_POOR }, { "rendershadows", ESM_SOLID }, { "rendershadows", ESM_TRANSPARENT_COLOR },
		{ "rendershadows", ESM_OFF }, { "shadowquality", ESQ_LOW }, { "rendershadows", ESM_SOLID_TRANSPARENT },
		{ "shadowquality", ESQ_POOR }, { "rendershadows", ESM_SOLID_TRANSPARENT },
	};
	for (const SStep& step : steps)
	{
		chooseComboItem(m_pDevice, step.combo, step.item);
		ASSERT_TRUE(bench.run());
	}

	m_pDevice->getLogger()->setLogLevel(level);
	m_pDevice->setEventReceiver(&bench);
	for (const std::string& line : catcher.m_aLines)
		ADD_FAILURE() << "logged: " << line;
	EXPECT_EQ(bench.getShaders()->getShadowMode(), ESM_SOLID_TRANSPARENT);
	EXPECT_EQ(bench.getShaders()->getShadowQuality(), ESQ_POOR);
}
