// One saved view of a scene: what the 3D view shows and with which settings.
#ifndef ORBELIX_S_SAVED_VIEW_H
#define ORBELIX_S_SAVED_VIEW_H

#include <irrlicht.h>
#include <string>

//! The test camera, the light and the shadow settings of one view; recalled,
//! it draws the frame it was saved from.
struct SSavedView
{
	//! As the file gives it (UTF-8).
	std::string name;
	irr::core::vector3df position;
	irr::core::vector3df target;
	irr::core::vector3df up;
	//! Vertical field of view, radians.
	irr::f32 fov;
	//! The camera's far distance; a view without one keeps the start view's.
	irr::f32 farValue;
	bool hasFarValue;
	irr::core::vector3df light;
	//! EShadowMode and EShadowQuality.
	irr::s32 mode;
	irr::s32 quality;
};

#endif
