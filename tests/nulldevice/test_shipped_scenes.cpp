// The scenes in data/scenes load whole, and the default scene holds the
// materials and node kinds that the bench's scene handling is built for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CDummySceneNodeFactory.h"
#include "CStartingGridSceneNode.h"
#include "TestDevices.h"

using namespace irr;

namespace
{
const char* const DefaultScene = "data/scenes/four_obstacles.xml";
const char* const ScenesFolder = "data/scenes";

//! Catches the engine's warnings and errors, so that a scene naming a file
//! that is not there fails the test instead of only logging.
class CLogRecorder : public IEventReceiver
{
public:
	virtual bool OnEvent(const SEvent& event)
	{
		if (event.EventType != EET_LOG_TEXT_EVENT || event.LogEvent.Level < ELL_WARNING)
			return false;
		m_aMessages.push_back(event.LogEvent.Text);
		return true;
	}

	std::vector<std::string> m_aMessages;
};

std::vector<std::string> shippedScenes()
{
	std::vector<std::string> scenes;
	for (const auto& entry : std::filesystem::directory_iterator(ScenesFolder))
	{
		if (entry.path().extension() == ".xml")
			scenes.push_back(std::string(ScenesFolder) + "/" + entry.path().filename().string());
	}
	std::sort(scenes.begin(), scenes.end());
	return scenes;
}

void collectNodes(scene::ISceneNode* node, std::vector<scene::ISceneNode*>& nodes)
{
	nodes.push_back(node);
	const core::list<scene::ISceneNode*>& children = node->getChildren();
	for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
		collectNodes(*it, nodes);
}

u32 textureCount(const video::SMaterial& material)
{
	u32 count = 0;
	for (u32 layer = 0; layer < video::MATERIAL_MAX_TEXTURES; ++layer)
	{
		if (material.getTexture(layer))
			++count;
	}
	return count;
}

//! The texture's picture as the file holds it (null-device textures keep no
//! texels).
video::IImage* loadImageOf(video::IVideoDriver* driver, const video::ITexture* texture)
{
	return texture ? driver->createImageFromFile(texture->getName().getPath()) : 0;
}
}

class ShippedScenesTest : public NullDeviceTest
{
protected:
	//! Registers the program's factory exactly as the bench does before its
	//! first load.
	void registerFactory()
	{
		CDummySceneNodeFactory* factory = new CDummySceneNodeFactory(m_pSmgr);
		m_pSmgr->registerSceneNodeFactory(factory);
		factory->drop();
		m_pFactory = factory;
	}

	//! Parts of a scene exist only once the program's factory makes
	//! placeholders and grids; until then those checks cannot run.
	bool factoryIsImplemented() const
	{
		return m_pFactory && m_pFactory->getCreatableSceneNodeTypeCount() > 0;
	}

	//! Loads a scene and returns the warnings and errors the engine logged.
	std::vector<std::string> loadLogged(const char* fileName)
	{
		CLogRecorder recorder;
		m_pDevice->setEventReceiver(&recorder);
		const ELOG_LEVEL previousLevel = m_pDevice->getLogger()->getLogLevel();
		m_pDevice->getLogger()->setLogLevel(ELL_WARNING);
		EXPECT_TRUE(m_pSmgr->loadScene(fileName)) << fileName;
		m_pDevice->getLogger()->setLogLevel(previousLevel);
		m_pDevice->setEventReceiver(0);
		return recorder.m_aMessages;
	}

	scene::ISceneNode* node(const char* name)
	{
		return m_pSmgr->getSceneNodeFromName(name);
	}

	//! Belongs to the scene manager once registered.
	CDummySceneNodeFactory* m_pFactory = nullptr;
};

TEST_F(ShippedScenesTest, EveryShippedSceneLoadsEveryMeshAndTextureItNames)
{
	registerFactory();
	const std::vector<std::string> scenes = shippedScenes();
	ASSERT_GE(scenes.size(), 3u);
	EXPECT_NE(std::find(scenes.begin(), scenes.end(), std::string(DefaultScene)), scenes.end());

	for (const std::string& sceneFile : scenes)
	{
		SCOPED_TRACE(sceneFile);
		m_pSmgr->clear();
		const std::vector<std::string> problems = loadLogged(sceneFile.c_str());
		for (const std::string& problem : problems)
			ADD_FAILURE() << "engine reported: " << problem;

		std::vector<scene::ISceneNode*> nodes;
		collectNodes(m_pSmgr->getRootSceneNode(), nodes);
		u32 meshNodes = 0;
		for (scene::ISceneNode* sceneNode : nodes)
		{
			if (sceneNode->getType() != scene::ESNT_MESH)
				continue;
			++meshNodes;
			SCOPED_TRACE(sceneNode->getName());
			const scene::IMesh* mesh = static_cast<scene::IMeshSceneNode*>(sceneNode)->getMesh();
			ASSERT_NE(mesh, nullptr);
			EXPECT_GT(mesh->getMeshBufferCount(), 0u);
			// A materials block shorter than the mesh leaves untextured engine
			// defaults behind; every shipped material has a texture.
			for (u32 i = 0; i < sceneNode->getMaterialCount(); ++i)
				EXPECT_NE(sceneNode->getMaterial(i).getTexture(0), nullptr) << "material " << i;
		}
		EXPECT_GE(meshNodes, 5u);
	}
}

TEST_F(ShippedScenesTest, DefaultSceneHoldsEachKindOfMaterial)
{
	registerFactory();
	loadLogged(DefaultScene);

	struct SMaterialCase
	{
		const char* Node;
		u32 Material;
		video::E_MATERIAL_TYPE Type;
		u32 Textures;
		bool Lighting;
	};
	const SMaterialCase cases[] = {
		{ "Ground", 0, video::EMT_SOLID, 1, true },
		{ "Crate", 0, video::EMT_SOLID, 1, true },
		{ "Ramp", 0, video::EMT_SOLID, 2, true },
		{ "Pillar", 0, video::EMT_SOLID, 3, true },
		{ "Pillar", 1, video::EMT_SOLID, 1, true },
		{ "StartLine", 0, video::EMT_SOLID, 1, false },
		{ "Fence", 0, video::EMT_TRANSPARENT_ALPHA_CHANNEL, 1, false },
		{ "GlassPane", 0, video::EMT_TRANSPARENT_ALPHA_CHANNEL, 1, false },
		{ "BoostPad", 0, video::EMT_TRANSPARENT_ADD_COLOR, 1, false },
	};
	for (const SMaterialCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.Node) + " material " + std::to_string(c.Material));
		scene::ISceneNode* meshNode = node(c.Node);
		ASSERT_NE(meshNode, nullptr);
		ASSERT_EQ(meshNode->getType(), scene::ESNT_MESH);
		ASSERT_LT(c.Material, meshNode->getMaterialCount());
		const video::SMaterial& material = meshNode->getMaterial(c.Material);
		EXPECT_EQ(material.MaterialType, c.Type);
		EXPECT_EQ(textureCount(material), c.Textures);
		EXPECT_EQ(material.Lighting, c.Lighting);
	}
}

TEST_F(ShippedScenesTest, DefaultSceneFenceHasHolesAndGlassIsTranslucentColour)
{
	loadLogged(DefaultScene);

	struct SAlphaCase
	{
		const char* Node;
		bool Holes;       // some texels fully clear, some fully opaque
		bool Translucent; // most texels partly clear, tinted
	};
	const SAlphaCase cases[] = {
		{ "Fence", true, false },
		{ "GlassPane", false, true },
	};
	for (const SAlphaCase& c : cases)
	{
		SCOPED_TRACE(c.Node);
		scene::ISceneNode* meshNode = node(c.Node);
		ASSERT_NE(meshNode, nullptr);
		video::IImage* image = loadImageOf(m_pDriver, meshNode->getMaterial(0).getTexture(0));
		ASSERT_NE(image, nullptr);
		EXPECT_EQ(image->getColorFormat(), video::ECF_A8R8G8B8);

		const core::dimension2du size = image->getDimension();
		u32 clear = 0, opaque = 0, partial = 0, tinted = 0;
		for (u32 y = 0; y < size.Height; ++y)
		{
			for (u32 x = 0; x < size.Width; ++x)
			{
				const video::SColor texel = image->getPixel(x, y);
				const u32 alpha = texel.getAlpha();
				clear += alpha == 0;
				opaque += alpha == 255;
				if (alpha > 40 && alpha < 200)
				{
					++partial;
					const u32 high = core::max_(texel.getRed(), texel.getGreen(), texel.getBlue());
					const u32 low = core::min_(texel.getRed(), texel.getGreen(), texel.getBlue());
					tinted += high - low > 60;
				}
			}
		}
		image->drop();

		const u32 texels = size.Width * size.Height;
		if (c.Holes)
		{
			EXPECT_GT(clear, texels / 4);
			EXPECT_GT(opaque, texels / 10);
		}
		if (c.Translucent)
		{
			EXPECT_GT(partial, texels / 2);
			EXPECT_GT(tinted, partial / 2);
		}
	}
}

TEST_F(ShippedScenesTest, DefaultSceneHidesAGroupHoldingAMesh)
{
	registerFactory();
	loadLogged(DefaultScene);

	scene::ISceneNode* group = node("HiddenGroup");
	ASSERT_NE(group, nullptr);
	EXPECT_EQ(group->getType(), scene::ESNT_EMPTY);
	EXPECT_FALSE(group->isVisible());
	EXPECT_EQ(group->getParent(), m_pSmgr->getRootSceneNode());

	scene::ISceneNode* hidden = node("HiddenCrate");
	ASSERT_NE(hidden, nullptr);
	EXPECT_EQ(hidden->getParent(), group);
	EXPECT_EQ(hidden->getType(), scene::ESNT_MESH);
	// Only the group is hidden: the mesh itself is visible but shows nothing.
	EXPECT_TRUE(hidden->isVisible());
	EXPECT_NE(static_cast<scene::IMeshSceneNode*>(hidden)->getMesh(), nullptr);
}

TEST_F(ShippedScenesTest, CheckpointTypeIsUnknownToTheEngine)
{
	// Without the program's factory the engine drops the node and all its
	// children: the type really is foreign, so the placeholder path is used.
	loadLogged(DefaultScene);
	EXPECT_EQ(node("Checkpoint"), nullptr);
	EXPECT_EQ(node("CheckpointBanner"), nullptr);
	EXPECT_NE(node("Ground"), nullptr);
}

TEST_F(ShippedScenesTest, StartingGridsCarryTheirFiveAttributes)
{
	// Read the grid nodes' attribute blocks the way the scene loader does, so
	// a misspelt name or a wrong kind shows here, whatever the node makes of it.
	struct SGridCase
	{
		const char* Scene;
		s32 MarblesPerRow;
		bool Turned; // by its Angle or by its node's rotation
	};
	const SGridCase cases[] = {
		{ "data/scenes/four_obstacles.xml", 2, true },
		{ "data/scenes/long_track.xml", 4, true },
		{ "data/scenes/glass_garden.xml", 3, true },
	};
	for (const SGridCase& c : cases)
	{
		SCOPED_TRACE(c.Scene);
		io::IXMLReader* reader = m_pDevice->getFileSystem()->createXMLReader(c.Scene);
		ASSERT_NE(reader, nullptr);
		u32 grids = 0;
		bool inGrid = false;
		while (reader->read())
		{
			if (reader->getNodeType() != io::EXN_ELEMENT)
				continue;
			const core::stringw name = reader->getNodeName();
			if (name == L"node")
			{
				inGrid = core::stringc(reader->getAttributeValueSafe(L"type")) == "StartingGridScenenode";
				continue;
			}
			if (!inGrid || name != L"attributes")
				continue;
			inGrid = false;
			++grids;

			io::IAttributes* attributes = m_pDevice->getFileSystem()->createEmptyAttributes(m_pDriver);
			attributes->read(reader, true);
			EXPECT_EQ(attributes->getAttributeType("MarblesPerRow"), io::EAT_INT);
			for (const char* floatName : { "Width", "RowLength", "Angle", "Offset" })
				EXPECT_EQ(attributes->getAttributeType(floatName), io::EAT_FLOAT) << floatName;
			EXPECT_EQ(attributes->getAttributeAsInt("MarblesPerRow"), c.MarblesPerRow);
			EXPECT_GT(attributes->getAttributeAsFloat("Width"), 0.f);
			EXPECT_GT(attributes->getAttributeAsFloat("RowLength"), 0.f);
			const f32 offset = attributes->getAttributeAsFloat("Offset");
			EXPECT_TRUE(offset >= 0.f && offset <= 0.75f) << offset;
			const bool turned = attributes->getAttributeAsFloat("Angle") != 0.f
					|| attributes->getAttributeAsVector3d("Rotation").Y != 0.f;
			EXPECT_EQ(turned, c.Turned);
			attributes->drop();
		}
		reader->drop();
		EXPECT_EQ(grids, 1u);
	}
}

TEST_F(ShippedScenesTest, WithTheFactoryTheCheckpointIsAPlaceholderHoldingItsMeshes)
{
	registerFactory();
	if (!factoryIsImplemented())
		GTEST_SKIP() << "CDummySceneNodeFactory is still a placeholder";
	loadLogged(DefaultScene);

	scene::ISceneNode* checkpoint = node("Checkpoint");
	ASSERT_NE(checkpoint, nullptr);
	EXPECT_EQ(checkpoint->getType(), scene::ESNT_EMPTY);
	EXPECT_EQ(checkpoint->getParent(), m_pSmgr->getRootSceneNode());
	EXPECT_TRUE(checkpoint->isVisible());
	// Its transform came from the file: the gate stands across the view.
	EXPECT_NEAR(checkpoint->getRotation().Y, 308.5f, 0.01f);
	EXPECT_NEAR(checkpoint->getPosition().Y, -40.f, 0.01f);

	struct SChildCase
	{
		const char* Name;
		video::E_MATERIAL_TYPE Type;
	};
	const SChildCase children[] = {
		{ "CheckpointPostLeft", video::EMT_SOLID },
		{ "CheckpointPostRight", video::EMT_SOLID },
		{ "CheckpointBanner", video::EMT_TRANSPARENT_ADD_COLOR },
	};
	EXPECT_EQ(checkpoint->getChildren().size(), sizeof(children) / sizeof(children[0]));
	for (const SChildCase& c : children)
	{
		SCOPED_TRACE(c.Name);
		scene::ISceneNode* child = node(c.Name);
		ASSERT_NE(child, nullptr);
		EXPECT_EQ(child->getParent(), checkpoint);
		ASSERT_EQ(child->getType(), scene::ESNT_MESH);
		EXPECT_NE(static_cast<scene::IMeshSceneNode*>(child)->getMesh(), nullptr);
		EXPECT_EQ(child->getMaterial(0).MaterialType, c.Type);
	}
}

TEST_F(ShippedScenesTest, WithTheFactoryEachSceneHasOneStartingGrid)
{
	registerFactory();
	if (!factoryIsImplemented())
		GTEST_SKIP() << "CDummySceneNodeFactory is still a placeholder";

	for (const std::string& sceneFile : shippedScenes())
	{
		SCOPED_TRACE(sceneFile);
		m_pSmgr->clear();
		loadLogged(sceneFile.c_str());
		std::vector<scene::ISceneNode*> nodes;
		collectNodes(m_pSmgr->getRootSceneNode(), nodes);
		const auto grids = std::count_if(nodes.begin(), nodes.end(), [](scene::ISceneNode* n) {
			return n->getType() == orbelix::scenenodes::StartingGridNodeType;
		});
		EXPECT_EQ(grids, 1);
		scene::ISceneNode* grid = node("StartingGrid");
		ASSERT_NE(grid, nullptr);
		EXPECT_EQ(grid->getType(), orbelix::scenenodes::StartingGridNodeType);
	}
}
