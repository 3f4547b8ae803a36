/*
 * Passes each step on to the timer and, once the main draw's step is closed, times a second draw
 * of the scene against the depth already there. Without both light cameras a frame adds no sample.
 */
#include "CMainViewLimit.h"

#include "OrbelixEngine.h"

namespace orbelix
{
namespace bench
{

using namespace irr;

CMainViewLimit::CMainViewLimit(CStepTimer& steps, scene::ISceneManager* smgr, shaders::COrbelixShaders* shaders,
		CTimeSeries& limitSamples) :
	m_rSteps(steps), m_pSmgr(smgr), m_pShaders(shaders), m_rLimitSamples(limitSamples)
{
}

void CMainViewLimit::beginStep(EFrameStep step)
{
	m_rSteps.beginStep(step);
}

void CMainViewLimit::endStep(EFrameStep step)
{
	// Closed first, so the extra draw below stays out of the main draw's own time.
	m_rSteps.endStep(step);
	if (step != EFS_MAIN_DRAW || !m_pShaders->getLightCameraNear() || !m_pShaders->getLightCameraFar())
		return;
	// The colour goes, the depth the main draw left stays.
	engine::setRenderTarget(m_pSmgr->getVideoDriver(), 0, engine::ECBF_COLOR, video::SColor(255, 0, 0, 0), 1.0f, 0);
	finishGpu();
	CStopwatch watch;
	drawOnce();
	m_rLimitSamples.add(watch.elapsed());
}

void CMainViewLimit::drawOnce()
{
	video::SOverrideMaterial& override = m_pSmgr->getVideoDriver()->getOverrideMaterial();
	override.Material.ZBuffer = video::ECFN_EQUAL;
	override.Material.ZWriteEnable = false;
	override.EnableFlags = video::EMF_ZBUFFER | video::EMF_ZWRITE_ENABLE;
	override.EnablePasses = scene::ESNRP_SOLID;
	m_pShaders->applyRenderMaterials();
	m_pSmgr->drawAll();
	m_pShaders->restoreMaterials();
	// drawAll turns Enabled on for the solid pass; flags left set would carry the equal test into
	// later draws.
	override.EnableFlags = 0;
	override.Enabled = false;
}

} // end namespace bench
} // end namespace orbelix
