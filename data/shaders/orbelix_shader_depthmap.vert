#version 120
// Depth programs, vertex stage: places a shadow caster in the map of the
// light camera being drawn (ESHM_DEPTH, ESHM_DEPTH_FULL, ESHM_DEPTH_NO).
//
// Inputs:   gl_Vertex, gl_MultiTexCoord0
// Uniforms: mLightMatrix     light projection x view x world of the map being
//                            drawn (the near or the far light camera)
// Writes:   gl_Position; vDepth, the light depth (0 at 5 units from the light
//           camera, 1 at 2000); vTexCoord for the cut-out test.

uniform mat4 mLightMatrix;

varying float vDepth;
varying vec2 vTexCoord;

void main()
{
	vec4 position = mLightMatrix * gl_Vertex;
	gl_Position = position;
	vDepth = position.z / position.w;
	vTexCoord = gl_MultiTexCoord0.xy;
}
