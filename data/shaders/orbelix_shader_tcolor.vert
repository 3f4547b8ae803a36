#version 120
// Transparent-colour program, vertex stage (ESHM_TRANSPARENT_COLOR): places
// an alpha-channel caster in the light camera's transparent-colour map.
//
// Inputs:   gl_Vertex, gl_Color, gl_MultiTexCoord0
// Uniforms: mWorldViewProj   projection x view x world; while the maps are
//                            drawn the driver holds the light camera's view
//                            and projection, so this equals the depth
//                            programs' mLightMatrix and the maps line up.
// Writes:   gl_Position, vTexCoord, vColor.

uniform mat4 mWorldViewProj;

varying vec2 vTexCoord;
varying vec4 vColor;

void main()
{
	gl_Position = mWorldViewProj * gl_Vertex;
	vTexCoord = gl_MultiTexCoord0.xy;
	vColor = gl_Color;
}
