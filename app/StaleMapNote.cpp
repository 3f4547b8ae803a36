#include "StaleMapNote.h"

#include "COrbelixShaders.h"
#include "PanelTexts.h"

using namespace irr;
using namespace orbelix::shaders;

core::stringw getStaleMapNote(const COrbelixShaders* shaders, const video::ITexture* texture)
{
	if (!shaders || !texture)
		return core::stringw();
	for (s32 i = 0; i < ESMAP_COUNT; ++i)
	{
		const EShadowMap map = (EShadowMap)i;
		if (shaders->getShadowMap(map) != texture || shaders->isMapCurrent(map))
			continue;
		const u32 mode = (u32)shaders->getShadowMode();
		if (!shaders->drawsMap(map) && mode < ShadowModeItemCount)
			return core::stringw(L"not drawn in ") + ShadowModeItems[mode];
		return core::stringw(L"not drawn since the scene was loaded");
	}
	return core::stringw();
}
