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
const s32 TrialSides[] = { 2, 8, 32, 64 };
//! A rasteriser shades pixels in blocks of 4 x 4 at least: the smallest
//! squares cost that much.
const s32 SmallestShadedBlock = 16;
//! Below this a draw's time is mostly the draw's own overhead, which
//! scaled to the screen would make any program look slow.
const f64 OverheadSeconds = 0.005;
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
	// one is not timed.
	timeSquare(materialType, 1);
	f64 predicted = 0.0;
	for (s32 side : TrialSides)
	{
		if ((u32)side > screen.Width || (u32)side > screen.Height)
			break;
		const f64 seconds = timeSquare(materialType, side);
		predicted = seconds * screenPixels / std::max(side * side, SmallestShadedBlock);
		if ((predicted > TooSlowFrameSeconds && seconds > OverheadSeconds) || seconds > TellingSeconds)
			break;
	}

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
