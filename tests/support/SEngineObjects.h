// What the engine holds for the bench, counted: a leak of textures, shader
// materials, meshes, scene nodes or GUI elements shows exactly.
#ifndef ORBELIX_S_ENGINE_OBJECTS_H
#define ORBELIX_S_ENGINE_OBJECTS_H

#include <irrlicht.h>
#include <ostream>

// Takes a snapshot of five engine totals from one device, so that a snapshot from before some work
// can be compared with one from after it and a mismatch printed in words. It holds plain numbers,
// so it neither keeps engine objects alive nor follows later changes.
struct SEngineObjects
{
	irr::u32 textures;
	irr::u32 materialRenderers;
	irr::u32 meshes;
	irr::u32 sceneNodes;
	irr::u32 guiElements;

	bool operator==(const SEngineObjects& o) const
	{
		return textures == o.textures && materialRenderers == o.materialRenderers && meshes == o.meshes
				&& sceneNodes == o.sceneNodes && guiElements == o.guiElements;
	}

	//! The node or element and all below it.
	template <class TNode>
	static irr::u32 countBelow(TNode* node)
	{
		// The node counts itself, so a root with two childless children gives 1 + 1 + 1 = 3. A
		// null node is not allowed.
		irr::u32 count = 1;
		for (typename irr::core::list<TNode*>::ConstIterator it = node->getChildren().begin();
				it != node->getChildren().end(); ++it)
			count += countBelow(*it);
		return count;
	}

	static SEngineObjects count(irr::IrrlichtDevice* device)
	{
		SEngineObjects objects;
		objects.textures = device->getVideoDriver()->getTextureCount();
		objects.materialRenderers = device->getVideoDriver()->getMaterialRendererCount();
		// Counts what the mesh cache lists; a mesh held only outside the cache does not show here.
		objects.meshes = device->getSceneManager()->getMeshCache()->getMeshCount();
		// Both roots count themselves, so neither of these two figures falls below 1.
		objects.sceneNodes = countBelow(device->getSceneManager()->getRootSceneNode());
		objects.guiElements = countBelow(device->getGUIEnvironment()->getRootGUIElement());
		return objects;
	}
};

inline std::ostream& operator<<(std::ostream& os, const SEngineObjects& o)
{
	return os << o.textures << " textures, " << o.materialRenderers << " material renderers, " << o.meshes
			  << " meshes, " << o.sceneNodes << " scene nodes, " << o.guiElements << " GUI elements";
}

#endif
