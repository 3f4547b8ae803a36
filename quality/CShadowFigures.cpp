#include "CShadowFigures.h"

#include <algorithm>
#include <cmath>

#include "FrameStats.h"

namespace orbelix
{
namespace bench
{

using namespace irr;
typedef core::vector3d<double> vector3;

namespace
{
//! A pixel is checked where the shadow can show this much: Off minus the
//! frame with both solid maps at depth 0, summed over RGB.
const int MinimumContrast = 30;
//! Shimmer: a channel changed by more than this.
const int ShimmerChange = 2;
//! True edges: the reference changes this much between neighbours.
const double EdgeStep = 0.25;
//! Edge error and acne: within this many texels of a true edge.
const double EdgeTexels = 2.5;
//! Leak: further than half a texel and this many pixels from an edge.
const double LeakMarginPixels = 1.5;
const double LitReference = 0.999;
const double ShadowedReference = 0.001;
//! Acne: a truly lit pixel darker than this.
const double AcneLight = 0.9;
//! Seam: the two cascades' light differs by more than this.
const double SeamDifference = 0.1;
//! Seam: only where both cascades weigh at least this much, so the
//! one-step rounding of the frames stays well below the difference.
const double SeamMinimumWeight = 0.2;
//! A light term from two frames is off by up to this over the contrast:
//! half a step in each channel of both frames.
const double FrameRounding = 3.0;
//! The scene programs' blend band of the near map and fade band of the far one.
const double NearBlendBand = 0.1;
const double FarFadeBand = 0.05;
//! Off the surface towards the light before a shadow ray starts.
const double RayStart = 0.02;
//! Faces this close to edge-on to the light give no texel span.
const double MinimumFacing = 0.05;

double coverage(const SProjection& light, const vector3& point, double band)
{
	double clip[4];
	light.apply(point, 1.0, clip);
	const double x = clip[0] / clip[3] * 0.5 + 0.5;
	const double y = clip[1] / clip[3] * 0.5 + 0.5;
	const double z = clip[2] / clip[3];
	if (z < 0.0 || z > 1.0)
		return 0.0;
	const double inside = std::min(std::min(x, 1.0 - x), std::min(y, 1.0 - y));
	return std::min(std::max(inside / band, 0.0), 1.0);
}

//! World vectors along which a light camera's map advances one texel.
void texelAxes(const core::matrix4& light, double side, vector3* axes)
{
	core::matrix4 inverse;
	light.getInverse(inverse);
	const SProjection back = SProjection::from(inverse);
	for (int a = 0; a < 2; ++a)
	{
		double clip[4];
		const vector3 step(a == 0 ? 2.0 / side : 0.0, a == 1 ? 2.0 / side : 0.0, 0.0);
		back.apply(step, 0.0, clip);
		axes[a] = vector3(clip[0], clip[1], clip[2]);
	}
}

double lightTerm(int frame, int dark, int off)
{
	return double(frame - dark) / double(off - dark);
}
}

SProjection SProjection::from(const core::matrix4& matrix)
{
	SProjection projection;
	for (int i = 0; i < 16; ++i)
		projection.m[i] = matrix[i];
	return projection;
}

void SProjection::apply(const vector3& point, double w, double* clip) const
{
	for (int i = 0; i < 4; ++i)
		clip[i] = point.X * m[i] + point.Y * m[4 + i] + point.Z * m[8 + i] + w * m[12 + i];
}

CShadowFigures::CShadowFigures(const CCasterRays& rays, scene::ICameraSceneNode* camera, u32 width, u32 height,
		const core::vector3df& towardsLight) :
	m_iWidth(width),
	m_iHeight(height),
	m_vLight(towardsLight.X, towardsLight.Y, towardsLight.Z),
	m_cRays(rays)
{
	m_vLight.normalize();
	camera->updateAbsolutePosition();
	const core::matrix4 toClip = camera->getProjectionMatrix() * camera->getViewMatrix();
	m_cToClip = SProjection::from(toClip);
	core::matrix4 inverse;
	toClip.getInverse(inverse);
	const SProjection fromClip = SProjection::from(inverse);
	const core::vector3df eye = camera->getAbsolutePosition();
	const vector3 origin(eye.X, eye.Y, eye.Z);

	m_aPixels.resize(width * height);
	for (u32 y = 0; y < height; ++y)
	{
		for (u32 x = 0; x < width; ++x)
		{
			const vector3 ndc((x + 0.5) / width * 2.0 - 1.0, 1.0 - (y + 0.5) / height * 2.0, 0.5);
			double world[4];
			fromClip.apply(ndc, 1.0, world);
			vector3 direction(world[0] / world[3] - origin.X, world[1] / world[3] - origin.Y,
					world[2] / world[3] - origin.Z);
			direction.normalize();
			const SRayHit hit = rays.firstSurface(origin, direction);
			SPixel& pixel = m_aPixels[y * width + x];
			pixel.node = hit.hit ? hit.node : -1;
			pixel.opaque = hit.hit && !hit.alphaChannel;
			pixel.point = hit.point;
			pixel.normal = hit.normal;
		}
	}
}

void CShadowFigures::traceReference(bool alphaChannel)
{
	m_aReference.assign(m_aPixels.size(), vector3(1.0, 1.0, 1.0));
	for (size_t i = 0; i < m_aPixels.size(); ++i)
	{
		const SPixel& pixel = m_aPixels[i];
		if (pixel.node < 0 || !pixel.opaque || pixel.normal.dotProduct(m_vLight) <= 0.0)
			continue;
		const vector3 start = pixel.point + (pixel.normal + m_vLight) * RayStart;
		m_aReference[i] = m_cRays.transmission(start, m_vLight, alphaChannel);
	}
}

bool CShadowFigures::isSurface(u32 x, u32 y) const
{
	const SPixel& pixel = m_aPixels[y * m_iWidth + x];
	if (pixel.node < 0 || !pixel.opaque || x == 0 || y == 0 || x + 1 >= m_iWidth || y + 1 >= m_iHeight)
		return false;
	for (int dy = -1; dy <= 1; ++dy)
	{
		for (int dx = -1; dx <= 1; ++dx)
		{
			if (m_aPixels[(y + dy) * m_iWidth + x + dx].node != pixel.node)
				return false;
		}
	}
	return true;
}

core::vector2d<double> CShadowFigures::toScreen(const vector3& point) const
{
	double clip[4];
	m_cToClip.apply(point, 1.0, clip);
	return core::vector2d<double>((clip[0] / clip[3] * 0.5 + 0.5) * m_iWidth, (0.5 - clip[1] / clip[3] * 0.5) * m_iHeight);
}

double CShadowFigures::texelSpan(const SPixel& pixel, const vector3* axes) const
{
	const double facing = pixel.normal.dotProduct(m_vLight);
	if (facing < MinimumFacing)
		return -1.0;
	const core::vector2d<double> here = toScreen(pixel.point);
	double span = 0.0;
	for (int a = 0; a < 2; ++a)
	{
		vector3 step = axes[a];
		// Along the light onto the surface, as the map's texel falls on it.
		step -= m_vLight * (pixel.normal.dotProduct(step) / facing);
		span = std::max(span, (toScreen(pixel.point + step) - here).getLength());
	}
	return span;
}

std::vector<float> CShadowFigures::edgeDistances(const std::vector<double>& reference, const std::vector<char>& checked,
		u32& edgePixels) const
{
	const float Far = 1e9f;
	std::vector<float> distance(m_aPixels.size(), Far);
	edgePixels = 0;
	static const int Steps[4][2] = { { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } };
	for (u32 y = 1; y + 1 < m_iHeight; ++y)
	{
		for (u32 x = 1; x + 1 < m_iWidth; ++x)
		{
			const u32 i = y * m_iWidth + x;
			if (!checked[i])
				continue;
			for (const int* step : Steps)
			{
				const u32 j = (y + step[1]) * m_iWidth + x + step[0];
				if (checked[j] && reference[j] - reference[i] > EdgeStep)
				{
					distance[i] = 0.0f;
					++edgePixels;
					break;
				}
			}
		}
	}
	// Two chamfer sweeps: steps of 1 and of the diagonal.
	const float Diagonal = 1.41421356f;
	for (u32 y = 1; y < m_iHeight; ++y)
	{
		for (u32 x = 1; x + 1 < m_iWidth; ++x)
		{
			float& d = distance[y * m_iWidth + x];
			d = std::min(d, distance[y * m_iWidth + x - 1] + 1.0f);
			d = std::min(d, distance[(y - 1) * m_iWidth + x] + 1.0f);
			d = std::min(d, distance[(y - 1) * m_iWidth + x - 1] + Diagonal);
			d = std::min(d, distance[(y - 1) * m_iWidth + x + 1] + Diagonal);
		}
	}
	for (u32 y = m_iHeight - 1; y-- > 0;)
	{
		for (u32 x = m_iWidth - 1; x-- > 1;)
		{
			float& d = distance[y * m_iWidth + x];
			d = std::min(d, distance[y * m_iWidth + x + 1] + 1.0f);
			d = std::min(d, distance[(y + 1) * m_iWidth + x] + 1.0f);
			d = std::min(d, distance[(y + 1) * m_iWidth + x + 1] + Diagonal);
			d = std::min(d, distance[(y + 1) * m_iWidth + x - 1] + Diagonal);
		}
	}
	return distance;
}

SFigures CShadowFigures::measure(const SModeFrames& frames, const SFrame& off)
{
	SFigures figures = {};
	const size_t count = m_aPixels.size();
	const SProjection nearLight = SProjection::from(frames.nearLight);
	const SProjection farLight = SProjection::from(frames.farLight);
	vector3 nearAxes[2], farAxes[2];
	texelAxes(frames.nearLight, frames.side, nearAxes);
	texelAxes(frames.farLight, frames.side, farAxes);

	// The checked pixels, their light term, reference and texel span.
	std::vector<char> checked(count, 0);
	std::vector<double> reference(count, 1.0);
	std::vector<double> span(count, -1.0);
	std::vector<double> nearWeight(count, 0.0);
	std::vector<double> farWeight(count, 0.0);
	m_aLight.assign(count, -1.0);
	for (u32 y = 0; y < m_iHeight; ++y)
	{
		for (u32 x = 0; x < m_iWidth; ++x)
		{
			const u32 i = y * m_iWidth + x;
			const int contrast = off.sum(x, y) - frames.dark.sum(x, y);
			if (m_aPixels[i].node < 0 || !m_aPixels[i].opaque || contrast < MinimumContrast)
				continue;
			m_aLight[i] = lightTerm(frames.shadowed.sum(x, y), frames.dark.sum(x, y), off.sum(x, y));
			if (!isSurface(x, y))
				continue;
			checked[i] = 1;
			double weighted = 0.0;
			for (int c = 0; c < 3; ++c)
			{
				const double channel = c == 0 ? m_aReference[i].X : (c == 1 ? m_aReference[i].Y : m_aReference[i].Z);
				weighted += channel * (off.at(x, y)[c] - frames.dark.at(x, y)[c]);
			}
			reference[i] = std::min(std::max(weighted / contrast, 0.0), 1.0);
			nearWeight[i] = coverage(nearLight, m_aPixels[i].point, NearBlendBand);
			farWeight[i] = coverage(farLight, m_aPixels[i].point, FarFadeBand);
			if (nearWeight[i] >= 0.5)
				span[i] = texelSpan(m_aPixels[i], nearAxes);
			else if (farWeight[i] > 0.0)
				span[i] = texelSpan(m_aPixels[i], farAxes);
			++figures.checkedPixels;
		}
	}
	if (figures.checkedPixels == 0)
		return figures;

	u32 edgePixels = 0;
	const std::vector<float> edgeDistance = edgeDistances(reference, checked, edgePixels);

	u32 shimmered[ECN_COUNT] = {};
	double error = 0.0, edgeError = 0.0, leak = 0.0;
	u32 lit = 0, acne = 0, shadowed = 0, band = 0, seam = 0, aliased = 0;
	std::vector<double> spans;
	for (u32 y = 0; y < m_iHeight; ++y)
	{
		for (u32 x = 0; x < m_iWidth; ++x)
		{
			const u32 i = y * m_iWidth + x;
			if (!checked[i])
				continue;
			for (int nudge = ECN_SIDEWAYS; nudge < ECN_COUNT; ++nudge)
			{
				const u8* a = frames.shadowed.at(x, y);
				const u8* b = frames.nudged[nudge].at(x, y);
				bool changed = false;
				for (int c = 0; c < 3; ++c)
					changed = changed || std::abs(int(a[c]) - int(b[c])) > ShimmerChange;
				shimmered[nudge] += changed ? 1 : 0;
			}

			const double light = m_aLight[i];
			const double difference = std::fabs(light - reference[i]);
			error += difference;
			const double texel = span[i] > 0.0 ? span[i] : 1.0;
			const bool nearEdge = edgeDistance[i] <= EdgeTexels * texel;
			if (nearEdge)
				edgeError += difference;
			if (reference[i] >= LitReference && !nearEdge)
			{
				++lit;
				acne += light < AcneLight ? 1 : 0;
			}
			if (reference[i] <= ShadowedReference && edgeDistance[i] > 0.5 * texel + LeakMarginPixels)
			{
				++shadowed;
				leak += light;
			}
			const double w = nearWeight[i];
			if (farWeight[i] >= 1.0 && w >= SeamMinimumWeight && w <= 1.0 - SeamMinimumWeight)
			{
				const int dark = frames.dark.sum(x, y);
				const double nearDark = lightTerm(frames.nearDark.sum(x, y), dark, off.sum(x, y));
				const double nearOnly = (light - nearDark) / w;
				const double farOnly = nearDark / (1.0 - w);
				// What the frames' rounding alone can make of the difference.
				const double rounding = FrameRounding / (off.sum(x, y) - dark);
				const double noise = 2.0 * rounding / w + rounding / (1.0 - w);
				++band;
				seam += std::fabs(nearOnly - farOnly) > SeamDifference + noise ? 1 : 0;
			}
			if (span[i] > 0.0)
			{
				spans.push_back(span[i]);
				aliased += span[i] > 1.0 ? 1 : 0;
			}
		}
	}
	const double checkedCount = figures.checkedPixels;
	for (int nudge = ECN_SIDEWAYS; nudge < ECN_COUNT; ++nudge)
		figures.shimmerPct[nudge] = 100.0 * shimmered[nudge] / checkedCount;
	figures.meanError = error / checkedCount;
	figures.edgeError = edgePixels ? edgeError / edgePixels : -1.0;
	figures.acnePct = lit ? 100.0 * acne / lit : -1.0;
	figures.leakPermille = shadowed ? 1000.0 * leak / shadowed : -1.0;
	figures.seamPct = band ? 100.0 * seam / band : -1.0;
	figures.aliasPct = spans.empty() ? -1.0 : 100.0 * aliased / spans.size();
	figures.medianSpan = spans.empty() ? -1.0 : median(spans);
	return figures;
}

} // end namespace bench
} // end namespace orbelix
