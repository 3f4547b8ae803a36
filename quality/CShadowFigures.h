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

//! Whether the reference for a mode's frames lets light through the
//! alpha-channel casters, as coloured glass: from mode 2 on, where the maps
//! hold them; below, they cast nothing.
inline bool referenceSeesAlphaChannel(shaders::EShadowMode mode)
{
	return mode >= shaders::ESM_SOLID_TRANSPARENT;
}

//! A view's figures; -1 for one that could not be measured.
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

//! What a pixel's centre ray meets first.
struct SSurfacePixel
{
	//! Index of the registered node; -1 for none (the sky).
	irr::s32 node;
	bool opaque;
	irr::core::vector3d<double> point;
	irr::core::vector3d<double> normal;
};

class CShadowFigures
{
public:
	//! A view of width x height pixels through the camera's pose as last
	//! drawn; no pixel sees a surface until traced.
	CShadowFigures(irr::scene::ICameraSceneNode* camera, irr::u32 width, irr::u32 height,
			const irr::core::vector3df& towardsLight);
	//! The same from the camera's world-to-clip transform and its eye.
	CShadowFigures(const irr::core::matrix4& toClip, const irr::core::vector3df& eye, irr::u32 width, irr::u32 height,
			const irr::core::vector3df& towardsLight);

	//! The first surfaces of the pixel rows first to end - 1. Rows apart
	//! may be traced on threads of their own.
	void traceSurfaces(const CCasterRays& rays, irr::u32 firstRow, irr::u32 endRow);
	//! Light at the surfaces of those rows, per channel, without (mode 1)
	//! or with (mode 3) the alpha-channel casters; 1 where none is traced.
	void traceReference(const CCasterRays& rays, bool alphaChannel, irr::u32 firstRow, irr::u32 endRow);
	//! Both for every row, on this thread.
	void traceSurfaces(const CCasterRays& rays) { traceSurfaces(rays, 0, m_iHeight); }
	void traceReference(const CCasterRays& rays, bool alphaChannel) { traceReference(rays, alphaChannel, 0, m_iHeight); }

	//! A pixel's surface and reference light given instead of traced.
	void setSurface(irr::u32 x, irr::u32 y, const SSurfacePixel& surface) { m_aPixels[y * m_iWidth + x] = surface; }
	void setReference(irr::u32 x, irr::u32 y, const irr::core::vector3d<double>& light)
	{
		m_aReference[y * m_iWidth + x] = light;
	}

	//! Figures of the frames, against the Off frame (no maps). Shimmer is
	//! -1 where its nudged frame is empty, the seam where nearDark is.
	SFigures measure(const SModeFrames& frames, const SFrame& off);

	//! L of the last measured frames at a pixel of an opaque registered
	//! surface, its neighbours' nodes aside; -1 where the shadow cannot show.
	double lightAt(irr::u32 x, irr::u32 y) const { return m_aLight[y * m_iWidth + x]; }
	//! The reference light R (0 to 1) the last measure compared L with at
	//! the pixel, its channels weighed as the frames show them; -1 where L is.
	double referenceAt(irr::u32 x, irr::u32 y) const { return m_aReferenceLight[y * m_iWidth + x]; }
	//! Where a world point lands on screen, in pixels from the top left.
	irr::core::vector2d<double> toScreen(const irr::core::vector3d<double>& point) const;
	irr::u32 getWidth() const { return m_iWidth; }
	irr::u32 getHeight() const { return m_iHeight; }

private:
	typedef SSurfacePixel SPixel;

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
	SProjection m_cFromClip;
	irr::core::vector3d<double> m_vEye;
	std::vector<SPixel> m_aPixels;
	//! Per pixel, per channel: the reference light (traceReference).
	std::vector<irr::core::vector3d<double> > m_aReference;
	std::vector<double> m_aLight;
	std::vector<double> m_aReferenceLight;
};

} // end namespace bench
} // end namespace orbelix

#endif
