// A starting grid drawn for real: each marble where its layout puts it, the
// leading marble blue, nothing between them, and nothing once hidden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CDummySceneNodeFactory.h"
#include "CStartingGridSceneNode.h"
#include "OrbelixEngine.h"
#include "TestDevices.h"
#include "TestPixels.h"

using namespace irr;
using orbelix::scenenodes::CStartingGridSceneNode;
using orbelix::scenenodes::StartingGridNodeType;

namespace
{
// The grid is a child of the "Group" node, which lets the test hide it through its parent. The
// positions the test expects are written out by hand to match these values, so change both
// together.
const char* const GridScene =
	"<?xml version=\"1.0\"?><irr_scene><node type=\"empty\"><attributes>"
	"<string name=\"Name\" value=\"Group\" /><vector3d name=\"Scale\" value=\"1, 1, 1\" />"
	"<bool name=\"Visible\" value=\"true\" />"
	"</attributes><node type=\"StartingGridScenenode\"><attributes>"
	"<bool name=\"Visible\" value=\"true\" />"
	"<int name=\"MarblesPerRow\" value=\"2\" /><float name=\"Width\" value=\"10\" />"
	"<float name=\"RowLength\" value=\"50\" /><float name=\"Angle\" value=\"0\" />"
	"<float name=\"Offset\" value=\"0.2\" /></attributes></node></node></irr_scene>";

const video::SColor Background(255, 0, 0, 0);
//! Half the side of the square probed around a marble's centre, in pixels;
//! a marble is about 13 pixels across in this view.
const s32 Probe = 2;

struct SMeanColor
{
	f32 m_fRed = 0, m_fGreen = 0, m_fBlue = 0;
};

// Averages the square from at - Probe to at + Probe on both axes, with Probe 2 that is 5 by 5 = 25
// pixels, so one odd pixel hardly counts. The fields hold sums until the division.
SMeanColor meanColor(const SPixels& pixels, const core::position2di& at)
{
	SMeanColor mean;
	u32 count = 0;
	for (s32 y = at.Y - Probe; y <= at.Y + Probe; ++y)
		for (s32 x = at.X - Probe; x <= at.X + Probe; ++x)
		{
			const video::SColor c = pixels.at(x, y);
			mean.m_fRed += c.getRed();
			mean.m_fGreen += c.getGreen();
			mean.m_fBlue += c.getBlue();
			++count;
		}
	mean.m_fRed /= count;
	mean.m_fGreen /= count;
	mean.m_fBlue /= count;
	return mean;
}

f32 brightness(const SMeanColor& c)
{
	return (c.m_fRed + c.m_fGreen + c.m_fBlue) / 3;
}

// Searches depth first and returns the first match, or null if there is none. The type check is
// what makes the static_cast valid; node itself must not be null.
CStartingGridSceneNode* findGrid(scene::ISceneNode* node)
{
	if (node->getType() == StartingGridNodeType)
		return static_cast<CStartingGridSceneNode*>(node);
	for (scene::ISceneNode* child : node->getChildren())
		if (CStartingGridSceneNode* grid = findGrid(child))
			return grid;
	return nullptr;
}
}

class StartingGridRenderTest : public OpenGLTest
{
protected:
	// The base SetUp must come first, since m_pSmgr is used right after it. The manager keeps its
	// own reference to the factory, so the one from new is dropped here.
	virtual void SetUp()
	{
		OpenGLTest::SetUp();
		CDummySceneNodeFactory* factory = new CDummySceneNodeFactory(m_pSmgr);
		m_pSmgr->registerSceneNodeFactory(factory);
		factory->drop();
	}

	SPixels renderFrame()
	{
		orbelix::engine::beginScene(m_pDriver, orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH,
				Background, 1.0f, 0, video::SExposedVideoData(), 0);
		m_pSmgr->drawAll();
		// Read before endScene(), which presents the frame; the back buffer's content is not
		// dependable afterwards.
		SPixels pixels = readBackBuffer(m_pDriver);
		m_pDriver->endScene();
		return pixels;
	}

	//! Straight down on the grid, its rows running across the screen.
	scene::ICameraSceneNode* addTopCamera()
	{
		scene::ICameraSceneNode* camera = m_pSmgr->addCameraSceneNode(0,
				core::vector3df(0, 100, 177.5f), core::vector3df(0, 0, 177.5f));
		// The view runs along -Y, parallel to the default up vector, so another one is needed.
		// With +X up, Z runs across the screen.
		camera->setUpVector(core::vector3df(1, 0, 0));
		core::matrix4 projection;
		// Orthographic, so a marble's size and place do not depend on perspective: 400 units along
		// Z, from -22.5 to 377.5, and 300 along X.
		projection.buildProjectionMatrixOrthoLH(400, 300, 1, 500);
		camera->setProjectionMatrix(projection, true);
		return camera;
	}

	// Uses the camera's view matrix, which is updated when the camera is rendered, so draw a frame
	// before calling this.
	core::position2di onScreen(const core::vector3df& world, scene::ICameraSceneNode* camera)
	{
		return m_pSmgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(world, camera);
	}
};

TEST_F(StartingGridRenderTest, DrawsEachMarbleWhereTheLayoutPutsIt)
{
	std::string text = GridScene;
	// The file reads text in place and, because of the false, does not free it, so text must
	// outlive the file.
	io::IReadFile* file = m_pDevice->getFileSystem()->createMemoryReadFile(&text[0], (s32)text.size(), "grid.irr", false);
	ASSERT_TRUE(m_pSmgr->loadScene(file));
	file->drop();
	CStartingGridSceneNode* grid = findGrid(m_pSmgr->getRootSceneNode());
	ASSERT_NE(grid, nullptr);
	scene::ISceneNode* group = grid->getParent();
	// Unlit, so each marble shows its texture as it is.
	for (u32 i = 0; i < CStartingGridSceneNode::MARBLE_COUNT; ++i)
		(*grid->getMarbleHolder(i)->getChildren().begin())->setMaterialFlag(video::EMF_LIGHTING, false);
	scene::ICameraSceneNode* camera = addTopCamera();

	SPixels shown = renderFrame();
	ASSERT_FALSE(shown.empty());
	// Rows of two, 50 apart; the second marble of a row 5 further back.
	std::vector<core::position2di> centres;
	// For example, i = 3 gives x = 5 and z = 1 * 50 + 5 = 55.
	for (u32 i = 0; i < CStartingGridSceneNode::MARBLE_COUNT; ++i)
		centres.push_back(onScreen(core::vector3df(i % 2 ? 5.0f : -5.0f, 2.5f, (i / 2) * 50.0f + (i % 2) * 5.0f), camera));
	// Between marbles 1 and 3, and beside marble 1 across the row.
	const core::position2di gaps[] = {
		onScreen(core::vector3df(-5, 2.5f, 25), camera), onScreen(core::vector3df(5, 2.5f, 0), camera)};

	for (u32 i = 0; i < centres.size(); ++i)
	{
		SCOPED_TRACE(testing::Message() << "marble " << i + 1 << " at " << centres[i].X << "," << centres[i].Y);
		const SMeanColor c = meanColor(shown, centres[i]);
		// Rules out the black background, which would otherwise pass the white check below, as its
		// blue and red are equal.
		EXPECT_GT(brightness(c), 60.0f);
		if (i == 0)
			EXPECT_GT(c.m_fBlue, c.m_fRed + 60.0f) << "the leading marble is blue";
		else
			EXPECT_LT(c.m_fBlue - c.m_fRed, 30.0f) << "the others are white";
	}
	// The second gap is where marble 2 would sit if it were not set back by 5, so it also checks
	// that shift.
	for (const core::position2di& gap : gaps)
		EXPECT_LT(brightness(meanColor(shown, gap)), 2.0f) << "gap at " << gap.X << "," << gap.Y;

	// Only the parent is hidden; the grid's own flag stays true. The camera has not moved, so the
	// same centres are probed again.
	group->setVisible(false);
	SPixels hidden = renderFrame();
	for (u32 i = 0; i < centres.size(); ++i)
		EXPECT_LT(brightness(meanColor(hidden, centres[i])), 2.0f) << "hidden marble " << i + 1;

	// Failed EXPECT checks still get here, while a failed ASSERT has already left the test without
	// pictures.
	if (HasFailure())
	{
		shown.writePng(m_pDriver, "starting_grid_shown.png");
		hidden.writePng(m_pDriver, "starting_grid_hidden.png");
	}
}
