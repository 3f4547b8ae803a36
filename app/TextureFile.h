// Saving a texture as an image file that replaces an earlier one only when
// all of it is on disk.
#ifndef ORBELIX_TEXTURE_FILE_H
#define ORBELIX_TEXTURE_FILE_H

#include <irrlicht.h>

//! Writes the texture's pixels to fileName in the format its extension names.
//! On failure the earlier file stays, no temporary file is left, one line on
//! standard error says why, and false is returned.
bool saveTextureFile(irr::video::IVideoDriver* driver, irr::video::ITexture* texture, const irr::io::path& fileName);

#endif
