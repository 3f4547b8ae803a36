#version 120
// Depth programs, vertex stage: places a shadow caster in the map of the
// light camera being drawn (ESHM_DEPTH, ESHM_DEPTH_FULL, ESHM_DEPTH_NO).
//
// Inputs:   gl_Vertex, gl_MultiTexCoord0
// Uniforms: mLightMatrix     light projection x view x world of the map being
//                            drawn (the near or the far light camera)
//           iShadowMode      the shadow mode, never negative
//           mLightMatrixFar, mWorld, mWorldViewProj, fMaxDepth, iRttSize
//                            not needed here, kept active (see main)
// Writes:   gl_Position; vDepth, the light depth (0 at 5 units from the light
//           camera, 1 at 2000); vTexCoord for the cut-out test.

uniform mat4 mLightMatrix;
uniform mat4 mLightMatrixFar;
uniform mat4 mWorld;
uniform mat4 mWorldViewProj;
uniform float fMaxDepth;
uniform int iRttSize;
uniform int iShadowMode;

varying float vDepth;
varying vec2 vTexCoord;

void main()
{
	vec4 position = mLightMatrix * gl_Vertex;

	// Programs of one uniform group share the uniform ids found while the
	// first of them is bound, and ESHM_DEPTH_FULL shares the scene programs'
	// group. So these uniforms stay active here; the mode is never negative,
	// so the term never changes the result.
	if (iShadowMode < 0)
		position = mWorldViewProj * mWorld * mLightMatrixFar * gl_Vertex * (fMaxDepth + float(iRttSize));

	gl_Position = position;
	vDepth = position.z / position.w;
	vTexCoord = gl_MultiTexCoord0.xy;
}
