#include "ContactGap.h"

#include <algorithm>
#include <vector>

#include "FrameStats.h"

namespace orbelix
{
namespace bench
{

using namespace irr;
typedef core::vector3d<double> vector3;

const char* const ContactFixture = "bench/quality/contact_walls.xml";
const char* const ContactWalls[ContactWallCount] = { "ContactWallNear", "ContactWallFar" };

namespace
{
//! Contact: a shadow starts where the light term falls below this...
const double ContactShadowLight = 0.5;
//! ...looked for along this many lines across the wall's shadow side,
const u32 ContactLines = 9;
//! ...in steps of this many units, up to the shadow's width.
const double ContactStep = 0.05;
}

SContactGap measureContactGap(const CShadowFigures& figures, scene::ISceneNode* wall,
		const vector3& towardsLight, u32 width, u32 height)
{
	SContactGap gap = { false, 0.0, 0.0 };
	if (!wall)
		return gap;
	wall->updateAbsolutePosition();
	const core::matrix4& world = wall->getAbsoluteTransformation();
	const core::aabbox3df box = wall->getBoundingBox();

	// The long side turned away from the light, and how far the shadow of
	// the wall's top reaches across the ground from it.
	core::vector3df across(1.0f, 0.0f, 0.0f);
	world.rotateVect(across);
	vector3 outward(across.X, 0.0, across.Z);
	outward.normalize();
	f32 side = box.MaxEdge.X;
	if (outward.dotProduct(towardsLight) > 0.0)
	{
		outward = -outward;
		side = box.MinEdge.X;
	}
	const double wallHeight = (box.MaxEdge.Y - box.MinEdge.Y) * world.getScale().Y;
	const double shadowWidth = wallHeight * -outward.dotProduct(towardsLight) / std::max(towardsLight.Y, 1e-6);

	std::vector<double> units, pixels;
	for (u32 line = 1; line <= ContactLines; ++line)
	{
		const f32 along = box.MinEdge.Z + (box.MaxEdge.Z - box.MinEdge.Z) * line / (ContactLines + 1);
		core::vector3df base(side, box.MinEdge.Y, along);
		world.transformVect(base);
		const vector3 start(base.X, base.Y, base.Z);
		const core::vector2d<double> startPixel = figures.toScreen(start);
		for (double s = ContactStep; s <= shadowWidth; s += ContactStep)
		{
			const vector3 point = start + outward * s;
			const core::vector2d<double> pixel = figures.toScreen(point);
			if (pixel.X < 0.0 || pixel.Y < 0.0 || pixel.X >= width || pixel.Y >= height)
				break;
			const double light = figures.lightAt((u32)pixel.X, (u32)pixel.Y);
			if (light >= 0.0 && light < ContactShadowLight)
			{
				units.push_back(s);
				pixels.push_back((pixel - startPixel).getLength());
				break;
			}
		}
	}
	if (!units.empty())
	{
		gap.found = true;
		gap.units = median(units);
		gap.pixels = median(pixels);
	}
	return gap;
}

} // end namespace bench
} // end namespace orbelix
