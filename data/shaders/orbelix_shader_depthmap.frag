#version 120
// Depth program with cut-outs, fragment stage (ESHM_DEPTH, ESHM_DEPTH_FULL):
// the depth of opaque casters into the solid maps and of alpha-channel
// casters into the transparent maps. Texels of the material's texture that
// are (nearly) fully transparent cast nothing, so a fence shadows with holes.
//
// Inputs:   vDepth (light depth 0..1), vTexCoord
// Uniforms: tTexture1        the material's texture (unit 0); its alpha
// Writes:   gl_FragColor: the depth as a 24-bit integer, high byte in red,
//           low byte in blue, alpha 1. The map is cleared to opaque white,
//           which reads as depth 1, the far end.

uniform sampler2D tTexture1;

varying float vDepth;
varying vec2 vTexCoord;

// Must match the cut-out of orbelix_shader_tcolor.frag, so colour and depth
// maps cover the same texels, and CutOutAlpha of the shader manager, which
// draws opaque materials without a texel below it with depthmap_no.frag.
const float CutOutAlpha = 0.1;

// Exact in 32-bit floats: every step is an integer below 2^24 scaled by a
// power of two.
vec4 packDepth(float depth)
{
	float value = floor(clamp(depth, 0.0, 1.0) * 16777215.0);
	float high = floor(value * (1.0 / 65536.0));
	float upper = floor(value * (1.0 / 256.0));
	return vec4(high, upper - high * 256.0, value - upper * 256.0, 255.0) * (1.0 / 255.0);
}

void main()
{
	if (texture2D(tTexture1, vTexCoord).a < CutOutAlpha)
		discard;
	gl_FragColor = packDepth(vDepth);
}
