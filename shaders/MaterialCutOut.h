// Whether a material's texture can cut holes into the shadow it casts.
#ifndef ORBELIX_MATERIAL_CUT_OUT_H
#define ORBELIX_MATERIAL_CUT_OUT_H

#include <irrlicht.h>

namespace orbelix
{
namespace shaders
{

//! True if the cut-out depth program could discard a fragment of this
//! material: its first texture holds a texel below the cut-out alpha, cannot
//! be read, or is wrapped so that the border colour (alpha 0) is sampled.
//! False without a texture: the material has nothing to cut with (the
//! cut-out program would read whatever texture its unit held last). Reads
//! the texture's pixels, so it belongs where a material is set up, not per
//! frame.
bool canCutOut(irr::video::IVideoDriver* driver, const irr::video::SMaterial& material);

} // end namespace shaders
} // end namespace orbelix

#endif
