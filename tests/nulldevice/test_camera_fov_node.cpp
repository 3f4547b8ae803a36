// The frustum node's bounding box and engine-facing answers; its lines are
// checked on screen in the OpenGL tests.
#include <gtest/gtest.h>

#include <algorithm>

#include "CSceneNodeCamFOV.h"
#include "TestDevices.h"

using namespace irr;
using orbelix::scenenodes::CSceneNodeCamFOV;

namespace
{
const core::aabbox3df DefaultBox(-1, -1, -1, 1, 1, 1);

// Componentwise bounds of the eight frustum corners.
core::aabbox3df cornerBounds(const scene::SViewFrustum& frustum)
{
	const core::vector3df corners[] = {
		frustum.getFarLeftUp(), frustum.getFarLeftDown(), frustum.getFarRightUp(), frustum.getFarRightDown(),
		frustum.getNearLeftUp(), frustum.getNearLeftDown(), frustum.getNearRightUp(), frustum.getNearRightDown()
	};
	// Seeded with a corner, not with zero: the origin need not lie within the bounds.
	core::vector3df lo = corners[0], hi = corners[0];
	for (const core::vector3df& c : corners)
	{
		lo.set(std::min(lo.X, c.X), std::min(lo.Y, c.Y), std::min(lo.Z, c.Z));
		hi.set(std::max(hi.X, c.X), std::max(hi.Y, c.Y), std::max(hi.Z, c.Z));
	}
	return core::aabbox3df(lo, hi);
}

::testing::AssertionResult sameBox(const core::aabbox3df& actual, const core::aabbox3df& expected)
{
	// An absolute tolerance, for coordinates that run to a few hundred here.
	if (actual.MinEdge.equals(expected.MinEdge, 1e-3f) && actual.MaxEdge.equals(expected.MaxEdge, 1e-3f))
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << "box (" << actual.MinEdge.X << ", " << actual.MinEdge.Y << ", "
			<< actual.MinEdge.Z << ")-(" << actual.MaxEdge.X << ", " << actual.MaxEdge.Y << ", " << actual.MaxEdge.Z
			<< ") is not (" << expected.MinEdge.X << ", " << expected.MinEdge.Y << ", " << expected.MinEdge.Z
			<< ")-(" << expected.MaxEdge.X << ", " << expected.MaxEdge.Y << ", " << expected.MaxEdge.Z << ")";
}

// A camera off the axes, so that no corner bound is symmetric, drawn as the
// active camera with its frustum node under the root.
class CameraFovNodeTest : public NullDeviceTest
{
protected:
	virtual void SetUp()
	{
		NullDeviceTest::SetUp();
		m_pCamera = m_pSmgr->addCameraSceneNode(0, core::vector3df(10, 5, -20), core::vector3df(30, 0, 40), -1, true);
		// The far distance dominates the size of the box, and the tests that double it to 400
		// count on this start.
		m_pCamera->setFarValue(200.0f);
		m_pNode = new CSceneNodeCamFOV(m_pCamera, m_pSmgr->getRootSceneNode(), m_pSmgr, -1);
		m_pNode->drop(); // the root holds it
	}

	scene::ICameraSceneNode* m_pCamera = nullptr;
	CSceneNodeCamFOV* m_pNode = nullptr; // owned by the root node
};

TEST_F(CameraFovNodeTest, StartsWithTheUnitBoxAndEngineDefaults)
{
	// No draw has happened yet, so nothing has been computed from the camera.
	EXPECT_EQ(m_pNode->getBoundingBox(), DefaultBox);
	EXPECT_EQ(m_pNode->getType(), scene::ESNT_UNKNOWN);
	EXPECT_EQ(m_pNode->getMaterialCount(), 0u);
	EXPECT_EQ(m_pNode->clone(), nullptr);
	EXPECT_EQ(m_pNode->getAutomaticCulling(), scene::EAC_BOX);
	EXPECT_EQ(m_pNode->getAbsolutePosition(), core::vector3df(0, 0, 0));
}

TEST_F(CameraFovNodeTest, WithoutACameraKeepsTheUnitBox)
{
	CSceneNodeCamFOV* node = new CSceneNodeCamFOV(nullptr, m_pSmgr->getRootSceneNode(), m_pSmgr, -1);
	node->drop();
	m_pSmgr->drawAll();
	// Called directly too, so that render itself meets the missing camera even if drawAll left the
	// node out.
	node->render();
	EXPECT_EQ(node->getBoundingBox(), DefaultBox);
}

TEST_F(CameraFovNodeTest, BoxAfterADrawIsTheBoundsOfTheFrustumCorners)
{
	// Drawing brings both the camera's frustum and the node's box up to date; the comparison holds
	// only after it.
	m_pSmgr->drawAll();
	EXPECT_TRUE(sameBox(m_pNode->getBoundingBox(), cornerBounds(*m_pCamera->getViewFrustum())));
	// Shows that the match above is not two boxes left at their start.
	EXPECT_FALSE(sameBox(m_pNode->getBoundingBox(), DefaultBox));
}

TEST_F(CameraFovNodeTest, FarValueMovesTheBoxOnTheNextDraw)
{
	m_pSmgr->drawAll();
	// A copy: getBoundingBox returns a reference, and the next draw would change the value behind
	// it.
	const core::aabbox3df nearBox = m_pNode->getBoundingBox();

	m_pCamera->setFarValue(400.0f);
	m_pSmgr->drawAll();
	const core::aabbox3df farBox = m_pNode->getBoundingBox();
	EXPECT_TRUE(sameBox(farBox, cornerBounds(*m_pCamera->getViewFrustum())));
	EXPECT_TRUE(nearBox.isFullInside(farBox));
	// Doubling the far value about doubles the diagonal; 1.5 leaves room for the near end, which
	// stays put.
	EXPECT_GT(farBox.getExtent().getLength(), 1.5f * nearBox.getExtent().getLength());
}

TEST_F(CameraFovNodeTest, OwnTransformDoesNotMoveTheBox)
{
	// The corners are world coordinates, so the box would be wrong if the node's own position,
	// rotation or scale were applied to it.
	m_pNode->setPosition(core::vector3df(50, -30, 20));
	m_pNode->setRotation(core::vector3df(0, 45, 10));
	m_pNode->setScale(core::vector3df(2, 3, 0.5f));
	m_pSmgr->drawAll();
	EXPECT_TRUE(sameBox(m_pNode->getBoundingBox(), cornerBounds(*m_pCamera->getViewFrustum())));
}

TEST_F(CameraFovNodeTest, HiddenNodeKeepsItsLastBox)
{
	m_pSmgr->drawAll();
	const core::aabbox3df shown = m_pNode->getBoundingBox();

	m_pNode->setVisible(false);
	m_pCamera->setFarValue(400.0f);
	m_pSmgr->drawAll();
	// drawAll passes over hidden nodes, so the box still belongs to the far value of 200. The
	// comparison is exact, as nothing was computed again.
	EXPECT_EQ(m_pNode->getBoundingBox(), shown);
}

} // end anonymous namespace
