#version 120
// Map view, fragment stage: a shadow map as a person can read it.
//
// Inputs:   vMapCoord     the map coordinate of the pixel
// Uniforms: tMap          the map (unit 0), sampled without filtering, so
//                         every lookup is one texel as it is
//           iMapKind      0 a depth map (depth packed as by
//                         orbelix_shader_depthmap.frag), 1 a transparent-
//                         colour map (colour in RGB, opacity in alpha)
//           vDepthWindow  the light depths shown black (x) and white (y)
//           vClearColor   shown where a depth map holds its clear value
// Writes:   gl_FragColor: opaque; a depth as grey over the window, clamped
//           at its ends; a colour map's colour over a checkerboard, by its
//           opacity.

uniform sampler2D tMap;
uniform int iMapKind;
uniform vec2 vDepthWindow;
uniform vec3 vClearColor;

varying vec2 vMapCoord;

// Screen pixels per checkerboard square, and its two greys.
const float CheckerSide = 8.0;
const vec3 CheckerLight = vec3(0.8);
const vec3 CheckerDark = vec3(0.55);

// As orbelix_shader_solid.frag reads the maps: the clear value, opaque
// white, gives exactly 1.
float unpackDepth(vec4 texel)
{
	vec3 bytes = floor(texel.rgb * 255.0 + 0.5);
	return dot(bytes, vec3(65536.0, 256.0, 1.0)) * (1.0 / 16777215.0);
}

void main()
{
	vec4 texel = texture2D(tMap, vMapCoord);
	if (iMapKind == 1)
	{
		vec2 square = floor(gl_FragCoord.xy / CheckerSide);
		vec3 checker = mod(square.x + square.y, 2.0) < 1.0 ? CheckerLight : CheckerDark;
		gl_FragColor = vec4(mix(checker, texel.rgb, texel.a), 1.0);
		return;
	}

	float depth = unpackDepth(texel);
	if (depth >= 1.0)
	{
		gl_FragColor = vec4(vClearColor, 1.0);
		return;
	}
	float grey = clamp((depth - vDepthWindow.x) / (vDepthWindow.y - vDepthWindow.x), 0.0, 1.0);
	gl_FragColor = vec4(vec3(grey), 1.0);
}
