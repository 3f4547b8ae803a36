#version 120
// Scene programs, vertex stage: the shadowed scene materials (solid with one
// to three textures, and vertex-alpha transparent).
//
// Inputs:   gl_Vertex, gl_Normal, gl_Color, gl_MultiTexCoord0, gl_MultiTexCoord1
// Uniforms: mWorldViewProj   the viewer's projection x view x world
//           mWorld           world transform
//           mLightMatrix     near light camera's projection x view x world
//           mLightMatrixFar  far light camera's projection x view x world
//           iRttSize         side of the shadow maps in pixels
//           gl_ModelViewMatrix  the engine's view x world
// Define:   SHADOW_MODE, as in orbelix_shader_solid.frag (TEXTURE_COUNT
//           and CASCADES, inserted with it, are the fragment stage's only)
// Writes:   gl_Position; gl_ClipVertex, the point in eye space, for the
//           clip planes with which the main draw cuts a node lying across
//           the near map's edge into parts drawn by different builds; for
//           the fragment stage the normal, both texture coordinates and the
//           vertex colour; and, for the shadow lookups
//           (SHADOW_MODE 1 and up), the point in both light cameras' clip
//           space and the depth a surface at 45 degrees to the light gains
//           across one texel of each cascade.
#ifndef SHADOW_MODE
#define SHADOW_MODE 3
#endif

uniform mat4 mWorldViewProj;
uniform mat4 mWorld;
uniform mat4 mLightMatrix;
uniform mat4 mLightMatrixFar;
uniform int iRttSize;

varying vec3 vNormal;
varying vec4 vNearPosition;
varying vec4 vFarPosition;
varying vec2 vTexelDepth;
varying vec2 vTexCoord0;
varying vec2 vTexCoord1;
varying vec4 vColor;

// The rows of the light matrix scale object units into map units across
// (x, y) and into light depth (z); a map texel spans 2 / iRttSize across.
// The coarser of the two map axes counts.
float texelDepth(mat4 light)
{
	float across = min(length(vec3(light[0][0], light[1][0], light[2][0])),
			length(vec3(light[0][1], light[1][1], light[2][1])));
	float depth = length(vec3(light[0][2], light[1][2], light[2][2]));
	return 2.0 / max(float(iRttSize), 1.0) * depth / max(across, 1e-20);
}

// Normals follow the inverse transpose of the world transform, so they stay
// upright on nodes scaled unevenly. The cofactor matrix is that up to a
// factor, the determinant, whose sign keeps mirrored nodes' normals outside.
mat3 normalTransform(mat3 world)
{
	mat3 cofactor = mat3(cross(world[1], world[2]), cross(world[2], world[0]), cross(world[0], world[1]));
	return dot(world[0], cofactor[0]) < 0.0 ? -cofactor : cofactor;
}

void main()
{
	gl_Position = mWorldViewProj * gl_Vertex;
	gl_ClipVertex = gl_ModelViewMatrix * gl_Vertex;
	vNormal = normalTransform(mat3(mWorld[0].xyz, mWorld[1].xyz, mWorld[2].xyz)) * gl_Normal;
#if SHADOW_MODE >= 1
	vNearPosition = mLightMatrix * gl_Vertex;
	vFarPosition = mLightMatrixFar * gl_Vertex;
	vTexelDepth = vec2(texelDepth(mLightMatrix), texelDepth(mLightMatrixFar));
#endif
	vTexCoord0 = gl_MultiTexCoord0.xy;
	vTexCoord1 = gl_MultiTexCoord1.xy;
	vColor = gl_Color;
}
