// The contact gap of a thin wall: how far from its base on its shadow side
// its shadow starts, measured on the figures' light term of the last frames.
#ifndef ORBELIX_BENCH_CONTACT_GAP_H
#define ORBELIX_BENCH_CONTACT_GAP_H

#include <irrlicht.h>

#include "CShadowFigures.h"

namespace orbelix
{
namespace bench
{

//! The scene of thin walls, below the folder holding data/.
extern const char* const ContactFixture;
//! Its walls' node names, near then far.
const int ContactWallCount = 2;
extern const char* const ContactWalls[ContactWallCount];

//! Medians over lines across the wall; found is false (and the gap
//! meaningless) where the wall is missing or no line found a shadow.
struct SContactGap
{
	bool found;
	double units;
	double pixels;
};

SContactGap measureContactGap(const CShadowFigures& figures, irr::scene::ISceneNode* wall,
		const irr::core::vector3d<double>& towardsLight, irr::u32 width, irr::u32 height);

} // end namespace bench
} // end namespace orbelix

#endif
