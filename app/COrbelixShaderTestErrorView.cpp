// The error view, F4: the frames the quality figures need are drawn for the
// view as it is, the ray-traced hard-shadow reference runs on worker threads
// while the frames go on, and then a tint over the 3D view shows where the
// picture is darker (red) or lighter (blue) than the reference, with the
// view's figures in the lower left corner.
#include "COrbelixShaderTest.h"

#include <cstdio>
#include <cwchar>

#include "CCasterRays.h"
#include "CErrorView.h"
#include "CFrameVariant.h"
#include "COrbelixShaders.h"
#include "OrbelixEngine.h"

using namespace irr;
using namespace orbelix::bench;
using orbelix::shaders::COrbelixShaders;
using orbelix::shaders::EShadowMode;

namespace
{
const u16 ClearColorDepth = orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH;
const video::SColor ClearBlack(255, 0, 0, 0);
const s32 TextMargin = 10;
const s32 TextWidth = 440;
const s32 TextRows = 3;
const video::SColor TextBackground(0xC0FFFFFF);
const video::SColor TextColour(0xFF000000);
const c8* const TextName = "errorview";

//! "n/a" for a figure that could not be measured.
void formatFigure(wchar_t* text, size_t size, const wchar_t* format, double value)
{
	if (value < 0.0)
		std::swprintf(text, size, L"n/a");
	else
		std::swprintf(text, size, format, value);
}
}

void COrbelixShaderTest::toggleErrorView()
{
	// A current result goes off; a stale one, or none, is computed afresh.
	const CErrorView::EState state = m_pErrorView ? m_pErrorView->getState() : CErrorView::EEVS_OFF;
	const bool refused = m_bErrorViewRefused;
	m_bErrorViewRefused = false;
	if (state == CErrorView::EEVS_CURRENT || state == CErrorView::EEVS_COMPUTING)
	{
		m_pErrorView->turnOff();
		m_bErrorViewAsked = false;
		return;
	}
	m_bErrorViewAsked = !refused;
}

void COrbelixShaderTest::describeView(SErrorViewKey& key) const
{
	key.camera = m_pCamera;
	if (m_pCamera)
	{
		key.position = m_pCamera->getAbsolutePosition();
		key.target = m_pCamera->getTarget();
		key.up = m_pCamera->getUpVector();
		key.fov = m_pCamera->getFOV();
	}
	key.light = m_pShaders->getLightDirection();
	key.mode = m_pShaders->getShadowMode();
	key.quality = m_pShaders->getShadowQuality();
	key.builds = m_pShaders->getProgramBuilder()->getBuildCount();
	key.screen = m_pDrv->getScreenSize();
}

bool COrbelixShaderTest::startErrorView()
{
	const EShadowMode mode = m_pShaders->getShadowMode();
	if (!m_pCamera || mode == orbelix::shaders::ESM_OFF || !m_pShaders->getLightCameraNear()
			|| !m_pShaders->getLightCameraFar())
		return false;
	if (!m_pErrorView)
		m_pErrorView = new CErrorView(m_pDrv);
	m_pCamera->updateAbsolutePosition();

	/* The frames, as the benchmark draws them: the picture, then with the
	   solid maps at depth 0 (near, then both), then in mode Off, which the
	   way back starts from fresh maps. Each frame buffer is read back before
	   the frame's own drawing clears it. */
	const orbelix::shaders::EShadowOverlay overlay = m_pShaders->getOverlay();
	m_pShaders->setOverlay(orbelix::shaders::ESO_NONE);
	SModeFrames frames;
	frames.side = COrbelixShaders::getShadowMapSize(m_pShaders->getShadowQuality());
	CFrameVariant plain(m_pDrv, m_pShaders, m_pCamera);
	orbelix::engine::setRenderTarget(m_pDrv, 0, ClearColorDepth, ClearBlack, 1.0f, 0);
	renderScene(plain);
	frames.shadowed = plain.getFrame();
	scene::ICameraSceneNode* nearLight = m_pShaders->getLightCameraNear();
	scene::ICameraSceneNode* farLight = m_pShaders->getLightCameraFar();
	frames.nearLight = nearLight->getProjectionMatrix() * nearLight->getViewMatrix();
	frames.farLight = farLight->getProjectionMatrix() * farLight->getViewMatrix();

	CFrameVariant nearDark(m_pDrv, m_pShaders, m_pCamera);
	nearDark.darkenMap(orbelix::shaders::ESMAP_NEAR_SOLID);
	orbelix::engine::setRenderTarget(m_pDrv, 0, ClearColorDepth, ClearBlack, 1.0f, 0);
	renderScene(nearDark);
	frames.nearDark = nearDark.getFrame();
	CFrameVariant dark(m_pDrv, m_pShaders, m_pCamera);
	dark.darkenMap(orbelix::shaders::ESMAP_NEAR_SOLID);
	dark.darkenMap(orbelix::shaders::ESMAP_FAR_SOLID);
	orbelix::engine::setRenderTarget(m_pDrv, 0, ClearColorDepth, ClearBlack, 1.0f, 0);
	renderScene(dark);
	frames.dark = dark.getFrame();

	const orbelix::shaders::EShadowQuality quality = m_pShaders->getShadowQuality();
	m_pShaders->setShadowMode(orbelix::shaders::ESM_OFF, quality);
	CFrameVariant offFrame(m_pDrv, m_pShaders, m_pCamera);
	orbelix::engine::setRenderTarget(m_pDrv, 0, ClearColorDepth, ClearBlack, 1.0f, 0);
	renderScene(offFrame);
	m_pShaders->setShadowMode(mode, quality);
	m_pShaders->setOverlay(overlay);
	refreshPreviews();

	/* The reference: the casters collected here, traced on the workers. */
	CCasterRays* rays = new CCasterRays(m_pDrv, *m_pShaders);
	CShadowFigures* figures = new CShadowFigures(m_pCamera, frames.shadowed.width, frames.shadowed.height,
			m_pShaders->getLightDirection());
	SErrorViewKey key = SErrorViewKey();
	describeView(key);
	m_pErrorView->start(rays, figures, frames, offFrame.getFrame(), referenceSeesAlphaChannel(mode), key);
	return true;
}

void COrbelixShaderTest::updateErrorView()
{
	if (m_bErrorViewAsked)
	{
		m_bErrorViewAsked = false;
		m_bErrorViewRefused = !startErrorView();
		if (m_bErrorViewRefused && m_pErrorView)
			m_pErrorView->turnOff();
	}
	if (m_bErrorViewRefused && m_pShaders->getShadowMode() != orbelix::shaders::ESM_OFF)
		m_bErrorViewRefused = false;
	if (!m_pErrorView)
		return;
	SErrorViewKey shown = SErrorViewKey();
	describeView(shown);
	const CErrorView::EState before = m_pErrorView->getState();
	m_pErrorView->update(shown);
	if (before == CErrorView::EEVS_COMPUTING && m_pErrorView->getState() == CErrorView::EEVS_CURRENT)
		std::printf("Error view: %.2f s\n", m_pErrorView->getMilliseconds() / 1000.0);
}

// A frame of its own: the frames the figures need, then the picture again,
// so the window never shows one of them.
bool COrbelixShaderTest::measureView(SFigures& figures)
{
	m_bErrorViewAsked = false;
	orbelix::engine::beginScene(m_pDrv, ClearColorDepth, ClearBlack, 1.0f, 0, video::SExposedVideoData(), 0);
	const bool started = startErrorView();
	if (m_pCamera)
		renderLightViews();
	renderScene(frameSteps());
	m_pGui->drawAll();
	m_pDrv->endScene();
	if (!started)
		return false;
	m_pErrorView->finish();
	figures = m_pErrorView->getFigures();
	return true;
}

void COrbelixShaderTest::drawErrorView()
{
	const CErrorView::EState state = m_pErrorView ? m_pErrorView->getState() : CErrorView::EEVS_OFF;
	if (state == CErrorView::EEVS_OFF && !m_bErrorViewRefused)
	{
		if (m_pErrorText)
			m_pErrorText->setVisible(false);
		return;
	}

	/* The tint over the view right of the panel, while it fits the view. */
	video::ITexture* tint = m_pErrorView ? m_pErrorView->getTint() : 0;
	if (state == CErrorView::EEVS_CURRENT && tint)
	{
		const core::dimension2du size = tint->getOriginalSize();
		const core::recti view(m_iViewLeft, 0, (s32)size.Width, (s32)size.Height);
		m_pDrv->draw2DImage(tint, core::position2di(0, 0), core::recti(core::position2di(0, 0), size), &view,
				video::SColor(255, 255, 255, 255), true);
	}

	if (!m_pErrorText)
	{
		gui::IGUIFont* font = m_pGui->getSkin()->getFont();
		const s32 rowHeight = font ? (s32)font->getDimension(L"Ag").Height : 20;
		const s32 bottom = (s32)m_pDrv->getScreenSize().Height - TextMargin;
		m_pErrorText = m_pGui->addStaticText(L"", core::recti(m_iViewLeft + TextMargin, bottom - TextRows * rowHeight - 8,
				m_iViewLeft + TextMargin + TextWidth, bottom), false, true, 0, -1, true);
		m_pErrorText->setName(TextName);
		m_pErrorText->setBackgroundColor(TextBackground);
		m_pErrorText->setOverrideColor(TextColour);
	}
	m_pErrorText->setVisible(true);
	wchar_t text[256];
	if (state == CErrorView::EEVS_OFF)
		std::swprintf(text, 256, L"Error view (F4): nothing is shadowed in mode Off");
	else if (state == CErrorView::EEVS_COMPUTING)
		std::swprintf(text, 256, L"Error view (F4): reference %u %%", m_pErrorView->getProgress());
	else
	{
		const SFigures& figures = m_pErrorView->getFigures();
		wchar_t error[32], edge[32], acne[32], leak[32];
		formatFigure(error, 32, L"%.4f", figures.meanError);
		formatFigure(edge, 32, L"%.3f px", figures.edgeError);
		formatFigure(acne, 32, L"%.2f %%", figures.acnePct);
		formatFigure(leak, 32, L"%.1f o/oo", figures.leakPermille);
		std::swprintf(text, 256, L"%ls\nerror %ls   edge error %ls\nacne %ls   leak %ls",
				state == CErrorView::EEVS_STALE ? L"Error view (F4): stale, F4 computes it again"
						: L"Error view (F4): red darker, blue lighter",
				error, edge, acne, leak);
	}
	m_pErrorText->setText(text);
}
