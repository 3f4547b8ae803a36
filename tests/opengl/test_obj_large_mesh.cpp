// OBJ meshes of more corners than 16-bit indices reach: the loader splits
// them into buffers of at most 65535 vertices, and all of the mesh draws.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TestDevices.h"
#include "TestPixels.h"

using namespace irr;

namespace
{
const u32 MaxBufferVertices = 65535;
//! Grey of the loader's default material, as vertex colour.
const f32 MinDrawnLuminance = 100.0f;
//! Pixels left out at the grid's edges, where rasterising rounds.
const s32 EdgeMargin = 3;

struct SGridCase
{
	const char* name;
	//! Quads along each side; (quads + 1)^2 distinct corners.
	u32 quads;
	u32 buffers;
};

void PrintTo(const SGridCase& c, std::ostream* os)
{
	*os << c.name;
}

//! A flat square grid from -1 to 1 in x and y of quads by quads faces
//! sharing their corners, positions only.
std::string writeGrid(u32 quads)
{
	const std::string path = testWorkingDirectory() + "/grid_" + std::to_string(quads) + ".obj";
	std::ofstream out(path);
	for (u32 y = 0; y <= quads; ++y)
		for (u32 x = 0; x <= quads; ++x)
			out << "v " << -1.0f + 2.0f * x / quads << " " << -1.0f + 2.0f * y / quads << " 0\n";
	const u32 row = quads + 1;
	for (u32 y = 0; y < quads; ++y)
		for (u32 x = 0; x < quads; ++x)
		{
			const u32 corner = y * row + x + 1;
			out << "f " << corner << " " << corner + 1 << " " << corner + row + 1 << " " << corner + row << "\n";
		}
	return path;
}

const SGridCase GridCases[] = {
	{ "OneBufferJustBelowTheLimit", 254, 1 },
	{ "TwoBuffersJustAbove", 256, 2 },
	{ "FourBuffers", 500, 4 },
};

class LargeObjGrid : public OpenGLTest, public ::testing::WithParamInterface<SGridCase>
{
};
}

TEST_P(LargeObjGrid, LoadsWholeInBuffersOf16BitIndices)
{
	const SGridCase& c = GetParam();
	scene::IAnimatedMesh* animated = m_pSmgr->getMesh(writeGrid(c.quads).c_str());
	ASSERT_NE(animated, nullptr);
	scene::IMesh* mesh = animated->getMesh(0);
	ASSERT_EQ(mesh->getMeshBufferCount(), c.buffers);
	u32 triangles = 0;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		ASSERT_EQ(buffer->getIndexType(), video::EIT_16BIT);
		EXPECT_LE(buffer->getVertexCount(), MaxBufferVertices);
		const u16* indices = buffer->getIndices();
		for (u32 i = 0; i < buffer->getIndexCount(); ++i)
			ASSERT_LT(indices[i], buffer->getVertexCount()) << "buffer " << b;
		triangles += buffer->getIndexCount() / 3;
	}
	EXPECT_EQ(triangles, 2 * c.quads * c.quads);

	// Drawn flat, unlit, facing an orthographic camera: every pixel inside
	// the grid is covered.
	scene::IMeshSceneNode* node = m_pSmgr->addMeshSceneNode(mesh);
	node->setMaterialFlag(video::EMF_LIGHTING, false);
	node->setMaterialFlag(video::EMF_BACK_FACE_CULLING, false);
	const f32 viewHeight = 2.5f;
	const core::dimension2du screen = m_pDriver->getScreenSize();
	const f32 viewWidth = viewHeight * screen.Width / screen.Height;
	const SPixels pixels = drawOrthographicFrame(m_pSmgr, core::vector3df(0, 0, -2), viewHeight, 10.0f);
	ASSERT_FALSE(pixels.empty());

	const s32 halfWidth = (s32)(screen.Width * 2.0f / viewWidth / 2);
	const s32 halfHeight = (s32)(screen.Height * 2.0f / viewHeight / 2);
	const s32 cx = (s32)screen.Width / 2, cy = (s32)screen.Height / 2;
	u32 uncovered = 0;
	for (s32 y = cy - halfHeight + EdgeMargin; y < cy + halfHeight - EdgeMargin; ++y)
		for (s32 x = cx - halfWidth + EdgeMargin; x < cx + halfWidth - EdgeMargin; ++x)
			uncovered += luminance(pixels.at((u32)x, (u32)y)) < MinDrawnLuminance;
	EXPECT_EQ(uncovered, 0u);
	EXPECT_LT(luminance(pixels.at((u32)(cx + halfWidth + EdgeMargin), (u32)cy)), MinDrawnLuminance) << "nothing beside it";
	m_pSmgr->getMeshCache()->removeMesh(animated);
}

INSTANTIATE_TEST_SUITE_P(Obj, LargeObjGrid, ::testing::ValuesIn(GridCases),
		[](const ::testing::TestParamInfo<SGridCase>& info) { return std::string(info.param.name); });
