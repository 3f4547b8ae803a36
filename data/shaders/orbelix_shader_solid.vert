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
// Writes:   gl_Position; for the fragment stage the world normal, the point
//           in both light cameras' clip space, the depth a surface at 45
//           degrees to the light gains across one texel of each cascade,
//           both texture coordinates and the vertex colour.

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

void main()
{
	gl_Position = mWorldViewProj * gl_Vertex;
	vNormal = (mWorld * vec4(gl_Normal, 0.0)).xyz;
	vNearPosition = mLightMatrix * gl_Vertex;
	vFarPosition = mLightMatrixFar * gl_Vertex;
	vTexelDepth = vec2(texelDepth(mLightMatrix), texelDepth(mLightMatrixFar));
	vTexCoord0 = gl_MultiTexCoord0.xy;
	vTexCoord1 = gl_MultiTexCoord1.xy;
	vColor = gl_Color;
}
