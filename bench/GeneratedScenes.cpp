#include "GeneratedScenes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "TemporaryFolders.h"

namespace orbelix
{
namespace bench
{

using namespace irr;

namespace
{
const char* const GroundMeshName = "bench_ground.obj";
//! Just wider than the block of 16 grids, so the ground's fill is the same for every count.
const f32 GroundHalfSide = 110.0f;
//! Below the test camera, which stands at the origin and looks down.
const f32 GroundHeight = -20.0f;
//! Distance from the viewer to the middle of the block of grids.
const f32 BlockDistance = 90.0f;
const f32 GridSpacing = 40.0f;

// One compact grid: 4 rows of 4 marbles, 12 wide and about 26 deep.
const int MarblesPerRow = 4;
const f32 GridWidth = 12.0f;
const f32 GridRowLength = 8.0f;
const f32 GridOffset = 0.2f;

std::string vectorText(const core::vector3df& v)
{
	char text[96];
	std::snprintf(text, sizeof(text), "%f, %f, %f", v.X, v.Y, v.Z);
	return text;
}

//! A square at y = 0, facing up and down, so it shows whatever the winding
//! convention of the loader.
std::string groundMesh()
{
	char text[512];
	std::snprintf(text, sizeof(text),
		"# bench ground\n"
		"v %f 0 %f\nv %f 0 %f\nv %f 0 %f\nv %f 0 %f\n"
		"vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
		"vn 0 1 0\n"
		"f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n"
		"f 1/1/1 3/3/1 2/2/1\nf 1/1/1 4/4/1 3/3/1\n",
		-GroundHalfSide, -GroundHalfSide, GroundHalfSide, -GroundHalfSide,
		GroundHalfSide, GroundHalfSide, -GroundHalfSide, GroundHalfSide);
	return text;
}

//! The engine reads every node attribute; one left out reads as zero
//! (an invisible node of scale 0), so all are written.
std::string nodeAttributes(const std::string& name, const core::vector3df& position)
{
	return "\t\t\t<string name=\"Name\" value=\"" + name + "\" />\n"
		"\t\t\t<int name=\"Id\" value=\"-1\" />\n"
		"\t\t\t<vector3d name=\"Position\" value=\"" + vectorText(position) + "\" />\n"
		"\t\t\t<vector3d name=\"Rotation\" value=\"" + vectorText(core::vector3df(0, 0, 0)) + "\" />\n"
		"\t\t\t<vector3d name=\"Scale\" value=\"" + vectorText(core::vector3df(1, 1, 1)) + "\" />\n"
		"\t\t\t<bool name=\"Visible\" value=\"true\" />\n"
		"\t\t\t<int name=\"AutomaticCulling\" value=\"1\" />\n"
		"\t\t\t<int name=\"DebugDataVisible\" value=\"0\" />\n"
		"\t\t\t<bool name=\"IsDebugObject\" value=\"false\" />\n";
}

std::string groundNode(const std::string& meshPath, const core::vector3df& position)
{
	return "\t<node type=\"mesh\">\n\t\t<attributes>\n"
		+ nodeAttributes("BenchGround", position) +
		"\t\t\t<string name=\"Mesh\" value=\"" + meshPath + "\" />\n"
		"\t\t\t<bool name=\"ReadOnlyMaterials\" value=\"false\" />\n"
		"\t\t</attributes>\n\t</node>\n";
}

std::string gridNode(unsigned index, const core::vector3df& position, f32 angle)
{
	char numbers[256];
	std::snprintf(numbers, sizeof(numbers),
		"\t\t\t<int name=\"MarblesPerRow\" value=\"%d\" />\n"
		"\t\t\t<float name=\"Width\" value=\"%f\" />\n"
		"\t\t\t<float name=\"RowLength\" value=\"%f\" />\n"
		"\t\t\t<float name=\"Angle\" value=\"%f\" />\n"
		"\t\t\t<float name=\"Offset\" value=\"%f\" />\n",
		MarblesPerRow, GridWidth, GridRowLength, angle, GridOffset);
	return "\t<node type=\"StartingGridScenenode\">\n\t\t<attributes>\n"
		+ nodeAttributes("BenchGrid_" + std::to_string(index + 1), position)
		+ numbers + "\t\t</attributes>\n\t</node>\n";
}
}

CGeneratedScenes::CGeneratedScenes()
{
}

CGeneratedScenes::~CGeneratedScenes()
{
	for (const std::string& file : m_aFiles)
		unlink(file.c_str());
	if (!m_sFolder.empty())
	{
		rmdir(m_sFolder.c_str());
		forgetTemporaryFolder(m_sFolder);
	}
}

bool CGeneratedScenes::create()
{
	// Registered: a stop signal removes it too.
	m_sFolder = makeTemporaryFolder("orbelix-bench-");
	if (m_sFolder.empty())
		return false;
	return writeFile(GroundMeshName, groundMesh());
}

std::string CGeneratedScenes::writeGridScene(unsigned gridCount, const core::vector3df& forward)
{
	// The block of grids faces the viewer's view direction on the ground plane.
	core::vector3df ahead(forward.X, 0.0f, forward.Z);
	if (ahead.getLengthSQ() == 0.0f)
		ahead.set(0.0f, 0.0f, 1.0f);
	ahead.normalize();
	const core::vector3df side(ahead.Z, 0.0f, -ahead.X);
	// The grid's rows run along its turned +Z axis: (−sin a, cos a) = ahead.
	const f32 angle = (f32)(std::atan2(-ahead.X, ahead.Z) * core::RADTODEG64);

	const unsigned columns = (unsigned)std::ceil(std::sqrt((double)gridCount));
	const f32 blockSide = GridSpacing * (columns ? columns - 1 : 0);
	const core::vector3df blockStart = ahead * (BlockDistance - blockSide * 0.5f) - side * (blockSide * 0.5f)
			+ core::vector3df(0.0f, GroundHeight, 0.0f);

	const core::vector3df blockCentre = ahead * BlockDistance + core::vector3df(0.0f, GroundHeight, 0.0f);
	std::string scene = "<?xml version=\"1.0\"?>\n<irr_scene>\n" + groundNode(m_sFolder + "/" + GroundMeshName, blockCentre);
	for (unsigned i = 0; i < gridCount; ++i)
	{
		const core::vector3df position = blockStart
				+ ahead * (GridSpacing * (i / columns)) + side * (GridSpacing * (i % columns));
		scene += gridNode(i, position, angle);
	}
	scene += "</irr_scene>\n";

	const std::string name = "bench_grids_" + std::to_string(gridCount) + ".xml";
	return writeFile(name, scene) ? m_sFolder + "/" + name : std::string();
}

std::string CGeneratedScenes::writeEmptyScene()
{
	const std::string name = "bench_empty.xml";
	return writeFile(name, "<?xml version=\"1.0\"?>\n<irr_scene>\n</irr_scene>\n") ? m_sFolder + "/" + name : std::string();
}

bool CGeneratedScenes::writeFile(const std::string& name, const std::string& content)
{
	const std::string path = m_sFolder + "/" + name;
	std::FILE* file = std::fopen(path.c_str(), "w");
	if (!file)
		return false;
	m_aFiles.push_back(path);
	const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
	return std::fclose(file) == 0 && written;
}

} // end namespace bench
} // end namespace orbelix
