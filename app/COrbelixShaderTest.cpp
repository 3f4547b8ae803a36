#include "COrbelixShaderTest.h"

#include <cwchar>

#include "CDummySceneNodeFactory.h"
#include "CErrorView.h"
#include "COrbelixShaders.h"
#include "CRecentStepTimes.h"
#include "OrbelixEngine.h"
#include "PanelTexts.h"
#include "ProcessHeap.h"

using namespace irr;
using orbelix::shaders::COrbelixShaders;
using namespace orbelix::bench;

namespace
{
const video::SColor ClearMagenta(255, 255, 0, 255);
const video::SColor ClearBlack(255, 0, 0, 0);
const u16 ClearColorDepth = orbelix::engine::ECBF_COLOR | orbelix::engine::ECBF_DEPTH;
}

COrbelixShaderTest::COrbelixShaderTest(IrrlichtDevice* device, IFrameClock* clock) :
	m_pDevice(device),
	m_pSmgr(device->getSceneManager()),
	m_pDrv(device->getVideoDriver()),
	m_pGui(device->getGUIEnvironment()),
	m_pFs(device->getFileSystem()),
	m_pFramerate(0),
	m_pShadowMapView(0),
	m_pLightViewNear(0),
	m_pLightViewFar(0),
	m_pCamera(0),
	m_apOverlayLegends(),
	m_pShaders(0),
	m_bLockFramerate(true),
	m_iRenderShadows(orbelix::shaders::ESM_TRANSPARENT_COLOR),
	m_iShadowQuality(orbelix::shaders::ESQ_LOMID),
	m_iViewerItem(0),
	m_bReleasePanelFocus(false),
	m_iViewButtons(0),
	m_pMapView(0),
	m_iViewLeft(0),
	m_bWatchShaders(true),
	m_bRebuildAllShaders(false),
	m_bCheckForAll(false),
	m_bShadersOnTrial(false),
	m_cLastFrameTime(0),
	m_cFrameRunningStart(0),
	m_bShowKeyHelp(false),
	m_pErrorView(0),
	m_bErrorViewAsked(false),
	m_bErrorViewRefused(false),
	m_pErrorText(0),
	m_pStepTimes(0),
	m_pFrameCostText(0),
	m_pStepObserver(0),
	m_iFramesToWait(0),
	m_iFramesWaited(0),
	m_iCaptureItem(NoCapture),
	m_bCommandFailed(false),
	m_bQuitCommanded(false),
	m_sLastCaption(),
	m_bCaptionShown(false),
	m_cStartView(),
	m_uViewIndex(0),
	m_pCameraAnimator(0),
	m_pClock(clock ? clock : &m_cSteadyClock)
{
	// Maps given up on a quality change go back to the system.
	returnLargeBlocksToSystem();

	CDummySceneNodeFactory* factory = new CDummySceneNodeFactory(m_pSmgr);
	m_pSmgr->registerSceneNodeFactory(factory);

	m_pShaders = new COrbelixShaders(m_pDevice);
	m_pShaders->setShadowMode((orbelix::shaders::EShadowMode)m_iRenderShadows,
			(orbelix::shaders::EShadowQuality)m_iShadowQuality);

	factory->drop();

	loadInitialScene();
	buildPanel();
	m_cTuning.setUp(m_pGui, &m_pShaders->getProgramBuilder()->getTunables());
	m_pDevice->setEventReceiver(this);
	m_cShaderWatcher.watch(m_pShaders->getProgramBuilder()->getFiles());
	takeShaderMessages();
	m_cNextFrame = m_pClock->now();
	m_cNextShaderLook = m_cNextFrame;
}

COrbelixShaderTest::~COrbelixShaderTest()
{
	// Its workers first: they read nothing of the shader manager, but they
	// must end before the process does.
	delete m_pErrorView;
	delete m_pStepTimes;
	delete m_pShaders;
}

// Each step tells frameSteps() where it begins and ends, as the benchmark
// splits the frame.
bool COrbelixShaderTest::run()
{
	if (!m_pDevice)
		return false;
	IFrameStepObserver& steps = frameSteps();
	steps.beginStep(EFS_EVENTS);
	const bool running = m_pDevice->run();
	steps.endStep(EFS_EVENTS);
	if (!running)
		return false;

	runCommands();
	watchShaderFiles(m_pClock->now());
	// Timed from here: a rebuild's own compiling is not the programs' frame.
	const IFrameClock::time_point frameStart = m_pClock->now();
	m_cFrameRunningStart = m_pClock->runningTime();
	steps.beginStep(EFS_BEGIN_SCENE);
	orbelix::engine::beginScene(m_pDrv, ClearColorDepth, ClearMagenta, 1.0f, 0,
			video::SExposedVideoData(), 0);
	steps.endStep(EFS_BEGIN_SCENE);
	updateErrorView();

	steps.beginStep(EFS_LIGHT_VIEWS);
	if (m_pCamera)
		renderLightViews();
	steps.endStep(EFS_LIGHT_VIEWS);
	renderScene(steps);

	steps.beginStep(EFS_GUI);
	m_cTuning.update();
	drawErrorView();
	m_pGui->drawAll();
	drawShaderMessages();
	drawViewNote();
	drawKeyHelp();
	steps.endStep(EFS_GUI);
	finishFrameCommands();
	if (m_cBeforeEndScene)
		m_cBeforeEndScene();
	steps.beginStep(EFS_END_SCENE);
	m_pDrv->endScene();
	steps.endStep(EFS_END_SCENE);
	judgeShaders(m_pClock->now() - frameStart);
	countCommandFrame();

	steps.beginStep(EFS_CAPTION);
	showFramerate();
	showFrameCost();
	steps.endStep(EFS_CAPTION);
	if (m_bLockFramerate)
		paceFrame(*m_pClock, m_cNextFrame);
	return true;
}

void COrbelixShaderTest::renderLightViews()
{
	scene::ICameraSceneNode* active = m_pSmgr->getActiveCamera();
	const bool nearShown = m_pLightViewNear && m_pShaders->getLightCameraNear() && isLightViewShown(NearLightViewItem);
	const bool farShown = m_pLightViewFar && m_pShaders->getLightCameraFar() && isLightViewShown(FarLightViewItem);
	if (nearShown || farShown)
	{
		m_pShaders->applyLightViewMaterials();

		/* Near light view: the scene as the near light camera sees it. */
		if (nearShown)
			drawLightView(m_pLightViewNear, m_pShaders->getLightCameraNear());

		/* Far light view. */
		if (farShown)
			drawLightView(m_pLightViewFar, m_pShaders->getLightCameraFar());

		m_pShaders->restoreLightViewMaterials();
		m_pSmgr->setActiveCamera(active);
	}
	else
	{
		// The views' draw is where the frame animates the scene: the shadow
		// pass fits the light cameras to the test camera as it moved.
		m_pSmgr->getRootSceneNode()->OnAnimate(m_pDevice->getTimer()->getTime());
	}

	// Back to the (now black) frame buffer. Where the shadow pass follows and
	// clears it, a clear here too would be a whole window's clear for nothing.
	const bool clearedByShadowPass = m_pShaders->getLightCameraNear() && m_pShaders->getLightCameraFar()
			&& m_pShaders->clearsFrameBuffer();
	const u16 clear = clearedByShadowPass ? static_cast<u16>(orbelix::engine::ECBF_NONE) : ClearColorDepth;
	orbelix::engine::setRenderTarget(m_pDrv, 0, clear, ClearBlack, 1.0f, 0);
}

void COrbelixShaderTest::renderLightView(s32 index)
{
	const bool nearView = index == NearLightViewItem;
	video::ITexture* target = nearView ? m_pLightViewNear : m_pLightViewFar;
	scene::ICameraSceneNode* lightCamera = nearView ? m_pShaders->getLightCameraNear() : m_pShaders->getLightCameraFar();
	if (!target || !lightCamera)
		return;
	scene::ICameraSceneNode* active = m_pSmgr->getActiveCamera();
	m_pShaders->applyLightViewMaterials();
	drawLightView(target, lightCamera);
	m_pShaders->restoreLightViewMaterials();
	m_pSmgr->setActiveCamera(active);
	orbelix::engine::setRenderTarget(m_pDrv, 0, orbelix::engine::ECBF_NONE, ClearBlack, 1.0f, 0);
}

void COrbelixShaderTest::drawLightView(video::ITexture* target, scene::ICameraSceneNode* lightCamera)
{
	orbelix::engine::setRenderTarget(m_pDrv, target, ClearColorDepth, ClearBlack, 1.0f, 0);
	m_pSmgr->setActiveCamera(lightCamera);
	m_pSmgr->drawAll();
}

void COrbelixShaderTest::renderScene(IFrameStepObserver& steps)
{
	const bool shadowed = m_pShaders->getLightCameraNear() && m_pShaders->getLightCameraFar();

	/* Shadow maps, then the scene with the shadowed materials switched to their shaders. */
	steps.beginStep(EFS_SHADOW_MAPS);
	if (shadowed)
		m_pShaders->renderShadowMaps();
	steps.endStep(EFS_SHADOW_MAPS);
	steps.beginStep(EFS_MAIN_DRAW);
	if (shadowed)
		m_pShaders->applyRenderMaterials();
	m_pSmgr->drawAll();
	if (shadowed)
		m_pShaders->restoreMaterials();
	steps.endStep(EFS_MAIN_DRAW);
}

void COrbelixShaderTest::showFramerate()
{
	// A fixed buffer: the caption changes every frame and needs no heap.
	wchar_t caption[64];
	std::swprintf(caption, sizeof(caption) / sizeof(caption[0]), L"Framerate: %d FPS", (int)m_pDrv->getFPS());
	// The rate changes about once a second: the same text again would only
	// make the engine lay it out anew (and allocate for it).
	if (m_bCaptionShown && std::wcscmp(caption, m_sLastCaption) == 0)
		return;
	std::wcsncpy(m_sLastCaption, caption, sizeof(m_sLastCaption) / sizeof(m_sLastCaption[0]));
	m_bCaptionShown = true;
	m_pDevice->setWindowCaption(caption);
	if (m_pFramerate)
	{
		wchar_t text[66];
		std::swprintf(text, sizeof(text) / sizeof(text[0]), L" %ls", caption);
		m_pFramerate->setText(text);
	}
}
