/*
 * Traces rays on the CPU against the triangles of the scene's mesh nodes. The constructor copies
 * them in world space and sorts them into a tree of boxes, so nodes moved afterwards are not seen
 * in their new place. nearest() walks that tree for one hit; firstSurface() and transmission()
 * call it repeatedly, restarting just past each surface the ray goes through. Textures of
 * alpha-channel materials are read back as images, so that a hit can be judged by its texel.
 */
#include "CCasterRays.h"

#include <algorithm>
#include <cmath>

#include "ShadowConstants.h"

namespace orbelix
{
namespace bench
{

using namespace irr;
typedef core::vector3d<double> vector3;

namespace
{
const u32 LeafTriangles = 4;
//! Steps past a surface before the next search along the same ray.
const double SurfaceStep = 1e-4;

vector3 toDouble(const core::vector3df& v)
{
	return vector3(v.X, v.Y, v.Z);
}

double axis(const vector3& v, int a)
{
	return a == 0 ? v.X : (a == 1 ? v.Y : v.Z);
}

//! Distance at which the ray enters the box, or -1 if it misses it before maxDistance.
double enterBox(const double* low, const double* high, const vector3& origin, const vector3& inverse, double maxDistance)
{
	// Starting at 0 ignores what lies behind the origin and gives 0 for an origin inside the box,
	// so -1 can only mean a miss. With a box from 2 to 4 on one axis and the origin at 0, an
	// inverse of 1 gives the span 2 to 4; an inverse of -1 gives -4 to -2, so leave falls below
	// enter.
	double enter = 0.0;
	double leave = maxDistance;
	for (int a = 0; a < 3; ++a)
	{
		const double o = axis(origin, a);
		const double i = axis(inverse, a);
		double t0 = (low[a] - o) * i;
		double t1 = (high[a] - o) * i;
		if (t0 > t1)
			std::swap(t0, t1);
		enter = std::max(enter, t0);
		leave = std::min(leave, t1);
		if (enter > leave)
			return -1.0;
	}
	return enter;
}

//! The scene programs' light through coloured glass: the glass's colour
//! (fully from half opacity on), less the share its opacity blocks.
vector3 glassTransmission(const video::SColor& texel)
{
	// An alpha of 51 is 0.2, so tint is 0.4: a channel at 255 lets 0.8 through, a channel at 0
	// only 0.6 * 0.8 = 0.48. Full alpha lets nothing through.
	const double alpha = texel.getAlpha() / 255.0;
	const double tint = std::min(2.0 * alpha, 1.0);
	const vector3 colour(texel.getRed() / 255.0, texel.getGreen() / 255.0, texel.getBlue() / 255.0);
	return (vector3(1.0, 1.0, 1.0) * (1.0 - tint) + colour * tint) * (1.0 - alpha);
}
}

CCasterRays::CCasterRays(video::IVideoDriver* driver, const shaders::COrbelixShaders& shaders) :
	m_pDriver(driver)
{
	const std::vector<shaders::SNodeEntry>& nodes = shaders.getNodes();
	for (size_t i = 0; i < nodes.size(); ++i)
	{
		// The cast below relies on this type test. The index passed on is the place in getNodes(),
		// which hits later report as their node.
		if (nodes[i].node->getType() == scene::ESNT_MESH)
			addNode(static_cast<scene::IMeshSceneNode*>(nodes[i].node), (s32)i, nodes[i]);
	}
	m_aOrder.resize(m_aTriangles.size());
	for (u32 i = 0; i < m_aOrder.size(); ++i)
		m_aOrder[i] = i;
	// build() reads the first triangle of its range, so it must not be called for an empty one.
	if (!m_aTriangles.empty())
		build(0, (u32)m_aTriangles.size());
}

CCasterRays::~CCasterRays()
{
	for (video::IImage* image : m_aImages)
	{
		if (image)
			image->drop();
	}
}

void CCasterRays::addNode(scene::IMeshSceneNode* node, s32 index, const shaders::SNodeEntry& entry)
{
	scene::IMesh* mesh = node->getMesh();
	if (!mesh)
		return;
	// Brings the absolute transformation up to date with the node's pose before the corners are
	// taken through it.
	node->updateAbsolutePosition();
	const core::matrix4& world = node->getAbsoluteTransformation();
	for (const shaders::SMaterialEntry& material : entry.materials)
	{
		if (material.materialIndex >= mesh->getMeshBufferCount())
			continue;
		const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(material.materialIndex);
		const bool alphaChannel = material.renderType == video::EMT_TRANSPARENT_ALPHA_CHANNEL;
		// An index of 0 or more marks an alpha-channel triangle everywhere below, even if its
		// image could not be read; -1 marks a solid one.
		const s32 image = alphaChannel ? findImage(node->getMaterial(material.materialIndex).getTexture(0)) : -1;
		const u16* indices = buffer->getIndices();
		// Leftover indices that make no whole triangle are ignored: 7 indices give two triangles.
		for (u32 i = 0; i + 2 < buffer->getIndexCount(); i += 3)
		{
			core::vector3df corner[3];
			for (int c = 0; c < 3; ++c)
			{
				corner[c] = buffer->getPosition(indices[i + c]);
				world.transformVect(corner[c]);
			}
			STriangle triangle;
			triangle.a = toDouble(corner[0]);
			triangle.edge1 = toDouble(corner[1]) - triangle.a;
			triangle.edge2 = toDouble(corner[2]) - triangle.a;
			triangle.uvA = buffer->getTCoords(indices[i]);
			triangle.uvB = buffer->getTCoords(indices[i + 1]);
			triangle.uvC = buffer->getTCoords(indices[i + 2]);
			triangle.node = index;
			triangle.image = image;
			m_aTriangles.push_back(triangle);

			// Boxes and triangles are pushed in pairs, so one index serves both arrays.
			SBox box;
			for (int a = 0; a < 3; ++a)
			{
				box.low[a] = box.high[a] = axis(toDouble(corner[0]), a);
				for (int c = 1; c < 3; ++c)
				{
					box.low[a] = std::min(box.low[a], axis(toDouble(corner[c]), a));
					box.high[a] = std::max(box.high[a], axis(toDouble(corner[c]), a));
				}
			}
			m_aBoxes.push_back(box);
		}
	}
}

s32 CCasterRays::findImage(video::ITexture* texture)
{
	for (size_t i = 0; i < m_aImageTextures.size(); ++i)
	{
		if (m_aImageTextures[i] == texture)
			return (s32)i;
	}
	// A null image is stored too, so a texture that cannot be read is asked for only once and both
	// arrays stay in step.
	video::IImage* image = texture ? m_pDriver->createImage(texture, core::position2di(0, 0), texture->getSize()) : 0;
	m_aImageTextures.push_back(texture);
	m_aImages.push_back(image);
	return (s32)m_aImages.size() - 1;
}

// Splits at the middle of the longest axis of the triangles' centres.
u32 CCasterRays::build(u32 first, u32 count)
{
	const u32 index = (u32)m_aNodes.size();
	// The node takes its place before its children, so the first child always lands at index + 1
	// and only the second needs storing. Access goes through the index because the recursion grows
	// the vector and would invalidate a reference.
	m_aNodes.push_back(SNode());
	SBox box = m_aBoxes[m_aOrder[first]];
	SBox centres;
	for (int a = 0; a < 3; ++a)
		centres.low[a] = centres.high[a] = 0.5 * (box.low[a] + box.high[a]);
	for (u32 i = first; i < first + count; ++i)
	{
		const SBox& b = m_aBoxes[m_aOrder[i]];
		for (int a = 0; a < 3; ++a)
		{
			box.low[a] = std::min(box.low[a], b.low[a]);
			box.high[a] = std::max(box.high[a], b.high[a]);
			const double centre = 0.5 * (b.low[a] + b.high[a]);
			centres.low[a] = std::min(centres.low[a], centre);
			centres.high[a] = std::max(centres.high[a], centre);
		}
	}
	m_aNodes[index].box = box;
	m_aNodes[index].first = first;
	m_aNodes[index].count = count;
	m_aNodes[index].second = 0;
	if (count <= LeafTriangles)
		return index;

	int longest = 0;
	for (int a = 1; a < 3; ++a)
	{
		if (centres.high[a] - centres.low[a] > centres.high[longest] - centres.low[longest])
			longest = a;
	}
	// Centres at 0, 1, 2, 3 and 10 split at 5, giving four triangles below and one above.
	const double split = 0.5 * (centres.low[longest] + centres.high[longest]);
	u32* begin = &m_aOrder[first];
	u32* middle = std::partition(begin, begin + count, [&](u32 t) {
		return 0.5 * (m_aBoxes[t].low[longest] + m_aBoxes[t].high[longest]) < split;
	});
	u32 below = (u32)(middle - begin);
	// When all centres coincide none is below the split; halving by count keeps both sides
	// non-empty, so the recursion ends.
	if (below == 0 || below == count)
		below = count / 2;

	// A count of 0 marks an inner node; nearest() tells leaves by their non-zero count.
	m_aNodes[index].count = 0;
	build(first, below);
	const u32 second = build(first + below, count - below);
	m_aNodes[index].second = second;
	return index;
}

bool CCasterRays::nearest(const vector3& origin, const vector3& direction, double minDistance, bool withAlphaChannel,
		SCandidate& found) const
{
	if (m_aNodes.empty())
		return false;
	const vector3 inverse(1.0 / direction.X, 1.0 / direction.Y, 1.0 / direction.Z);
	found.distance = 1e30;
	bool any = false;

	u32 stack[64];
	int depth = 0;
	stack[depth++] = 0;
	while (depth > 0)
	{
		const SNode& node = m_aNodes[stack[--depth]];
		// Passing the best distance so far prunes boxes that start beyond a hit already found.
		if (enterBox(node.box.low, node.box.high, origin, inverse, found.distance) < 0.0)
			continue;
		if (node.count == 0)
		{
			// The first child is pushed last and so visited first; it directly follows its parent
			// in the array.
			stack[depth++] = node.second;
			stack[depth++] = (u32)(&node - &m_aNodes[0]) + 1;
			continue;
		}
		for (u32 i = node.first; i < node.first + node.count; ++i)
		{
			const STriangle& t = m_aTriangles[m_aOrder[i]];
			if (!withAlphaChannel && t.image >= 0)
				continue;
			// Moeller and Trumbore.
			const vector3 p = direction.crossProduct(t.edge2);
			const double det = t.edge1.dotProduct(p);
			// The ray runs parallel to the triangle, or the triangle has no area. The
			// determinant's sign is not tested, so both faces can be hit.
			if (std::fabs(det) < 1e-12)
				continue;
			const double inv = 1.0 / det;
			const vector3 s = origin - t.a;
			const double u = s.dotProduct(p) * inv;
			if (u < 0.0 || u > 1.0)
				continue;
			const vector3 q = s.crossProduct(t.edge1);
			const double v = direction.dotProduct(q) * inv;
			if (v < 0.0 || u + v > 1.0)
				continue;
			const double distance = t.edge2.dotProduct(q) * inv;
			// Strictly greater, so a restarted search does not return a hit at the distance it
			// starts from. Distances are in lengths of direction.
			if (distance > minDistance && distance < found.distance)
			{
				found.distance = distance;
				found.u = u;
				found.v = v;
				found.triangle = m_aOrder[i];
				any = true;
			}
		}
	}
	return any;
}

video::SColor CCasterRays::texel(const STriangle& triangle, double u, double v) const
{
	// Only valid for a triangle with an image index of 0 or more. An unreadable image counts as
	// opaque white.
	const video::IImage* image = m_aImages[triangle.image];
	if (!image)
		return video::SColor(255, 255, 255, 255);
	// u and v weigh the second and third corner, and the first gets the rest.
	const core::vector2df uv = triangle.uvA * (f32)(1.0 - u - v) + triangle.uvB * (f32)u + triangle.uvC * (f32)v;
	const core::dimension2du size = image->getDimension();
	// Bilinear and repeating, as the programs read the material's texture.
	const double x = (uv.X - std::floor(uv.X)) * size.Width - 0.5;
	const double y = (uv.Y - std::floor(uv.Y)) * size.Height - 0.5;
	// At coordinate 0 in a texture 4 wide, x is -0.5: column is -1 and fx 0.5. Adding the width
	// before the modulo wraps that to column 3, blended equally with column 0.
	const double column = std::floor(x), row = std::floor(y);
	const double fx = x - column, fy = y - row;
	double sum[4] = { 0.0, 0.0, 0.0, 0.0 };
	for (int dy = 0; dy < 2; ++dy)
	{
		for (int dx = 0; dx < 2; ++dx)
		{
			const u32 c = (u32)(((s64)column + dx + size.Width) % size.Width);
			const u32 r = (u32)(((s64)row + dy + size.Height) % size.Height);
			const video::SColor t = image->getPixel(c, r);
			const double weight = (dx ? fx : 1.0 - fx) * (dy ? fy : 1.0 - fy);
			sum[0] += weight * t.getAlpha();
			sum[1] += weight * t.getRed();
			sum[2] += weight * t.getGreen();
			sum[3] += weight * t.getBlue();
		}
	}
	return video::SColor((u32)(sum[0] + 0.5), (u32)(sum[1] + 0.5), (u32)(sum[2] + 0.5), (u32)(sum[3] + 0.5));
}

// A miss sets only the hit flag, so test it before reading other fields.
SRayHit CCasterRays::firstSurface(const vector3& origin, const vector3& direction) const
{
	SRayHit hit;
	hit.hit = false;
	double from = 0.0;
	SCandidate found;
	while (nearest(origin, direction, from, true, found))
	{
		const STriangle& t = m_aTriangles[found.triangle];
		// A cut-out texel is a hole: the search goes on just behind it.
		if (t.image >= 0 && texel(t, found.u, found.v).getAlpha() < shaders::CutOutAlpha * 255.0)
		{
			from = found.distance + SurfaceStep;
			continue;
		}
		hit.hit = true;
		hit.distance = found.distance;
		hit.point = origin + direction * found.distance;
		hit.normal = t.edge1.crossProduct(t.edge2);
		hit.normal.normalize();
		// Corner order decides which way the cross product points, so it is turned to face the
		// ray's origin.
		if (hit.normal.dotProduct(direction) > 0.0)
			hit.normal = -hit.normal;
		hit.node = t.node;
		hit.alphaChannel = t.image >= 0;
		break;
	}
	return hit;
}

// Starts from full light and multiplies in each glass layer; a solid triangle ends it with black.
// Without alpha-channel triangles the result is either full light or none.
vector3 CCasterRays::transmission(const vector3& origin, const vector3& direction, bool withAlphaChannel) const
{
	vector3 light(1.0, 1.0, 1.0);
	double from = 0.0;
	SCandidate found;
	// A pane's front and back face are one layer of glass.
	std::vector<s32> passed;
	while (nearest(origin, direction, from, withAlphaChannel, found))
	{
		const STriangle& t = m_aTriangles[found.triangle];
		if (t.image < 0)
			return vector3(0.0, 0.0, 0.0);
		const video::SColor colour = texel(t, found.u, found.v);
		// Each node tints once at most: two faces at alpha 51 let 0.8 of a full channel through,
		// not 0.64. Texels below the threshold neither tint nor mark the node, so a later face of
		// it can still count.
		if (colour.getAlpha() >= shaders::CutOutAlpha * 255.0
				&& std::find(passed.begin(), passed.end(), t.node) == passed.end())
		{
			light *= glassTransmission(colour);
			passed.push_back(t.node);
		}
		from = found.distance + SurfaceStep;
	}
	return light;
}

} // end namespace bench
} // end namespace orbelix
