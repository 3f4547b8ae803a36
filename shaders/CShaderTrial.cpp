#include "CShaderTrial.h"

#include <algorithm>
#include <chrono>

#include "GlslProgramCheck.h"
#include "OrbelixEngine.h"
#include "ProcessRunningTime.h"

using namespace irr;

namespace orbelix
{
namespace shaders
{

namespace
{
//! Sides of the trial squares, each sixteen times the pixels of the one before.
const s32 TrialSides[] = { 2, 8, 32, 128 };
//! A rasteriser shades pixels in blocks of 4 x 4 at least: the smallest
//! squares cost that much.
const s32 SmallestShadedBlock = 16;
//! Differences below this may be the machine's jitter, which scaled to the
//! screen would make any program look slow.
const f64 NoiseSeconds = 0.005;
//! A block of 4 x 4 pixels this slow means a frame of hours.
const f64 BlockTooSlowSeconds = 0.1;
//! From this a draw's time tells the program's cost well enough.
const f64 TellingSeconds = 0.02;

f64 wallSeconds()
{
	return std::chrono::duration<f64>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // end anonymous namespace

CShaderTrial::CShaderTrial(video::IVideoDriver* driver) :
	m_pDriver(driver)
{
}

f64 CShaderTrial::predictScreenSeconds(s32 materialType)
{
	const core::dimension2du screen = m_pDriver->getScreenSize();
	const f64 screenPixels = (f64)screen.Width * screen.Height;
	if (materialType < 0 || screenPixels <= 0.0)
		return 0.0;

	const core::matrix4 world = m_pDriver->getTransform(video::ETS_WORLD);
	const core::matrix4 view = m_pDriver->getTransform(video::ETS_VIEW);
	const core::matrix4 projection = m_pDriver->getTransform(video::ETS_PROJECTION);
	const core::recti viewPort = m_pDriver->getViewPort();
	m_pDriver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	m_pDriver->setTransform(video::ETS_VIEW, core::IdentityMatrix);
	m_pDriver->setTransform(video::ETS_PROJECTION, core::IdentityMatrix);

	// The driver makes the program's machine code at its first draw: that
	// one is not timed. The smallest square's time is mostly the draw's own
	// overhead (a few milliseconds under Wine), which the larger ones take
	// off, so only their pixels count.
	timeSquare(materialType, 1);
	const f64 smallest = std::min(timeSquare(materialType, TrialSides[0]), timeSquare(materialType, TrialSides[0]));
	f64 predicted = smallest * screenPixels / SmallestShadedBlock;
	if (smallest > BlockTooSlowSeconds)
		return restore(world, view, projection, viewPort, predicted);
	predicted = 0.0;
	for (size_t i = 1; i < sizeof(TrialSides) / sizeof(TrialSides[0]); ++i)
	{
		const s32 side = TrialSides[i];
		if ((u32)side > screen.Width || (u32)side > screen.Height)
			break;
		// The shorter of two: the machine's jitter only ever adds.
		const f64 drawn = timeSquare(materialType, side);
		const f64 seconds = std::max((drawn > TellingSeconds ? drawn : std::min(drawn, timeSquare(materialType, side))) - smallest, 0.0);
		predicted = seconds * screenPixels / (side * side - SmallestShadedBlock);
		if ((predicted > TooSlowFrameSeconds && seconds > NoiseSeconds) || seconds > TellingSeconds)
			break;
	}
	return restore(world, view, projection, viewPort, predicted);
}

f64 CShaderTrial::restore(const core::matrix4& world, const core::matrix4& view, const core::matrix4& projection,
		const core::recti& viewPort, f64 predicted)
{
	m_pDriver->setTransform(video::ETS_WORLD, world);
	m_pDriver->setTransform(video::ETS_VIEW, view);
	m_pDriver->setTransform(video::ETS_PROJECTION, projection);
	m_pDriver->setViewPort(viewPort);
	return predicted;
}

// With identity transforms the square's corners are the viewport's: every
// pixel of it is shaded once, whatever was drawn there before.
f64 CShaderTrial::timeSquare(s32 materialType, s32 side)
{
	video::SMaterial material;
	material.MaterialType = (video::E_MATERIAL_TYPE)materialType;
	material.Lighting = false;
	material.BackfaceCulling = false;
	orbelix::engine::disableDepth(material);
	const video::SColor white(255, 255, 255, 255);
	const video::S3DVertex corners[4] = {
		video::S3DVertex(-1.0f, -1.0f, 0.5f, 0.0f, 0.0f, -1.0f, white, 0.0f, 1.0f),
		video::S3DVertex(-1.0f, 1.0f, 0.5f, 0.0f, 0.0f, -1.0f, white, 0.0f, 0.0f),
		video::S3DVertex(1.0f, 1.0f, 0.5f, 0.0f, 0.0f, -1.0f, white, 1.0f, 0.0f),
		video::S3DVertex(1.0f, -1.0f, 0.5f, 0.0f, 0.0f, -1.0f, white, 1.0f, 1.0f),
	};
	const u16 indices[6] = { 0, 1, 2, 0, 2, 3 };

	m_pDriver->setViewPort(core::recti(0, 0, side, side));
	m_pDriver->setMaterial(material);
	orbelix::engine::finishDrawing();
	const f64 wallStart = wallSeconds();
	const f64 runningStart = processRunningSeconds();
	m_pDriver->drawIndexedTriangleList(corners, 4, indices, 2);
	orbelix::engine::finishDrawing();
	return std::min(wallSeconds() - wallStart, processRunningSeconds() - runningStart);
}

} // end namespace shaders
} // end namespace orbelix
