// The shadow quality figures of one view: which pixels are checked, the
// reference ray traced on the CPU, and the figures measured on the frames
// the program drew (light term L = (frame - dark) / (Off - dark), 0 in full
// shadow, 1 lit).
#ifndef ORBELIX_BENCH_C_SHADOW_FIGURES_H
#define ORBELIX_BENCH_C_SHADOW_FIGURES_H

#include <irrlicht.h>
#include <vector>

#include "CCasterRays.h"
#include "CFrameVariant.h"

namespace orbelix
{
namespace bench
{

//! A projective transform in double precision, the engine's element order.
struct SProjection
{
	double m[16];

	static SProjection from(const irr::core::matrix4& matrix);
	//! The point transformed, before the division by w.
	void apply(const irr::core::vector3d<double>& point, double w, double* clip) const;
};

//! The frames of one mode and map side.
struct SModeFrames
{
	SFrame shadowed;
	//! Both solid maps at depth 0.
	SFrame dark;
	//! The near solid map at depth 0.
	SFrame nearDark;
	//! The light cameras fitted to the nudged camera.
	SFrame nudged[ECN_COUNT];
	//! World to clip space of the two light cameras in the shadowed frame.
	irr::core::matrix4 nearLight;
	irr::core::matrix4 farLight;
	irr::u32 side;
};

struct SFigures
{
	irr::u32 checkedPixels;
	//! Per nudge (ECN_SIDEWAYS ...): % of checked pixels that changed.
	double shimmerPct[ECN_COUNT];
	double meanError;
	//! Error near true edges per pixel of edge length, in pixels.
	double edgeError;
	double acnePct;
	double leakPermille;
	double seamPct;
	double aliasPct;
	double medianSpan;
};

class CShadowFigures
{
public:
	//! The pixels' first surfaces, from the camera's pose as last drawn.
	CShadowFigures(const CCasterRays& rays, irr::scene::ICameraSceneNode* camera, irr::u32 width, irr::u32 height,
			const irr::core::vector3df& towardsLight);

	//! Light at each pixel's surface, per channel, without (mode 1) or with
	//! (mode 3) the alpha-channel casters.
	void traceReference(bool alphaChannel);

	//! Figures of the frames, against the Off frame (no maps).
	SFigures measure(const SModeFrames& frames, const SFrame& off);

	//! L of the last measured frames at a pixel of an opaque registered
	//! surface, its neighbours' nodes aside; -1 where the shadow cannot show.
	double lightAt(irr::u32 x, irr::u32 y) const { return m_aLight[y * m_iWidth + x]; }
	//! Where a world point lands on screen, in pixels from the top left.
	irr::core::vector2d<double> toScreen(const irr::core::vector3d<double>& point) const;

private:
	struct SPixel
	{
		irr::s32 node;
		bool opaque;
		irr::core::vector3d<double> point;
		irr::core::vector3d<double> normal;
	};

	bool isSurface(irr::u32 x, irr::u32 y) const;
	//! Screen pixels one map texel covers at a pixel's surface; axes are the
	//! world steps of one texel across the cascade's map. -1 where the light
	//! grazes the surface.
	double texelSpan(const SPixel& pixel, const irr::core::vector3d<double>* axes) const;
	//! Distance of each pixel to the nearest pixel on the dark side of a true edge.
	std::vector<float> edgeDistances(const std::vector<double>& reference, const std::vector<char>& checked,
			irr::u32& edgePixels) const;

	irr::u32 m_iWidth;
	irr::u32 m_iHeight;
	irr::core::vector3d<double> m_vLight;
	SProjection m_cToClip;
	std::vector<SPixel> m_aPixels;
	//! Per pixel, per channel: the reference light (traceReference).
	std::vector<irr::core::vector3d<double> > m_aReference;
	std::vector<double> m_aLight;
	const CCasterRays& m_cRays;
};

} // end namespace bench
} // end namespace orbelix

#endif
