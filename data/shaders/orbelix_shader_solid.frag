#version 120
// Scene programs, fragment stage: the material lit by ambient light and by
// the share of the directional light that the shadow maps let through.
//
// Inputs:   from orbelix_shader_solid.vert: vNormal, vNearPosition,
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
//           CASCADES, inserted with it for a node that lies wholly in one
//           cascade's part of the light's view: 1 inside the near map's
//           inner region (its weight 1 throughout, no blend band), only the
//           near lookups built in; 2 outside the near map, only the far
//           lookups. Unset (3): both, blended across the near map's edge.
// Define:   ORBELIX_OVERLAY, inserted for the overlay programs (built with
//           SHADOW_MODE 3): 1 tints the picture by the cascade that shades
//           each pixel (green near, yellow blend band, blue far, magenta
//           far fade, grey none); 2 colours it by the texels per pixel of the
//           cascade in use (red 1/4 or fewer, yellow 1/2, green 1, cyan 2,
//           blue 4 or more). Unset: the lit picture.
// Tunable:  a file-level "const float NAME = NUMBER; // tune LOW HIGH" is
//           compiled as a uniform of that name, which the bench sets: F8's
//           sliders and the "set" command change it without a build.
//           NearBlendBand stays a constant: the program splits the scene
//           by it (ShadowConstants.h).
#ifndef SHADOW_MODE
#define SHADOW_MODE 3
#endif
#ifndef CASCADES
#define CASCADES 3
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

varying vec3 vNormal;
varying vec4 vNearPosition;
varying vec4 vFarPosition;
varying vec2 vTexelDepth;
varying vec2 vTexCoord0;
varying vec2 vTexCoord1;
varying vec4 vColor;

const float Ambient = 0.35; // tune 0 1
// Share of the near map, at its edges, over which it gives way to the far
// map, and share of the far map over which its shadows fade out.
const float NearBlendBand = 0.1;
const float FarFadeBand = 0.05; // tune 0.01 0.5
// Depth bias. Each lookup compares against the receiver's own plane at the
// texel it reads, so a lit surface needs only a small margin: a fixed part
// in world units and a part in texels of depth (both against rounding of
// the packed depth and of curved casters between texels).
const float BiasWorld = 0.05; // tune 0 1
const float BiasTexels = 1.0; // tune 0 4
// Steepest receiver plane followed, in depths per texel at 45 degrees.
const float MaxSlope = 100.0;
// A face is taken to lie along the light where its two screen steps in the
// map are this close to parallel (the sine of their angle); its margin then
// covers the steepest plane out to this many texels.
const float GrazingSine = 0.02;
const float GrazingReach = 2.5;
// Faces steeper to the light than this (depths per texel at 45 degrees)
// take a share of their further depth change across the filter as margin.
const float SlopeFree = 2.0;
const float SlopeMargin = 1.0; // tune 0 4
// Filter radius in texels: a tent this narrow where a texel covers more
// than a pixel, widening to the largest where texels are smaller than
// pixels, so edges stay about as sharp as the screen shows them. The
// largest is what the 3 x 3 texels around the point hold: a tap leaves the
// footprint with weight 0, and a wider tent would darken the lit side of
// an edge that the screen shows sharp.
const float MinFilterRadius = 1.0; // tune 0.5 3
const float MaxFilterRadius = 1.5; // tune 0.5 3
// The far map's texels are six times the near map's: its shadows blur
// rather than step, over a flat box of 2 x 2 bilinear lookups.
const float FarFilterBox = 0.0;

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

// How a cascade's map lies under this pixel, from the screen derivatives
// of its map coordinates (taken in main, outside any branch): the point in
// texels, the light depth, the receiver plane's depth change per texel and
// the filter radius.
struct SCascadePoint
{
	vec2 point;
	float depth;
	vec2 slope;
	float radius;
	//! Margin added where the face lies nearly along the light.
	float grazingBias;
};

SCascadePoint cascadePoint(vec3 coord, vec3 dx, vec3 dy, float texelDepth)
{
	float size = max(float(iRttSize), 1.0);
	SCascadePoint p;
	p.point = coord.xy * size - 0.5;
	p.depth = coord.z;
	vec2 px = dx.xy * size;
	vec2 py = dy.xy * size;
	// The plane's gradient solves dz = slope . dpoint along both screen axes.
	// A face along the light maps onto a sliver of the map, where the
	// gradient is lost: it takes the margin of the steepest plane followed
	// across the filter instead; the little light it gets hides the shift.
	float det = px.x * py.y - px.y * py.x;
	float steepest = MaxSlope * texelDepth;
	bool grazing = abs(det) <= GrazingSine * length(px) * length(py);
	vec2 slope = grazing ? vec2(0.0) : vec2(py.y * dx.z - px.y * dy.z, px.x * dy.z - py.x * dx.z) / det;
	float length2 = dot(slope, slope);
	p.slope = length2 > steepest * steepest ? slope * (steepest * inversesqrt(length2)) : slope;
	p.radius = clamp(sqrt(max(dot(px, px), dot(py, py))), MinFilterRadius, MaxFilterRadius);
	// Beyond its own texel a steep face's plane meets the curve of its
	// caster: a margin growing with the slope across the filter.
	float steep = max(sqrt(dot(p.slope, p.slope)) - SlopeFree * texelDepth, 0.0);
	p.grazingBias = grazing ? steepest * GrazingReach : SlopeMargin * steep * p.radius;
	return p;
}

// Weights of the three texel rows (or columns) around the point, offset
// texels past the middle one (-0.5 to 0.5): a tent of the radius given, or
// (radius 0) the flat box of two bilinear lookups.
vec3 tentWeights(float offset, float radius)
{
	if (radius <= 0.0)
		return vec3(0.5 - offset, 1.0, 0.5 + offset) * 0.5;
	vec3 distance = abs(vec3(-1.0, 0.0, 1.0) - offset);
	vec3 weights = max(1.0 - distance / radius, 0.0);
	return weights / dot(weights, vec3(1.0));
}

// Light through one cascade at one texel: the solid map's depth test and,
// from mode 2, the glass in front.
vec3 texelLight(sampler2D solidMap, sampler2D transMap, sampler2D colourMap, vec2 uv, float receiver)
{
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
	return light;
}

// Light that reaches the point through one cascade: percentage-closer
// filtering over the 3 x 3 texels around the one holding the point, with
// tent weights of the point's radius (1: bilinear), so the result slides
// smoothly with the point.
// Every lookup is taken at a texel centre, so depths are never blended, and
// compared with the receiver plane's depth at that centre.
vec3 cascadeLight(sampler2D solidMap, sampler2D transMap, sampler2D colourMap, SCascadePoint p, float texelDepth)
{
	float size = max(float(iRttSize), 1.0);
	vec2 middle = floor(p.point + 0.5);
	vec2 f = p.point - middle;
	vec3 weightsX = tentWeights(f.x, p.radius);
	vec3 weightsY = tentWeights(f.y, p.radius);
	float bias = BiasWorld / fMaxDepth + BiasTexels * texelDepth;

	vec3 sum = vec3(0.0);
	for (int y = -1; y <= 1; ++y)
	{
		float weightY = weightsY[y + 1];
		for (int x = -1; x <= 1; ++x)
		{
			float weight = weightsX[x + 1] * weightY;
			vec2 texel = middle + vec2(float(x), float(y));
			vec2 uv = clamp((texel + 0.5) / size, 0.5 / size, 1.0 - 0.5 / size);
			float receiver = p.depth + dot(p.slope, texel - p.point) - bias - p.grazingBias;
			sum += weight * texelLight(solidMap, transMap, colourMap, uv, receiver);
		}
	}
	return sum;
}

// The near map read at the far map's 3 x 3 texel centres around the point,
// with the far filter's weights and margin, each position tested at the
// near texel holding it: what the far map shows, from the near map's
// depths. Across the blend band the near light turns into it, so the
// cascades meet without a visible change of detail.
vec3 matchedNearLight(SCascadePoint nearPoint, SCascadePoint farPoint, float scale)
{
	float size = max(float(iRttSize), 1.0);
	vec2 farMiddle = floor(farPoint.point + 0.5);
	vec2 f = farPoint.point - farMiddle;
	vec3 weightsX = tentWeights(f.x, farPoint.radius);
	vec3 weightsY = tentWeights(f.y, farPoint.radius);
	float bias = BiasWorld / fMaxDepth + BiasTexels * vTexelDepth.y + farPoint.grazingBias;

	vec3 sum = vec3(0.0);
	for (int y = -1; y <= 1; ++y)
	{
		for (int x = -1; x <= 1; ++x)
		{
			float weight = weightsX[x + 1] * weightsY[y + 1];
			vec2 farTexel = farMiddle + vec2(float(x), float(y));
			vec2 nearTexel = floor(nearPoint.point + (farTexel - farPoint.point) * scale + 0.5);
			vec2 uv = clamp((nearTexel + 0.5) / size, 0.5 / size, 1.0 - 0.5 / size);
			float receiver = nearPoint.depth + dot(nearPoint.slope, nearTexel - nearPoint.point) - bias;
			sum += weight * texelLight(tShadow1, tShadow2, tShadow3, uv, receiver);
		}
	}
	return sum;
}

// The near cascade where it covers the point, the far one beyond, blended
// across the near map's edge band. d holds the screen derivatives of the
// near and the far map coordinates: near x, near y, far x, far y.
vec3 shadowLight(vec3 nearCoord, vec3 farCoord, vec3 d[4])
{
#if CASCADES == 1
	// The near map's weight is 1 all over the node.
	SCascadePoint nearPoint = cascadePoint(nearCoord, d[0], d[1], vTexelDepth.x);
	return cascadeLight(tShadow1, tShadow2, tShadow3, nearPoint, vTexelDepth.x);
#else
	float nearWeight = coverage(nearCoord, NearBlendBand);
	float farWeight = coverage(farCoord, FarFadeBand);
	bool blended = nearWeight < 1.0 && farWeight > 0.0;

	vec3 light = vec3(1.0);
	SCascadePoint farPoint;
	if (blended)
	{
		farPoint = cascadePoint(farCoord, d[2], d[3], vTexelDepth.y);
		// Six times the near map's, its texels blur rather than step.
		farPoint.radius = FarFilterBox;
		light = mix(vec3(1.0), cascadeLight(tShadow4, tShadow5, tShadow6, farPoint, vTexelDepth.y), farWeight);
	}
#if CASCADES == 3
	if (nearWeight > 0.0)
	{
		SCascadePoint nearPoint = cascadePoint(nearCoord, d[0], d[1], vTexelDepth.x);
		vec3 nearLight = cascadeLight(tShadow1, tShadow2, tShadow3, nearPoint, vTexelDepth.x);
		if (blended)
		{
			// Far texels in near texels: the same depth per texel across both maps' sides.
			// The near map's own footprint takes over towards the band's inner edge.
			float scale = vTexelDepth.y / max(vTexelDepth.x, 1e-20);
			nearLight = mix(matchedNearLight(nearPoint, farPoint, scale), nearLight, nearWeight * nearWeight);
		}
		light = mix(light, nearLight, nearWeight);
	}
#endif
	return light;
#endif
}

#ifdef ORBELIX_OVERLAY
// Share of the overlay's colour over the lit picture.
const float OverlayShare = 0.6;
const vec3 NearTint = vec3(0.0, 0.8, 0.0);
const vec3 BandTint = vec3(0.9, 0.8, 0.0);
const vec3 FarTint = vec3(0.0, 0.3, 1.0);
const vec3 FadeTint = vec3(0.8, 0.0, 0.8);
const vec3 NoTint = vec3(0.5);
// Texel densities at the ends of the ramp, as powers of two.
const float DensityRange = 2.0;

// Red, yellow, green, cyan, blue from 0 to 1.
vec3 ramp(float t)
{
	vec3 low = mix(vec3(1.0, 0.0, 0.0), vec3(1.0, 1.0, 0.0), clamp(t * 4.0, 0.0, 1.0));
	low = mix(low, vec3(0.0, 1.0, 0.0), clamp(t * 4.0 - 1.0, 0.0, 1.0));
	vec3 high = mix(vec3(0.0, 1.0, 0.0), vec3(0.0, 1.0, 1.0), clamp(t * 4.0 - 2.0, 0.0, 1.0));
	high = mix(high, vec3(0.0, 0.0, 1.0), clamp(t * 4.0 - 3.0, 0.0, 1.0));
	return t < 0.5 ? low : high;
}

vec3 overlayColour(vec3 nearCoord, vec3 farCoord, vec3 d[4])
{
	float nearWeight = coverage(nearCoord, NearBlendBand);
	float farWeight = coverage(farCoord, FarFadeBand);
#if ORBELIX_OVERLAY == 1
	if (nearWeight >= 1.0)
		return NearTint;
	if (nearWeight > 0.0)
		return BandTint;
	if (farWeight >= 1.0)
		return FarTint;
	return farWeight > 0.0 ? FadeTint : NoTint;
#else
	if (nearWeight <= 0.0 && farWeight <= 0.0)
		return NoTint;
	bool near = nearWeight >= 0.5;
	float size = max(float(iRttSize), 1.0);
	vec2 dx = (near ? d[0].xy : d[2].xy) * size;
	vec2 dy = (near ? d[1].xy : d[3].xy) * size;
	float texelsPerPixel = sqrt(max(dot(dx, dx), dot(dy, dy)));
	return ramp(log2(max(texelsPerPixel, 1e-6)) / (2.0 * DensityRange) + 0.5);
#endif
}
#endif

void main()
{
	vec4 colour = materialColour();
	float facing = dot(normalize(vNormal), vLight);

	// Surfaces turned away from the light get ambient light only, so they
	// need no lookup.
	vec3 light = vec3(max(facing, 0.0));
#if SHADOW_MODE >= 1
	vec3 nearCoord = mapCoord(vNearPosition);
	vec3 farCoord = mapCoord(vFarPosition);
	vec3 d[4];
	d[0] = dFdx(nearCoord);
	d[1] = dFdy(nearCoord);
	d[2] = dFdx(farCoord);
	d[3] = dFdy(farCoord);
	if (iShadowMode > 0 && facing > 0.0)
		light *= shadowLight(nearCoord, farCoord, d);
#endif

	gl_FragColor = vec4(colour.rgb * (Ambient + (1.0 - Ambient) * light), colour.a);
#ifdef ORBELIX_OVERLAY
	gl_FragColor.rgb = mix(gl_FragColor.rgb, overlayColour(nearCoord, farCoord, d), OverlayShare);
#endif
}
