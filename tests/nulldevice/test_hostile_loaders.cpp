// Broken files for each mesh and image loader besides OBJ, PNG and BMP
// (tools/loader_files/make_loader_files.py writes them): cut short, counts
// beyond the file, chunks that loop, indices beyond their lists, huge
// declared sizes. Each is refused with one line naming it, or, where the
// damage leaves a whole picture or mesh to show, loads what is there.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "TestDevices.h"

using namespace irr;

namespace
{
class CLogLines : public IEventReceiver
{
public:
	virtual bool OnEvent(const SEvent& event)
	{
		if (event.EventType == EET_LOG_TEXT_EVENT && event.LogEvent.Level >= ELL_WARNING)
			m_aLines.push_back(event.LogEvent.Text);
		return event.EventType == EET_LOG_TEXT_EVENT;
	}

	std::vector<std::string> m_aLines;
};

struct SCase
{
	const char* file;
	//! Loads what is there instead of being refused.
	bool loads;
};

const SCase Cases[] = {
	{ "b3d_cut_short.b3d", false },
	{ "b3d_chunk_of_no_length.b3d", false },
	{ "b3d_chunk_past_its_parent.b3d", false },
	{ "b3d_brush_texture_count_huge.b3d", false },
	{ "b3d_index_beyond_vertices.b3d", false },
	{ "x_cut_short.x", false },
	{ "x_vertex_count_huge.x", false },
	{ "x_index_beyond_vertices.x", false },
	{ "x_face_corner_count_huge.x", false },
	// The inner frame gets a joint of its own, not its parent's.
	{ "x_frame_names_its_parent.x", true },
	{ "3ds_cut_short.3ds", false },
	// A chunk of no length is passed over, a main chunk longer than the
	// file ends with it: the block is whole.
	{ "3ds_chunk_of_no_length.3ds", true },
	{ "3ds_main_chunk_huge.3ds", true },
	{ "3ds_vertex_count_beyond_chunk.3ds", false },
	{ "3ds_group_face_beyond_faces.3ds", false },
	{ "md2_cut_short.md2", false },
	{ "md2_triangle_count_huge.md2", false },
	{ "md2_frame_size_huge.md2", false },
	{ "md2_vertex_index_beyond_vertices.md2", false },
	{ "md2_normal_index_beyond_table.md2", false },
	{ "ms3d_cut_short.ms3d", false },
	{ "ms3d_vertex_count_beyond_file.ms3d", false },
	{ "ms3d_index_beyond_vertices.ms3d", false },
	{ "ms3d_group_more_triangles_than_there_are.ms3d", false },
	{ "ms3d_comment_length_huge.ms3d", false },
	{ "irrmesh_cut_short.irrmesh", false },
	// The declared count only reserves room: the text holds the block.
	{ "irrmesh_vertex_count_huge.irrmesh", true },
	{ "irrmesh_index_beyond_vertices.irrmesh", false },
	{ "irrmesh_unknown_vertex_type.irrmesh", false },
	{ "ply_cut_short.ply", false },
	{ "ply_binary_cut_short.ply", false },
	{ "ply_vertex_count_huge.ply", false },
	{ "ply_vertex_count_negative.ply", false },
	{ "ply_face_corner_count_huge.ply", false },
	{ "ply_index_beyond_vertices.ply", false },
	{ "ply_header_without_end.ply", false },
	// The last line may lack its line end.
	{ "ply_last_line_without_its_end.ply", true },
	{ "stl_cut_short.stl", false },
	{ "stl_binary_cut_short.stl", false },
	{ "stl_triangle_count_huge.stl", false },
	// A binary file whose header starts as a text file does, as many
	// programs write it, is binary by its size.
	{ "stl_binary_header_named_solid.stl", true },
	{ "md3_cut_short.md3", false },
	{ "md3_frame_count_huge.md3", false },
	{ "md3_vertex_count_huge.md3", false },
	{ "md3_index_beyond_vertices.md3", false },
	{ "tga_runs_cut_short.tga", false },
	{ "tga_size_huge.tga", false },
	{ "tga_pixel_size_zero.tga", false },
	{ "tga_colour_map_missing.tga", false },
	// A run past the image's end is cut there; an index beyond the colour
	// map is black.
	{ "tga_run_past_the_image.tga", true },
	{ "tga_colour_index_beyond_map.tga", true },
	{ "jpg_size_huge.jpg", false },
	{ "jpg_code_table_overfull.jpg", false },
	{ "jpg_cut_in_headers.jpg", false },
	// The library ends a picture cut short in its data in grey.
	{ "jpg_cut_in_data.jpg", true },
};

bool isImage(const std::string& file)
{
	return file.find(".tga") != std::string::npos || file.find(".jpg") != std::string::npos;
}

class HostileLoaderTest : public NullDeviceTest, public ::testing::WithParamInterface<SCase>
{
};
}

TEST_P(HostileLoaderTest, IsRefusedInOneLineOrLoadsWhatIsThere)
{
	const SCase& c = GetParam();
	const io::path path = ("fixtures/hostile_loaders/" + std::string(c.file)).c_str();
	CLogLines log;
	m_pDevice->setEventReceiver(&log);
	m_pDevice->getLogger()->setLogLevel(ELL_WARNING);

	bool loaded;
	if (isImage(c.file))
		loaded = m_pDriver->getTexture(path) != nullptr;
	else
	{
		scene::IAnimatedMesh* mesh = m_pSmgr->getMesh(path);
		loaded = mesh != nullptr;
		if (mesh)
		{
			u32 indices = 0;
			for (u32 i = 0; i < mesh->getMesh(0)->getMeshBufferCount(); ++i)
				indices += mesh->getMesh(0)->getMeshBuffer(i)->getIndexCount();
			EXPECT_EQ(indices, 36u) << "the whole block";
		}
	}
	m_pDevice->setEventReceiver(nullptr);

	EXPECT_EQ(loaded, c.loads);
	if (!c.loads)
	{
		ASSERT_EQ(log.m_aLines.size(), 1u);
		EXPECT_NE(log.m_aLines[0].find(c.file), std::string::npos) << log.m_aLines[0];
		EXPECT_NE(log.m_aLines[0].find("refused as broken"), std::string::npos) << log.m_aLines[0];
	}
}

INSTANTIATE_TEST_SUITE_P(Files, HostileLoaderTest, ::testing::ValuesIn(Cases),
		[](const ::testing::TestParamInfo<SCase>& info) {
			std::string name = info.param.file;
			for (char& ch : name)
			{
				if (!isalnum(static_cast<unsigned char>(ch)))
					ch = '_';
			}
			return name;
		});
