/*
 * Looks a texture up among the shader manager's maps and words why the match is out of date.
 */
#include "StaleMapNote.h"

#include "COrbelixShaders.h"
#include "PanelTexts.h"

using namespace irr;
using namespace orbelix::shaders;

bool findStaleMapNote(const COrbelixShaders* shaders, const video::ITexture* texture, core::stringw& note)
{
	if (!shaders || !texture)
		return false;
	for (s32 i = 0; i < ESMAP_COUNT; ++i)
	{
		const EShadowMap map = (EShadowMap)i;
		if (shaders->getShadowMap(map) != texture || shaders->isMapCurrent(map))
			continue;
		// As an unsigned value a negative mode becomes a large one, so the one bound check below
		// covers both ends before the table is indexed.
		const u32 mode = (u32)shaders->getShadowMode();
		if (!shaders->drawsMap(map) && mode < ShadowModeItemCount)
		{
			note = L"not drawn in ";
			note += ShadowModeItems[mode];
		}
		else
			note = L"not drawn since the scene was loaded";
		return true;
	}
	return false;
}
