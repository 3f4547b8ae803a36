#version 120
// Depth program without cut-outs, fragment stage (ESHM_DEPTH_NO): the depth
// of every fragment of the caster, whatever its texture.
//
// Inputs:   vDepth (light depth 0..1, from orbelix_shader_depthmap.vert)
// Uniforms: none of its own; the vertex stage takes mLightMatrix.
// Writes:   gl_FragColor: the depth as a 24-bit integer, high byte in red,
//           low byte in blue, alpha 1 (as orbelix_shader_depthmap.frag).

varying float vDepth;

vec4 packDepth(float depth)
{
	float value = floor(clamp(depth, 0.0, 1.0) * 16777215.0);
	float high = floor(value * (1.0 / 65536.0));
	float upper = floor(value * (1.0 / 256.0));
	return vec4(high, upper - high * 256.0, value - upper * 256.0, 255.0) * (1.0 / 255.0);
}

void main()
{
	gl_FragColor = packDepth(vDepth);
}
