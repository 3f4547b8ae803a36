// Rays against the triangles of the shader manager's registered materials,
// on the CPU, for the reference the shadow figures are compared with: what
// a pixel sees, and how much light reaches a surface point through the
// casters. A bounding-volume hierarchy keeps a ray to a few dozen triangles.
#ifndef ORBELIX_BENCH_C_CASTER_RAYS_H
#define ORBELIX_BENCH_C_CASTER_RAYS_H

#include <irrlicht.h>
#include <vector>

#include "COrbelixShaders.h"

namespace orbelix
{
namespace bench
{

//! What a ray hit first.
struct SRayHit
{
	bool hit;
	double distance;
	irr::core::vector3d<double> point;
	//! Unit face normal, turned towards the ray's origin.
	irr::core::vector3d<double> normal;
	//! Index of the registered node (in the registry's order).
	irr::s32 node;
	bool alphaChannel;
};

class CCasterRays
{
public:
	//! Collects the registered materials' triangles in world space, and the
	//! textures of the alpha-channel ones (read through the driver).
	CCasterRays(irr::video::IVideoDriver* driver, const shaders::COrbelixShaders& shaders);
	~CCasterRays();

	//! The first surface along the ray that the main view shows as a
	//! surface: alpha-channel texels below the cut-out alpha are passed.
	SRayHit firstSurface(const irr::core::vector3d<double>& origin, const irr::core::vector3d<double>& direction) const;

	//! Light reaching origin from the direction (a unit vector towards the
	//! light), per colour channel: 0 behind an opaque caster; through
	//! alpha-channel casters (withAlphaChannel) as the scene programs let it
	//! through coloured glass, cut-out texels passed.
	irr::core::vector3d<double> transmission(const irr::core::vector3d<double>& origin,
			const irr::core::vector3d<double>& direction, bool withAlphaChannel) const;

	irr::u32 getTriangleCount() const { return (irr::u32)m_aTriangles.size(); }

private:
	CCasterRays(const CCasterRays&);
	CCasterRays& operator=(const CCasterRays&);

	struct STriangle
	{
		irr::core::vector3d<double> a, edge1, edge2;
		irr::core::vector2df uvA, uvB, uvC;
		irr::s32 node;
		//! Index into m_aImages, -1 for an opaque material.
		irr::s32 image;
	};
	struct SBox
	{
		double low[3];
		double high[3];
	};
	struct SNode
	{
		SBox box;
		//! Children for an inner node (first is this + 1), or a range of
		//! m_aOrder for a leaf.
		irr::u32 second;
		irr::u32 first;
		irr::u32 count;
	};
	struct SCandidate
	{
		double distance;
		double u, v;
		irr::u32 triangle;
	};

	void addNode(irr::scene::IMeshSceneNode* node, irr::s32 index, const shaders::SNodeEntry& entry);
	irr::s32 findImage(irr::video::ITexture* texture);
	irr::u32 build(irr::u32 first, irr::u32 count);
	//! The nearest triangle beyond minDistance; false for none.
	bool nearest(const irr::core::vector3d<double>& origin, const irr::core::vector3d<double>& direction,
			double minDistance, bool withAlphaChannel, SCandidate& found) const;
	//! Alpha (0 to 1) and colour of an alpha-channel triangle's texel at a hit.
	irr::video::SColor texel(const STriangle& triangle, double u, double v) const;

	irr::video::IVideoDriver* m_pDriver;       // the device's
	std::vector<STriangle> m_aTriangles;
	std::vector<irr::u32> m_aOrder;
	std::vector<SBox> m_aBoxes;                // per triangle
	std::vector<SNode> m_aNodes;
	std::vector<irr::video::ITexture*> m_aImageTextures;
	std::vector<irr::video::IImage*> m_aImages; // ours: dropped in the destructor
};

} // end namespace bench
} // end namespace orbelix

#endif
