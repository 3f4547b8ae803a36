/*
 * Varies the shadow pass of an observed frame and keeps a copy of the picture that results. The
 * settings stay in force from frame to frame. Around the shadow step the camera is moved and then
 * put back, so the main draw uses its real pose; the chosen maps are cleared after that step. When
 * the main draw ends, the back buffer is copied out.
 */
#include "CFrameVariant.h"

#include <GL/gl.h>
#include <cmath>
#include <cstring>

#include "OrbelixEngine.h"

namespace orbelix
{
namespace bench
{

using namespace irr;

namespace
{
const u16 ClearColorDepth = engine::ECBF_COLOR | engine::ECBF_DEPTH;
//! Packed depth 0: every receiver lies behind it.
const video::SColor DepthZero(255, 0, 0, 0);
//! The shadow pass leaves the frame buffer bound, cleared to this.
const video::SColor FrameBufferClear(255, 0, 0, 0);
}

CFrameVariant::CFrameVariant(video::IVideoDriver* driver, shaders::COrbelixShaders* shaders,
		scene::ICameraSceneNode* camera) :
	m_pDriver(driver),
	m_pShaders(shaders),
	m_pCamera(camera),
	m_eNudge(ECN_NONE),
	m_fAmount(0.0)
{
}

void CFrameVariant::nudgeCamera(ECameraNudge nudge, double amount)
{
	m_eNudge = nudge;
	m_fAmount = amount;
}

void CFrameVariant::darkenMap(shaders::EShadowMap map)
{
	m_aDarkMaps.push_back(map);
}

void CFrameVariant::beginStep(EFrameStep step)
{
	if (step != EFS_SHADOW_MAPS || m_eNudge == ECN_NONE)
		return;
	m_pCamera->updateAbsolutePosition();
	m_vPosition = m_pCamera->getPosition();
	m_vTarget = m_pCamera->getTarget();

	const core::vector3d<double> position(m_vPosition.X, m_vPosition.Y, m_vPosition.Z);
	core::vector3d<double> view(m_vTarget.X - position.X, m_vTarget.Y - position.Y, m_vTarget.Z - position.Z);
	const double length = view.getLength();
	view.normalize();
	core::vector3d<double> offset(0.0, 0.0, 0.0);
	if (m_eNudge == ECN_SIDEWAYS)
	{
		const core::vector3df up = m_pCamera->getUpVector();
		// Up cross view points right in the engine's left-handed axes: (0,1,0) x (0,0,1) =
		// (1,0,0).
		core::vector3d<double> right = core::vector3d<double>(up.X, up.Y, up.Z).crossProduct(view);
		right.normalize();
		offset = right * m_fAmount;
	}
	else if (m_eNudge == ECN_FORWARD)
		offset = view * m_fAmount;

	core::vector3d<double> target = position + view * length;
	if (m_eNudge == ECN_YAW)
	{
		const double c = std::cos(m_fAmount), s = std::sin(m_fAmount);
		// A positive angle turns +Z towards +X; Y is untouched, so the pitch stays.
		const core::vector3d<double> turned(view.X * c + view.Z * s, view.Y, -view.X * s + view.Z * c);
		target = position + turned * length;
	}
	m_pCamera->setPosition(core::vector3df((f32)(position.X + offset.X), (f32)(position.Y + offset.Y),
			(f32)(position.Z + offset.Z)));
	// Must precede setTarget, which can derive the node's rotation from the absolute position.
	m_pCamera->updateAbsolutePosition();
	// The target shifts with the position, so a sideways or forward nudge does not turn the view.
	m_pCamera->setTarget(core::vector3df((f32)(target.X + offset.X), (f32)(target.Y + offset.Y),
			(f32)(target.Z + offset.Z)));
}

void CFrameVariant::endStep(EFrameStep step)
{
	if (step == EFS_SHADOW_MAPS)
	{
		if (m_eNudge != ECN_NONE)
		{
			m_pCamera->setPosition(m_vPosition);
			m_pCamera->updateAbsolutePosition();
			m_pCamera->setTarget(m_vTarget);
		}
		for (shaders::EShadowMap map : m_aDarkMaps)
			engine::setRenderTarget(m_pDriver, m_pShaders->getShadowMap(map), ClearColorDepth, DepthZero, 1.0f, 0);
		// Rebinds the frame buffer, since the clears above leave a map bound.
		if (!m_aDarkMaps.empty())
			engine::setRenderTarget(m_pDriver, 0, ClearColorDepth, FrameBufferClear, 1.0f, 0);
	}
	else if (step == EFS_MAIN_DRAW)
	{
		const core::dimension2du size = m_pDriver->getScreenSize();
		m_cFrame.width = size.Width;
		m_cFrame.height = size.Height;
		std::vector<u8> rows(size.Width * size.Height * 3);
		// Rows are tightly packed: at width 5 a row takes 15 bytes, where the default alignment of
		// 4 would write 16.
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadBuffer(GL_BACK);
		glReadPixels(0, 0, size.Width, size.Height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
		m_cFrame.rgb.resize(rows.size());
		const u32 stride = size.Width * 3;
		// OpenGL returns the bottom row first; at height 4, row 0 comes from row 3.
		for (u32 y = 0; y < size.Height; ++y)
			std::memcpy(&m_cFrame.rgb[y * stride], &rows[(size.Height - 1 - y) * stride], stride);
	}
}

} // end namespace bench
} // end namespace orbelix
