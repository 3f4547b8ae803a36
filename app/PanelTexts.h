// Texts of the panel's lists, wherever the program names what they list:
// the combo boxes, the note on a map that is not current, the save's line.
#ifndef ORBELIX_PANEL_TEXTS_H
#define ORBELIX_PANEL_TEXTS_H

#include <irrlicht.h>

//! The "rendershadows" items, indexed by shadow mode.
extern const wchar_t* const ShadowModeItems[];
extern const irr::u32 ShadowModeItemCount;

//! The "shadowmap" items, indexed by preview (texture-list index).
extern const wchar_t* const PreviewItems[];
extern const irr::u32 PreviewItemCount;
//! The light views' texture-list indexes.
const irr::s32 NearLightViewItem = 3;
const irr::s32 FarLightViewItem = 7;

#endif
