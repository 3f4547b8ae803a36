// The light-perspective views show the scene in its own colours: each
// registered material lit as the main draw lights a surface in full light,
// with no shadow maps on its layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "COrbelixShaderTestProbe.h"
#include "COrbelixShaders.h"
#include "OrbelixEngine.h"
#include "PanelTexts.h"
#include "TestDevices.h"
#include "TestPanelInput.h"
#include "TestPixels.h"

using namespace irr;
using namespace orbelix::shaders;

namespace
{
const char* const CratesAndMarbles = "fixtures/light-views/crates_and_marbles.xml";
const core::vector3df ViewerPosition(0, 100, -100);
const core::vector3df ViewerTarget(0, 0, 0);
const u32 ShadowMapLayers[] = { 7, 6, 5, 4, 3, 2 };
const video::SColor Black(255, 0, 0, 0);
const u16 ClearColorDepth = orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH;

const u32 LightViewSide = 1024;

//! Half the side of the square compared around a point, in pixels.
const s32 Probe = 2;
//! The light view matches the map-free drawing this closely, per channel...
const f32 SameColour = 5.0f;
//! ...while the maps would have changed a colour by more than this.
const f32 Tinted = 2 * SameColour;

//! Points compared: the crates' top faces and two marbles of the second
//! row, which are only about 3 pixels wide in the far view.
struct SProbe
{
	const c8* node;
	core::vector3df offset;
	bool marble;
	bool nearOnly;
};
const SProbe Probes[] = {
	{ "crate_left", core::vector3df(0, 20, 0), false, false },
	{ "crate_right", core::vector3df(0, 20, 0), false, false },
	{ "Marble_3", core::vector3df(0, 0, 0), true, true },
	{ "Marble_4", core::vector3df(0, 0, 0), true, true },
};

struct SMeanColour
{
	f32 channel[3] = { 0, 0, 0 };

	f32 largestDifference(const SMeanColour& other) const
	{
		f32 largest = 0;
		for (int c = 0; c < 3; ++c)
			largest = std::max(largest, std::fabs(channel[c] - other.channel[c]));
		return largest;
	}
};

SMeanColour meanColour(const SPixels& pixels, const core::position2di& at)
{
	SMeanColour mean;
	u32 count = 0;
	for (s32 y = at.Y - Probe; y <= at.Y + Probe; ++y)
		for (s32 x = at.X - Probe; x <= at.X + Probe; ++x)
		{
			const video::SColor c = pixels.at(x, y);
			mean.channel[0] += c.getRed();
			mean.channel[1] += c.getGreen();
			mean.channel[2] += c.getBlue();
			++count;
		}
	for (f32& c : mean.channel)
		c /= count;
	return mean;
}

std::string describe(const SMeanColour& c)
{
	return std::to_string((int)c.channel[0]) + "," + std::to_string((int)c.channel[1]) + "," + std::to_string((int)c.channel[2]);
}

//! Where a world point lands in a square view of the given side.
core::position2di toView(scene::ICameraSceneNode* camera, const core::vector3df& point, u32 side)
{
	orbelix::engine::updateMatrices(camera);
	core::matrix4 viewProjection = camera->getProjectionMatrix() * camera->getViewMatrix();
	f32 clip[4] = { point.X, point.Y, point.Z, 1.0f };
	viewProjection.multiplyWith1x4Matrix(clip);
	const f32 x = clip[0] / clip[3];
	const f32 y = clip[1] / clip[3];
	return core::position2di((s32)((x + 1.0f) * 0.5f * side), (s32)((1.0f - y) * 0.5f * side));
}

class LightViewTest : public OpenGLTest
{
protected:
	void SetUp() override
	{
		OpenGLTest::SetUp();
		m_pBench.reset(new COrbelixShaderTest(m_pDevice, &m_cClock));
		COrbelixShaderTestProbe::reloadScene(*m_pBench, CratesAndMarbles);
		m_pBench->getCamera()->setPosition(ViewerPosition);
		m_pBench->getCamera()->setTarget(ViewerTarget);
		m_pBench->getCamera()->updateAbsolutePosition();
		m_pMapsOn = m_pDriver->addRenderTargetTexture(core::dimension2du(LightViewSide, LightViewSide), "maps on", video::ECF_UNKNOWN);
		m_pMapsOff = m_pDriver->addRenderTargetTexture(core::dimension2du(LightViewSide, LightViewSide), "maps off", video::ECF_UNKNOWN);
	}

	void TearDown() override
	{
		m_pBench.reset();
		OpenGLTest::TearDown();
	}

	//! The scene drawn from the light camera where the frame's own light
	//! views would draw it (after the GUI, in the driver state a frame
	//! leaves), once as it stands, with the maps on the registered
	//! materials' layers, and once with their own materials.
	void drawReferences(scene::ICameraSceneNode* lightCamera, SPixels& mapsOn, SPixels& mapsOff)
	{
		m_pBench->setBeforeEndScene([&]()
		{
			drawFrom(lightCamera, m_pMapsOn);
			withOwnMaterials([&]() { drawFrom(lightCamera, m_pMapsOff); });
		});
		EXPECT_TRUE(m_pBench->run());
		m_pBench->setBeforeEndScene(nullptr);
		mapsOn = readTexture(m_pDriver, m_pMapsOn);
		mapsOff = readTexture(m_pDriver, m_pMapsOff);
	}

	//! The same between frames, with their own materials only.
	SPixels drawOwnColours(scene::ICameraSceneNode* lightCamera)
	{
		orbelix::engine::beginScene(m_pDriver, ClearColorDepth, Black, 1.0f, 0, video::SExposedVideoData(), 0);
		withOwnMaterials([&]() { drawFrom(lightCamera, m_pMapsOff); });
		m_pDriver->endScene();
		return readTexture(m_pDriver, m_pMapsOff);
	}

	//! Runs draw with each registered material on the type the main draw
	//! gives it without shadow lookups and no maps on its layers; types and
	//! maps are put back after.
	template <class F>
	void withOwnMaterials(F draw)
	{
		std::vector<video::E_MATERIAL_TYPE> types;
		std::vector<video::ITexture*> maps;
		for (const SNodeEntry& entry : m_pBench->getShaders()->getNodes())
			for (const SMaterialEntry& registered : entry.materials)
			{
				video::SMaterial& material = entry.node->getMaterial(registered.materialIndex);
				types.push_back(material.MaterialType);
				material.MaterialType = (video::E_MATERIAL_TYPE)m_pBench->getShaders()->getCallback()->getDrawnMaterial(
						registered.renderType, ESM_OFF);
				for (u32 layer : ShadowMapLayers)
				{
					maps.push_back(material.getTexture(layer));
					material.setTexture(layer, 0);
				}
			}
		draw();
		size_t nextType = 0, nextMap = 0;
		for (const SNodeEntry& entry : m_pBench->getShaders()->getNodes())
			for (const SMaterialEntry& registered : entry.materials)
			{
				video::SMaterial& material = entry.node->getMaterial(registered.materialIndex);
				material.MaterialType = types[nextType++];
				for (u32 layer : ShadowMapLayers)
					material.setTexture(layer, maps[nextMap++]);
			}
	}

	void drawFrom(scene::ICameraSceneNode* lightCamera, video::ITexture* target)
	{
		scene::ICameraSceneNode* viewer = m_pSmgr->getActiveCamera();
		orbelix::engine::setRenderTarget(m_pDriver, target, ClearColorDepth, Black, 1.0f, 0);
		m_pSmgr->setActiveCamera(lightCamera);
		m_pSmgr->drawAll();
		m_pSmgr->setActiveCamera(viewer);
		orbelix::engine::setRenderTarget(m_pDriver, 0, ClearColorDepth, Black, 1.0f, 0);
	}

	CNoWaitClock m_cClock;
	std::unique_ptr<COrbelixShaderTest> m_pBench;
	video::ITexture* m_pMapsOn = nullptr;
	video::ITexture* m_pMapsOff = nullptr;
};
}

TEST_F(LightViewTest, CratesAndMarblesHaveTheirOwnColoursInBothLightViews)
{
	struct SCase
	{
		EShadowMode mode;
		EShadowQuality quality;
	};
	// Off keeps the maps of the mode before it on the layers.
	const SCase cases[] = {
		{ ESM_TRANSPARENT_COLOR, ESQ_POOR }, { ESM_SOLID, ESQ_LOW }, { ESM_OFF, ESQ_LOW },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE("mode " + std::to_string(c.mode) + ", quality " + std::to_string(c.quality));
		chooseComboItem(m_pDevice, "shadowquality", c.quality);
		chooseComboItem(m_pDevice, "rendershadows", c.mode);
		// The views of a frame use the light cameras the frame before fitted.
		for (int i = 0; i < 3; ++i)
			ASSERT_TRUE(m_pBench->run());

		struct SView
		{
			const c8* name;
			s32 item;
			scene::ICameraSceneNode* camera;
			video::ITexture* texture;
		};
		const SView views[] = {
			{ "near", NearLightViewItem, m_pBench->getShaders()->getLightCameraNear(), m_pBench->getLightViewNear() },
			{ "far", FarLightViewItem, m_pBench->getShaders()->getLightCameraFar(), m_pBench->getLightViewFar() },
		};
		for (const SView& view : views)
		{
			SCOPED_TRACE(view.name);
			chooseComboItem(m_pDevice, "shadowmap", view.item);
			SPixels mapsOn, mapsOff;
			drawReferences(view.camera, mapsOn, mapsOff);
			ASSERT_TRUE(m_pBench->run());
			const SPixels shown = readTexture(m_pDriver, view.texture);
			ASSERT_EQ(shown.width, LightViewSide);

			f32 largestTint[2] = { 0, 0 };
			for (const SProbe& probe : Probes)
			{
				if (probe.nearOnly && view.camera != m_pBench->getShaders()->getLightCameraNear())
					continue;
				SCOPED_TRACE(probe.node);
				const core::vector3df point = m_pSmgr->getSceneNodeFromName(probe.node)->getAbsolutePosition() + probe.offset;
				const core::position2di at = toView(view.camera, point, LightViewSide);
				ASSERT_TRUE(at.X >= Probe && at.Y >= Probe && at.X + Probe < (s32)LightViewSide && at.Y + Probe < (s32)LightViewSide);
				const SMeanColour own = meanColour(mapsOff, at);
				const SMeanColour seen = meanColour(shown, at);
				EXPECT_LE(seen.largestDifference(own), SameColour) << describe(seen) << " against " << describe(own);
				largestTint[probe.marble] = std::max(largestTint[probe.marble], meanColour(mapsOn, at).largestDifference(own));
			}
			// Drawn as the scene stands outside the frame's brackets (their
			// fixed-function types, the maps on their layers), a crate and,
			// in the near view, a marble would look otherwise.
			EXPECT_GT(largestTint[0], Tinted);
			if (view.camera == m_pBench->getShaders()->getLightCameraNear())
			{
				EXPECT_GT(largestTint[1], Tinted);
			}
		}
	}
}

TEST_F(LightViewTest, TheFirstFrameAfterAReloadShowsTheOwnColoursToo)
{
	// A reload runs one shadow pass, which leaves the registered materials on
	// the types of the last map it drew (in Solid the depth program, whose
	// stripes would show) and the light cameras in their default pose, from
	// which the first frame's views are drawn. From there the crates are a
	// few pixels wide: the ground shows it.
	const core::vector3df groundPoints[] = { core::vector3df(100, 0, 100), core::vector3df(-100, 0, -100) };
	chooseComboItem(m_pDevice, "shadowmap", NearLightViewItem);
	for (EShadowMode mode : { ESM_SOLID, ESM_TRANSPARENT_COLOR })
	{
		SCOPED_TRACE("mode " + std::to_string(mode));
		chooseComboItem(m_pDevice, "rendershadows", mode);
		COrbelixShaderTestProbe::reloadScene(*m_pBench, CratesAndMarbles);
		scene::ICameraSceneNode* lightCamera = m_pBench->getShaders()->getLightCameraNear();
		const SPixels own = drawOwnColours(lightCamera);
		std::vector<core::position2di> probes;
		for (const core::vector3df& point : groundPoints)
			probes.push_back(toView(lightCamera, point, LightViewSide));

		ASSERT_TRUE(m_pBench->run());

		const SPixels shown = readTexture(m_pDriver, m_pBench->getLightViewNear());
		for (const core::position2di& at : probes)
		{
			ASSERT_TRUE(at.X >= Probe && at.Y >= Probe && at.X + Probe < (s32)LightViewSide && at.Y + Probe < (s32)LightViewSide);
			const SMeanColour seen = meanColour(shown, at);
			EXPECT_LE(seen.largestDifference(meanColour(own, at)), SameColour)
				<< describe(seen) << " against " << describe(meanColour(own, at));
		}
	}
}

TEST_F(OpenGLTest, MarblesOfTheDefaultSceneAreLitInTheNearLightView)
{
	// The light reaches every surface its camera sees: a marble shows at
	// least half as bright as its texture, not at the ambient level of a
	// scene without lights.
	CNoWaitClock clock;
	COrbelixShaderTest bench(m_pDevice, &clock);
	chooseComboItem(m_pDevice, "shadowmap", NearLightViewItem);
	for (int i = 0; i < 3; ++i)
		ASSERT_TRUE(bench.run());
	scene::ICameraSceneNode* lightCamera = bench.getShaders()->getLightCameraNear();
	const SPixels shown = readTexture(m_pDriver, bench.getLightViewNear());
	ASSERT_EQ(shown.width, LightViewSide);

	u32 checked = 0;
	for (int i = 1; i <= 16; ++i)
	{
		const std::string name = "Marble_" + std::to_string(i);
		SCOPED_TRACE(name);
		scene::ISceneNode* marble = m_pSmgr->getSceneNodeFromName(name.c_str());
		ASSERT_NE(marble, nullptr);
		const core::aabbox3df box = marble->getTransformedBoundingBox();
		const core::position2di centre = toView(lightCamera, box.getCenter(), LightViewSide);
		const core::position2di side = toView(lightCamera, box.getCenter() + core::vector3df(box.getExtent().X * 0.5f, 0, 0), LightViewSide);
		// The middle of the disc, clear of its rim.
		const s32 radius = (s32)(0.4f * std::sqrt((f32)(side - centre).getLengthSQ()));
		if (radius < 2 || centre.X < radius || centre.Y < radius || centre.X + radius >= (s32)LightViewSide
				|| centre.Y + radius >= (s32)LightViewSide)
			continue;
		const core::recti disc(centre.X - radius, centre.Y - radius, centre.X + radius, centre.Y + radius);
		const SPixels texture = readTexture(m_pDriver, marble->getMaterial(0).getTexture(0));
		ASSERT_FALSE(texture.empty());
		const f32 unlit = texture.meanLuminance(core::recti(0, 0, texture.width, texture.height));
		EXPECT_GE(shown.meanLuminance(disc), 0.5f * unlit);
		++checked;
	}
	EXPECT_GE(checked, 8u) << "marbles in the near light view";
}

TEST_F(LightViewTest, TheWindowBehindTheSceneIsBlackInEveryMode)
{
	// The frame starts magenta; after the light views the window is black
	// behind the scene, cleared by them in Off and by the shadow pass in the
	// modes that draw maps.
	m_pBench->getCamera()->setTarget(ViewerPosition + core::vector3df(0, 1000, 0)); // the sky only
	for (EShadowMode mode : { ESM_TRANSPARENT_COLOR, ESM_SOLID, ESM_OFF })
	{
		SCOPED_TRACE("mode " + std::to_string(mode));
		chooseComboItem(m_pDevice, "rendershadows", mode);
		SPixels window;
		m_pBench->setBeforeEndScene([&]() { window = readBackBuffer(m_pDriver); });
		for (int i = 0; i < 2; ++i)
			ASSERT_TRUE(m_pBench->run());
		m_pBench->setBeforeEndScene(nullptr);
		ASSERT_FALSE(window.empty());
		EXPECT_EQ(window.at(window.width / 2, window.height / 2), Black);
		EXPECT_EQ(window.at(window.width * 3 / 4, window.height / 4), Black);
	}
}

namespace
{
const video::SColor Marker(255, 255, 0, 0);

void paint(video::IVideoDriver* driver, video::ITexture* texture)
{
	orbelix::engine::setRenderTarget(driver, texture, ClearColorDepth, Marker, 1.0f, 0);
	orbelix::engine::setRenderTarget(driver, 0, orbelix::engine::ECBF_NONE, Black, 1.0f, 0);
}

bool holdsMarker(video::IVideoDriver* driver, video::ITexture* texture)
{
	const SPixels pixels = readTexture(driver, texture);
	for (const video::SColor& colour : pixels.colors)
	{
		if (colour != Marker)
			return false;
	}
	return !pixels.empty();
}
}

TEST_F(LightViewTest, EachLightViewIsDrawnOnlyWhileAPreviewOrTheViewerShowsIt)
{
	struct SCase
	{
		const c8* what;
		s32 previewItem;
		//! Opened on this item, then the preview chosen; -1: closed.
		s32 viewerItem;
		bool nearDrawn;
		bool farDrawn;
	};
	const SCase cases[] = {
		{ "a map in the preview", 0, -1, false, false },
		{ "the near view in the preview", NearLightViewItem, -1, true, false },
		{ "the far view in the preview", FarLightViewItem, -1, false, true },
		{ "the viewer on the near view", 0, NearLightViewItem, true, false },
		{ "the viewer on the far view, the near one in the preview", NearLightViewItem, FarLightViewItem, true, true },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		if (c.viewerItem >= 0)
		{
			chooseComboItem(m_pDevice, "shadowmap", c.viewerItem);
			clickButton(m_pDevice, "view_rtt");
		}
		chooseComboItem(m_pDevice, "shadowmap", c.previewItem);
		paint(m_pDriver, m_pBench->getLightViewNear());
		paint(m_pDriver, m_pBench->getLightViewFar());
		ASSERT_TRUE(m_pBench->run());
		EXPECT_EQ(!holdsMarker(m_pDriver, m_pBench->getLightViewNear()), c.nearDrawn);
		EXPECT_EQ(!holdsMarker(m_pDriver, m_pBench->getLightViewFar()), c.farDrawn);
		if (c.viewerItem >= 0)
			clickButton(m_pDevice, "view_rtt");
	}
}

TEST_F(LightViewTest, SaveTextureDrawsTheShownLightViewAfresh)
{
	chooseComboItem(m_pDevice, "shadowmap", FarLightViewItem);
	for (int i = 0; i < 2; ++i)
		ASSERT_TRUE(m_pBench->run());
	video::ITexture* view = m_pBench->getLightViewFar();
	const SPixels drawn = readTexture(m_pDriver, view);
	paint(m_pDriver, view);

	clickButton(m_pDevice, "save_rtt");
	video::IImage* saved = m_pDriver->createImageFromFile("shadow_rtt.png");
	ASSERT_NE(saved, nullptr);
	ASSERT_EQ(saved->getDimension(), core::dimension2du(drawn.width, drawn.height));
	u32 differing = 0;
	for (u32 y = 0; y < drawn.height; ++y)
		for (u32 x = 0; x < drawn.width; ++x)
			differing += saved->getPixel(x, y).color != drawn.at(x, y).color;
	EXPECT_EQ(differing, 0u) << "the saved view is the view the frames drew, not what the texture held";
	saved->drop();
	std::filesystem::remove("shadow_rtt.png");
}
