#version 120
// Scene programs, fragment stage: the material lit by ambient light and by
// the share of the directional light that the shadow maps let through.
//
// Inputs:   from orbelix_shader_solid.vert: vWorldPosition, vNormal, vNearPosition,
//           vFarPosition, vTexelDepth, vTexCoord0, vTexCoord1, vColor
// Uniforms: tTexture1, tTexture2 the material's own textures (units 0, 1)
//           tTexture3            unit 2; not combined: on every shadowed
//                                material that unit carries tShadow6
//           iNoTextures          how many textures the material has: 1 uses
//                                tTexture1, 2 and 3 multiply in tTexture2
//           vLight               unit vector towards the light
//           iShadowMode          0 no shadows, 1 solid maps, 2 also the
//                                transparent maps, 3 also the colour maps
//           iRttSize             side of the shadow maps in pixels
//           fMaxDepth            light depth range in world units
// Shadow-map inputs (depth packed as by orbelix_shader_depthmap.frag):
//           tShadow1, tShadow4   near, far solid depth (units 7, 4)
//           tShadow2, tShadow5   near, far transparent depth (units 6, 3)
//           tShadow3, tShadow6   near, far transparent colour; alpha is the
//                                opacity (units 5, 2)
// Writes:   gl_FragColor: material colour x (ambient + diffuse light that
//           reaches the point); alpha from the textures and vertex colour.
// Define:   SHADOW_MODE, which the program inserts after the #version line:
//           the highest iShadowMode this build serves. Lookups of maps above
//           it are left out, as on a CPU rasteriser a lookup costs even
//           where no fragment takes its branch. Unset, it serves every mode.
//           TEXTURE_COUNT, inserted with it: iNoTextures compiled in, so a
//           build for one texture holds no second lookup. Unset, the
//           uniform decides.
#ifndef SHADOW_MODE
#define SHADOW_MODE 3
#endif

uniform sampler2D tTexture1;
uniform sampler2D tTexture2;
uniform sampler2D tTexture3;
uniform sampler2D tShadow1;
uniform sampler2D tShadow2;
uniform sampler2D tShadow3;
uniform sampler2D tShadow4;
uniform sampler2D tShadow5;
uniform sampler2D tShadow6;
uniform vec3 vLight;
uniform int iNoTextures;
uniform int iShadowMode;
uniform int iRttSize;
uniform float fMaxDepth;

varying vec3 vWorldPosition;
varying vec3 vNormal;
varying vec4 vNearPosition;
varying vec4 vFarPosition;
varying vec2 vTexelDepth;
varying vec2 vTexCoord0;
varying vec2 vTexCoord1;
varying vec4 vColor;

const float Ambient = 0.35;
// Share of the near map, at its edges, over which it gives way to the far
// map, and share of the far map over which its shadows fade out.
const float NearBlendBand = 0.1;
const float FarFadeBand = 0.05;
// Depth bias: a fixed part in world units, a part in texels of depth, and a
// part growing with the surface's slope to the light and the distance of
// each filter tap, so lit surfaces never shadow themselves.
const float BiasWorld = 0.05;
const float BiasTexels = 0.5;
const float MaxSlope = 100.0;

vec4 materialColour()
{
	vec4 colour = texture2D(tTexture1, vTexCoord0);
#ifdef TEXTURE_COUNT
#if TEXTURE_COUNT >= 2
	colour *= texture2D(tTexture2, vTexCoord1);
#endif
#else
	if (iNoTextures >= 2)
		colour *= texture2D(tTexture2, vTexCoord1);
#endif
	return colour * vColor;
}

float unpackDepth(vec4 texel)
{
	vec3 bytes = floor(texel.rgb * 255.0 + 0.5);
	return dot(bytes, vec3(65536.0, 256.0, 1.0)) * (1.0 / 16777215.0);
}

// Light passing coloured glass takes the glass's colour (fully from half
// opacity on) and loses the share its opacity blocks.
vec3 transmission(vec4 glass)
{
	vec3 tint = mix(vec3(1.0), glass.rgb, min(2.0 * glass.a, 1.0));
	return tint * (1.0 - glass.a);
}

// Map position (0..1) and light depth of a point in a light camera's clip space.
vec3 mapCoord(vec4 position)
{
	vec3 coord = position.xyz / position.w;
	return vec3(coord.xy * 0.5 + 0.5, coord.z);
}

// 1 well inside the map, falling to 0 over the band at its edges; 0 outside
// it or outside its depth range.
float coverage(vec3 coord, float band)
{
	if (coord.z < 0.0 || coord.z > 1.0)
		return 0.0;
	vec2 inside = min(coord.xy, 1.0 - coord.xy);
	return clamp(min(inside.x, inside.y) / band, 0.0, 1.0);
}

// Light that reaches the point through one cascade. Percentage-closer
// filtering over the 4 x 4 texels around the point, weighted so the result
// slides smoothly with the point (a 3 x 3 box of bilinear lookups). Every
// lookup is taken at a texel centre, so depths are never blended.
vec3 cascadeLight(sampler2D solidMap, sampler2D transMap, sampler2D colourMap, vec3 coord,
		float texelDepth, float slope)
{
	float size = max(float(iRttSize), 1.0);
	vec2 point = coord.xy * size - 0.5;
	vec2 base = floor(point);
	vec2 f = point - base;
	float bias = BiasWorld / fMaxDepth + BiasTexels * texelDepth;

	vec3 sum = vec3(0.0);
	for (int y = -1; y <= 2; ++y)
	{
		float weightY = y == -1 ? 1.0 - f.y : (y == 2 ? f.y : 1.0);
		for (int x = -1; x <= 2; ++x)
		{
			float weightX = x == -1 ? 1.0 - f.x : (x == 2 ? f.x : 1.0);
			vec2 texel = base + vec2(float(x), float(y));
			vec2 uv = clamp((texel + 0.5) / size, 0.5 / size, 1.0 - 0.5 / size);
			float receiver = coord.z - bias - slope * texelDepth * (length(texel - point) + 0.5);

			vec3 light = vec3(step(receiver, unpackDepth(texture2D(solidMap, uv))));
#if SHADOW_MODE >= 2
			if (iShadowMode >= 2)
			{
				float behind = step(unpackDepth(texture2D(transMap, uv)), receiver);
				vec3 through = vec3(0.0);
#if SHADOW_MODE >= 3
				if (iShadowMode >= 3)
					through = transmission(texture2D(colourMap, uv));
#endif
				light *= mix(vec3(1.0), through, behind);
			}
#endif
			sum += weightX * weightY * light;
		}
	}
	return sum / 9.0;
}

// Tangent of the angle between the light and the face as rasterised. The
// interpolated normal will not do: on smoothed meshes it leans away from
// the true face, and a bias taken from it falls short. Faces the light only
// grazes take a bias large enough to hold; the little light they get hides
// the shadow it shifts.
float faceSlope(float facing)
{
	vec3 face = cross(dFdx(vWorldPosition), dFdy(vWorldPosition));
	float area = length(face);
	if (area > 0.0)
		facing = abs(dot(face / area, vLight));
	return min(sqrt(max(1.0 - facing * facing, 0.0)) / max(facing, 1e-6), MaxSlope);
}

// The near cascade where it covers the point, the far one beyond, blended
// across the near map's edge band.
vec3 shadowLight(float facing)
{
	float slope = faceSlope(facing);
	vec3 nearCoord = mapCoord(vNearPosition);
	vec3 farCoord = mapCoord(vFarPosition);
	float nearWeight = coverage(nearCoord, NearBlendBand);
	float farWeight = coverage(farCoord, FarFadeBand);

	vec3 light = vec3(1.0);
	if (nearWeight < 1.0 && farWeight > 0.0)
		light = mix(vec3(1.0), cascadeLight(tShadow4, tShadow5, tShadow6, farCoord, vTexelDepth.y, slope), farWeight);
	if (nearWeight > 0.0)
		light = mix(light, cascadeLight(tShadow1, tShadow2, tShadow3, nearCoord, vTexelDepth.x, slope), nearWeight);
	return light;
}

void main()
{
	vec4 colour = materialColour();
	float facing = dot(normalize(vNormal), vLight);

	// Surfaces turned away from the light get ambient light only, so they
	// need no lookup.
	vec3 light = vec3(max(facing, 0.0));
#if SHADOW_MODE >= 1
	if (iShadowMode > 0 && facing > 0.0)
		light *= shadowLight(facing);
#endif

	gl_FragColor = vec4(colour.rgb * (Ambient + (1.0 - Ambient) * light), colour.a);
}
