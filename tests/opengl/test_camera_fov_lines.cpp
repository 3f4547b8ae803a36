// The test camera's frustum, drawn from another camera into a render target:
// white lines exactly where its twelve edges project, black everywhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CSceneNodeCamFOV.h"
#include "OrbelixEngine.h"
#include "TestDevices.h"
#include "TestPixels.h"

using namespace irr;
using orbelix::scenenodes::CSceneNodeCamFOV;

namespace
{
const u32 TargetSide = 256;
const video::SColor Background(255, 0, 0, 0);
// Along a projected edge some pixel nearby is pure white (the lines are unlit
// and drawn in their own colour); a pixel farther from every edge than the
// dark distance is background.
const f32 DarkDistance = 3.0f;
const f32 WhiteLuminance = 254.0f;
const f32 DarkLuminance = 20.0f;

struct SSegment
{
	core::vector2df a, b;
};

f32 distanceToSegment(const core::vector2df& p, const SSegment& s)
{
	const core::vector2df ab = s.b - s.a;
	const f32 lengthSq = ab.getLengthSQ();
	const f32 t = lengthSq > 0.0f ? core::clamp((p - s.a).dotProduct(ab) / lengthSq, 0.0f, 1.0f) : 0.0f;
	return (s.a + ab * t - p).getLength();
}

class CameraFovLinesTest : public OpenGLTest
{
protected:
	virtual void SetUp()
	{
		OpenGLTest::SetUp();
		m_pTarget = m_pDriver->addRenderTargetTexture(core::dimension2du(TargetSide, TargetSide), "camera_fov_rtt");
		ASSERT_NE(m_pTarget, nullptr);

		m_pWatched = m_pSmgr->addCameraSceneNode(0, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), -1, false);
		m_pWatched->setNearValue(20.0f); // a near rectangle large enough to see
		m_pWatched->setFarValue(100.0f);
		m_pNode = new CSceneNodeCamFOV(m_pWatched, m_pSmgr->getRootSceneNode(), m_pSmgr, -1);
		m_pNode->drop(); // the root holds it

		// Above, to the right of and behind the watched camera, seeing all of its frustum.
		m_pObserver = m_pSmgr->addCameraSceneNode(0, core::vector3df(170, 130, -70), core::vector3df(0, 0, 50), -1, true);
		m_pObserver->setAspectRatio(1.0f);
	}

	//! The scene from the observer, as the bench draws its light views.
	SPixels drawFromObserver()
	{
		orbelix::engine::updateMatrices(m_pWatched);
		orbelix::engine::beginScene(m_pDriver, orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH,
				Background, 1.0f, 0, video::SExposedVideoData(), 0);
		orbelix::engine::setRenderTarget(m_pDriver, m_pTarget, orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH,
				Background, 1.0f, 0);
		m_pSmgr->drawAll();
		orbelix::engine::setRenderTarget(m_pDriver, 0, orbelix::engine::ECBF_NONE, Background, 1.0f, 0);
		m_pDriver->endScene();
		return readTexture(m_pDriver, m_pTarget);
	}

	core::vector2df project(const core::vector3df& point) const
	{
		core::matrix4 viewProjection = m_pObserver->getProjectionMatrix() * m_pObserver->getViewMatrix();
		f32 clip[4];
		viewProjection.transformVect(clip, point);
		return core::vector2df((clip[0] / clip[3] * 0.5f + 0.5f) * TargetSide,
				(0.5f - clip[1] / clip[3] * 0.5f) * TargetSide);
	}

	//! The watched camera's twelve frustum edges, as the observer sees them.
	std::vector<SSegment> projectedEdges() const
	{
		const scene::SViewFrustum& f = *m_pWatched->getViewFrustum();
		const core::vector3df nlu = f.getNearLeftUp(), nld = f.getNearLeftDown(), nru = f.getNearRightUp(), nrd = f.getNearRightDown();
		const core::vector3df flu = f.getFarLeftUp(), fld = f.getFarLeftDown(), fru = f.getFarRightUp(), frd = f.getFarRightDown();
		const core::vector3df edges[12][2] = {
			{ nld, nlu }, { nlu, nru }, { nru, nrd }, { nrd, nld },
			{ fld, flu }, { flu, fru }, { fru, frd }, { frd, fld },
			{ nlu, flu }, { nld, fld }, { nru, fru }, { nrd, frd }
		};
		std::vector<SSegment> segments;
		for (const auto& edge : edges)
			segments.push_back({ project(edge[0]), project(edge[1]) });
		return segments;
	}

	video::ITexture* m_pTarget = nullptr;          // owned by the driver
	scene::ICameraSceneNode* m_pWatched = nullptr; // owned by the scene manager
	scene::ICameraSceneNode* m_pObserver = nullptr;
	CSceneNodeCamFOV* m_pNode = nullptr;           // owned by the root node
};

f32 brightestAround(const SPixels& pixels, s32 x, s32 y)
{
	f32 brightest = 0.0f;
	for (s32 v = std::max(0, y - 1); v <= std::min((s32)pixels.height - 1, y + 1); ++v)
		for (s32 u = std::max(0, x - 1); u <= std::min((s32)pixels.width - 1, x + 1); ++u)
			brightest = std::max(brightest, luminance(pixels.at(u, v)));
	return brightest;
}

// Points along each edge show a line; pixels away from every edge are background.
::testing::AssertionResult showsExactly(const SPixels& pixels, const std::vector<SSegment>& edges)
{
	if (pixels.width != TargetSide || pixels.height != TargetSide)
		return ::testing::AssertionFailure() << "render target not read back";

	for (size_t i = 0; i < edges.size(); ++i)
		for (f32 t = 0.1f; t < 0.95f; t += 0.2f)
		{
			const core::vector2df p = edges[i].a + (edges[i].b - edges[i].a) * t;
			if (brightestAround(pixels, (s32)std::floor(p.X), (s32)std::floor(p.Y)) < WhiteLuminance)
				return ::testing::AssertionFailure() << "no white line at (" << p.X << ", " << p.Y << ") on edge " << i + 1;
		}

	for (u32 y = 0; y < pixels.height; ++y)
		for (u32 x = 0; x < pixels.width; ++x)
		{
			const core::vector2df centre(x + 0.5f, y + 0.5f);
			f32 nearest = 1e9f;
			for (const SSegment& edge : edges)
				nearest = std::min(nearest, distanceToSegment(centre, edge));
			if (nearest > DarkDistance && luminance(pixels.at(x, y)) > DarkLuminance)
				return ::testing::AssertionFailure() << "stray light at (" << x << ", " << y << ")";
		}
	return ::testing::AssertionSuccess();
}

TEST_F(CameraFovLinesTest, TwelveWhiteEdgesWhereTheFrustumProjects)
{
	const SPixels pixels = drawFromObserver();
	EXPECT_TRUE(showsExactly(pixels, projectedEdges()));
}

TEST_F(CameraFovLinesTest, HiddenNodeDrawsNothing)
{
	m_pNode->setVisible(false);
	const SPixels pixels = drawFromObserver();
	ASSERT_FALSE(pixels.empty());
	EXPECT_LT(pixels.luminanceSpread(core::recti(0, 0, TargetSide, TargetSide)), DarkLuminance);
	EXPECT_LT(pixels.meanLuminance(core::recti(0, 0, TargetSide, TargetSide)), 1.0f);
}

// The far rectangle follows the far value; the near one stays, and nothing is
// left where the old far rectangle was.
TEST_F(CameraFovLinesTest, FarValueMovesTheFarRectangle)
{
	drawFromObserver();
	const std::vector<SSegment> before = projectedEdges();

	m_pWatched->setFarValue(50.0f);
	const SPixels pixels = drawFromObserver();
	const std::vector<SSegment> after = projectedEdges();
	EXPECT_TRUE(showsExactly(pixels, after));
	for (int i = 0; i < 4; ++i)
		EXPECT_LT((after[i].a - before[i].a).getLength() + (after[i].b - before[i].b).getLength(), 0.01f) << "near edge " << i + 1;
	for (int i = 4; i < 8; ++i)
		EXPECT_GT((after[i].a - before[i].a).getLength(), 5.0f) << "far edge " << i + 1;
}

TEST_F(CameraFovLinesTest, OwnTransformDoesNotMoveTheLines)
{
	m_pNode->setPosition(core::vector3df(40, 0, 0));
	m_pNode->setRotation(core::vector3df(0, 30, 0));
	m_pNode->setScale(core::vector3df(2, 2, 2));
	const SPixels pixels = drawFromObserver();
	EXPECT_TRUE(showsExactly(pixels, projectedEdges()));
}

} // end anonymous namespace
