#version 120
// Transparent-colour program, fragment stage (ESHM_TRANSPARENT_COLOR): the
// colour and opacity of alpha-channel casters, as the engine draws them
// (texture colour times vertex colour, the texture's alpha).
//
// Inputs:   vTexCoord, vColor
// Uniforms: tTexture1        the material's texture (unit 0)
// Writes:   gl_FragColor: colour in RGB, opacity in alpha. Cut-out texels
//           write nothing and leave the clear colour, white with alpha 0,
//           which lets all light through.

uniform sampler2D tTexture1;

varying vec2 vTexCoord;
varying vec4 vColor;

// Must match the cut-out of orbelix_shader_depthmap.frag.
const float CutOutAlpha = 0.1;

void main()
{
	vec4 texel = texture2D(tTexture1, vTexCoord);
	if (texel.a < CutOutAlpha)
		discard;
	gl_FragColor = vec4(texel.rgb * vColor.rgb, texel.a);
}
