// Figures shared by the shader manager, the shadow pass and the callback.
#ifndef ORBELIX_SHADOW_CONSTANTS_H
#define ORBELIX_SHADOW_CONSTANTS_H

#include <irrlicht.h>

namespace orbelix
{
namespace shaders
{

//! Depth range of both light cameras along the light direction; the depth
//! programs map it to 0..1.
const irr::f32 LightNearPlane = 5.0f;
const irr::f32 LightFarPlane = 2000.0f;

//! How far ahead of the viewer the near and far light cameras' maps reach.
const irr::f32 NearLightRange = 250.0f;
const irr::f32 FarLightRange = 1500.0f;

//! Share of the near map, at its edges, over which it gives way to the far
//! map (NearBlendBand in orbelix_shader_solid.frag).
const irr::f32 NearBlendBand = 0.1f;

//! Render pass numbers the callback gets: the near camera's maps (and all
//! other drawing), the far camera's maps.
const irr::s32 NearRenderPass = 0;
const irr::s32 FarRenderPass = 1;

//! Texels with less alpha cast no shadow: the cut-out of the depth and
//! transparent-colour programs (CutOutAlpha in their fragment files).
const irr::f32 CutOutAlpha = 0.1f;

//! The type a material carries in a map it takes no part in: mesh nodes
//! skip it outside the scene manager's transparent pass.
const irr::video::E_MATERIAL_TYPE SkippedInMap = irr::video::EMT_TRANSPARENT_ADD_COLOR;

//! Pose of a light camera before it is fitted to a viewer.
const irr::core::vector3df DefaultLightPosition(366.0f, 859.0f, -410.0f);
const irr::core::vector3df DefaultLightTarget(312.5f, 738.1f, -350.0f);
//! Side of the square the default light projection covers.
const irr::f32 DefaultLightViewSize = 1460.0f;

} // end namespace shaders
} // end namespace orbelix

#endif
