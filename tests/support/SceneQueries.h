// Small look-ups over a scene graph and the shader manager's registry.
#ifndef ORBELIX_SCENE_QUERIES_H
#define ORBELIX_SCENE_QUERIES_H

#include <irrlicht.h>
#include <set>
#include <string>

#include "COrbelixShaders.h"

//! Names of the registered nodes.
inline std::set<std::string> registeredNodeNames(const orbelix::shaders::COrbelixShaders& shaders)
{
	std::set<std::string> names;
	for (const orbelix::shaders::SNodeEntry& entry : shaders.getNodes())
		names.insert(entry.node->getName());
	return names;
}

//! The registry entry of a node, or null.
inline const orbelix::shaders::SNodeEntry* findRegistered(const orbelix::shaders::COrbelixShaders& shaders, const std::string& name)
{
	for (const orbelix::shaders::SNodeEntry& entry : shaders.getNodes())
	{
		if (name == entry.node->getName())
			return &entry;
	}
	return nullptr;
}

#endif
