// What the panel says of a shadow map that does not show the scene as it
// is: one the current mode does not draw (Off and lower modes keep their
// maps), or one not drawn since the scene was loaded.
#ifndef ORBELIX_STALE_MAP_NOTE_H
#define ORBELIX_STALE_MAP_NOTE_H

#include <irrlicht.h>

namespace orbelix
{
namespace shaders
{
class COrbelixShaders;
}
}

//! Whether texture is one of the shader manager's maps and not current; if
//! so, note becomes "not drawn in Solid" (the mode as the panel lists it)
//! or "not drawn since the scene was loaded" where the mode draws it. A
//! current map leaves note as it was: previews ask every frame, and most
//! maps are current.
bool findStaleMapNote(const orbelix::shaders::COrbelixShaders* shaders, const irr::video::ITexture* texture,
		irr::core::stringw& note);

#endif
