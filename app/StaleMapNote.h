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

//! "not drawn in Solid" (the mode as the panel lists it), "not drawn since
//! the scene was loaded" where the mode draws it, or empty for a current
//! map and for anything that is not one of the shader manager's maps.
irr::core::stringw getStaleMapNote(const orbelix::shaders::COrbelixShaders* shaders, const irr::video::ITexture* texture);

#endif
