// Input as a person gives it: events posted through the device, so they take
// the engine's path (the receiver, the GUI, the active camera).
#ifndef ORBELIX_TEST_INPUT_H
#define ORBELIX_TEST_INPUT_H

#include <irrlicht.h>

enum ETestMouseButton { ETMB_LEFT, ETMB_RIGHT, ETMB_MIDDLE };

void postMouseMove(irr::IrrlichtDevice* device, irr::s32 x, irr::s32 y);
void postMouseButton(irr::IrrlichtDevice* device, ETestMouseButton button, bool down, irr::s32 x, irr::s32 y);
void postMouseWheel(irr::IrrlichtDevice* device, irr::f32 wheel, irr::s32 x, irr::s32 y);
//! Move there, press and release the left button.
void postClick(irr::IrrlichtDevice* device, irr::s32 x, irr::s32 y);
void postClick(irr::IrrlichtDevice* device, const irr::core::recti& rect);
void postKey(irr::IrrlichtDevice* device, irr::EKEY_CODE key, bool down, wchar_t character = 0);
//! Press and release.
void postKeyStroke(irr::IrrlichtDevice* device, irr::EKEY_CODE key, wchar_t character = 0);
//! Types the text, one key stroke per character.
void postText(irr::IrrlichtDevice* device, const wchar_t* text);

#endif
