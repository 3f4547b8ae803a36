// The test bench: builds the scene, the shader manager, the test camera and
// the control panel, and draws one frame per call of run().
#ifndef ORBELIX_C_ORBELIX_SHADER_TEST_H
#define ORBELIX_C_ORBELIX_SHADER_TEST_H

#include <deque>
#include <functional>
#include <irrlicht.h>
#include <string>
#include <vector>

#include "CFileWatcher.h"
#include "CTuningPanel.h"
#include "CViewsFile.h"
#include "IFrameClock.h"

namespace orbelix
{
namespace shaders
{
class COrbelixShaders;
class COrbelixMapView;
}
namespace bench
{
class CRecentStepTimes;
class IFrameStepObserver;
struct SFigures;
}
namespace scenenodes
{
class CMyCameraAnimator;
}
}
class CErrorView;
struct SErrorViewKey;

class COrbelixShaderTest : public irr::IEventReceiver
{
public:
	//! device: a running device, owned by the caller.
	//! clock: the pacing clock, owned by the caller; null for the steady clock.
	COrbelixShaderTest(irr::IrrlichtDevice* device, IFrameClock* clock = 0);
	virtual ~COrbelixShaderTest();

	//! Control panel events, and the routing of mouse and key input.
	virtual bool OnEvent(const irr::SEvent& event);

	//! One frame; false once the device has stopped.
	bool run();

	// Read access for tests and the benchmark.
	orbelix::shaders::COrbelixShaders* getShaders() const { return m_pShaders; }
	irr::scene::ICameraSceneNode* getCamera() const { return m_pCamera; }
	irr::video::ITexture* getLightViewNear() const { return m_pLightViewNear; }
	irr::video::ITexture* getLightViewFar() const { return m_pLightViewFar; }
	irr::gui::IGUIImage* getShadowMapView() const { return m_pShadowMapView; }
	//! The legend of an overlay (1: cascades, 2: texel density), null for
	//! others and before an overlay was first shown.
	irr::gui::IGUIElement* getOverlayLegend(irr::s32 overlay) const
	{
		return overlay >= 1 && overlay <= 2 ? m_apOverlayLegends[overlay - 1] : 0;
	}
	bool isFramerateLocked() const { return m_bLockFramerate; }
	//! What the shader files' builds say on screen, a line each; empty
	//! while every file builds.
	const std::vector<irr::core::stringw>& getShaderMessages() const { return m_aShaderMessages; }
	//! What the last rebuild did, while it shows; empty otherwise.
	irr::core::stringw getShaderNote() { return m_pClock->now() < m_cShaderNoteEnd ? m_sShaderNote : irr::core::stringw(); }
	irr::s32 getRenderShadows() const { return m_iRenderShadows; }
	irr::s32 getShadowQuality() const { return m_iShadowQuality; }
	//! F1's list of keys is shown over the view.
	bool isKeyHelpShown() const { return m_bShowKeyHelp; }

	//! The error view (F4): null until first asked for.
	const CErrorView* getErrorView() const { return m_pErrorView; }
	//! The error view's figures of the view as it is now, computed at once
	//! (the frames drawn, the reference traced on worker threads, waited
	//! for); the error view then shows them. False where nothing is shadowed.
	bool measureView(orbelix::bench::SFigures& figures);
	//! The frame's cost line (F9) as shown, null while it is off.
	irr::gui::IGUIStaticText* getFrameCostLine() const;

	// Saved views (COrbelixShaderTestViews.cpp). View 0 is the scene's start
	// view: its start camera with the light, mode and quality the program
	// starts with; views 1 and up are the scene's views file's, in order.
	//! Sets the camera, light, shadow mode and quality as the view holds
	//! them (F7 steps through the views with it). False, changing nothing,
	//! for a view that does not exist or did not load.
	bool recallView(irr::u32 index);
	//! The start view and the views file's elements, bad ones included.
	irr::u32 getViewCount() const { return 1 + (irr::u32)m_cViewsFile.getEntries().size(); }
	//! A view as it is recalled; null if it does not exist or did not load.
	const SSavedView* getView(irr::u32 index) const;
	//! The view recalled or saved last; 0 after a scene load.
	irr::u32 getViewIndex() const { return m_uViewIndex; }
	//! The scene's views file and what its last read found wrong.
	const CViewsFile& getViewsFile() const { return m_cViewsFile; }

	//! Called every frame after the GUI is drawn and before endScene, while
	//! the frame is still in the back buffer (screenshots, pixel tests).
	void setBeforeEndScene(std::function<void()> hook) { m_cBeforeEndScene = hook; }

	//! Queues one command line (COrbelixShaderTestCommands.cpp): the
	//! commands run in order at the start of the frames that follow, and
	//! each is answered with one line.
	void queueCommand(const std::string& line);
	//! Where the answers go; standard output while none is set.
	void setCommandAnswers(std::function<void(const std::string&)> sink);
	//! A command waits to run or for its frames.
	bool hasPendingCommands() const;
	//! Command lines queued and not run yet.
	size_t getQueuedCommandCount() const { return m_aCommands.size(); }
	//! A command was answered with an error.
	bool hasFailedCommand() const { return m_bCommandFailed; }
	//! The F8 tuning panel.
	CTuningPanel& getTuningPanel() { return m_cTuning; }

	//! The scene loaded at start.
	static const irr::c8* const DefaultScene;

private:
	// Tests reach the scene-loading steps through this class.
	friend class COrbelixShaderTestProbe;
	// The benchmark times the frame steps and drives the application.
	friend class CBenchAccess;

	COrbelixShaderTest(const COrbelixShaderTest&);
	COrbelixShaderTest& operator=(const COrbelixShaderTest&);

	// Scene loading (COrbelixShaderTestScene.cpp)
	void loadInitialScene();
	void reloadScene(const irr::io::path& fileName);
	void adjustNodeMaterials(orbelix::shaders::COrbelixShaders* shaders, irr::scene::ISceneNode* node);
	void adjustMaterial(orbelix::shaders::COrbelixShaders* shaders, irr::scene::ISceneNode* node, irr::u32 materialIndex);
	void createCamera();

	// Control panel (COrbelixShaderTestPanel.cpp)
	void buildPanel();
	void setUpPreviews();
	irr::video::ITexture* getPreviewTexture(irr::s32 index) const;
	//! Whether a preview or the viewer shows the light view of that
	//! texture-list index (3 near, 7 far) on screen.
	bool isLightViewShown(irr::s32 index) const;
	void toggleFramerateLock(irr::gui::IGUIElement* button);
	void loadSelectedScene();
	void saveShownPreview();
	void toggleShadowMapView(irr::gui::IGUIElement* button);
	void applyLightDirection();
	void choosePreview(irr::s32 index);
	void refreshPreviews();
	//! Every image lets go of its texture.
	void releasePreviews();

	// Mode and quality changes (COrbelixShaderTestMaps.cpp)
	//! The panel's mode and quality to the shader manager; a side whose maps
	//! cannot be made is said, and the panel shows the side kept.
	void changeShadowMaps();
	//! The line over the 3D view about maps that could not be made; null hides it.
	void showMapNote(const wchar_t* text);

	// The overlays and their legends (COrbelixShaderTestOverlay.cpp)
	void buildOverlayLegends();
	//! Shows the overlay, or the lit picture again if it is shown already.
	void toggleOverlay(irr::s32 overlay);

	// Input routing (COrbelixShaderTestInput.cpp)
	bool routeInput(const irr::SEvent& event);
	bool routeMouse(const irr::SEvent& event);
	bool routeKey(const irr::SEvent& event);
	bool sendToCamera(const irr::SEvent& event);
	bool isOverView(const irr::core::position2di& point) const;
	bool isTypingInPanel() const;

	// Shader files edited while the bench runs (COrbelixShaderTestShaders.cpp)
	void watchShaderFiles(IFrameClock::time_point now);
	//! Checks the changed files and rebuilds at once, however long it takes.
	void rebuildShaders(bool all);
	void startShaderCheck(IFrameClock::time_point now);
	//! After a check: the programs built again from the files' good texts.
	void commitShaders(bool all);
	void judgeShaders(IFrameClock::duration frameTime);
	void takeShaderMessages();
	void drawShaderMessages();
	void drawShaderNote(irr::s32 top);

	//! F4 and F9, the view's error and the frame's cost; true if taken.
	bool routeMeasureKey(const irr::SEvent& event);
	// The error view against the ray-traced reference, F4 (COrbelixShaderTestErrorView.cpp)
	void toggleErrorView();
	//! Draws the frames the figures need and starts the reference; false
	//! where nothing is shadowed. Between beginScene and the frame's own drawing.
	bool startErrorView();
	void updateErrorView();
	void drawErrorView();
	//! The view as the error view tells a change of it.
	void describeView(SErrorViewKey& key) const;

	// The frame's cost on screen, F9 (COrbelixShaderTestFrameCost.cpp)
	void toggleFrameCost();
	void showFrameCost();
	//! What the frame's steps report to: the cost line's timer, or nothing.
	orbelix::bench::IFrameStepObserver& frameSteps();

	// Saved views (COrbelixShaderTestViews.cpp)
	//! At the first load: the light and shadow settings of every start view.
	void rememberStartSettings();
	//! After a scene load: its start view and its views file.
	void loadSavedViews();
	SSavedView captureView() const;
	void applyView(const SSavedView& view);
	//! F6: the view shown becomes the file's last.
	void saveCurrentView();
	//! F7 (step 1), Shift+F7 (step -1): the next view that loads.
	void stepView(irr::s32 step);
	void showViewNote(const irr::core::stringw& text);
	void drawViewNote();

	// The list of keys, F1 (COrbelixShaderTestKeyHelp.cpp)
	void toggleKeyHelp();
	void drawKeyHelp();

	// Commands (COrbelixShaderTestCommands.cpp)
	enum ECommandResult { ECR_OK, ECR_ERROR, ECR_LATER };
	struct SCommand;
	static const SCommand Commands[];
	//! m_iCaptureItem: nothing to capture, the window's frame; 0 to 7 a preview.
	enum { NoCapture = -2, CaptureFrame = -1 };
	void runCommands();
	void runCommand(const std::string& line);
	bool isCommandWaiting() const;
	void answerCommand(bool ok, const std::string& text);
	void finishFrameCommands();
	void countCommandFrame();
	void applyShadowSettings(irr::s32 mode, irr::s32 quality);
	ECommandResult commandScene(const std::string& arguments, std::string& answer);
	ECommandResult commandMode(const std::string& arguments, std::string& answer);
	ECommandResult commandQuality(const std::string& arguments, std::string& answer);
	ECommandResult commandLight(const std::string& arguments, std::string& answer);
	ECommandResult commandView(const std::string& arguments, std::string& answer);
	ECommandResult commandCamera(const std::string& arguments, std::string& answer);
	ECommandResult commandSet(const std::string& arguments, std::string& answer);
	ECommandResult commandSaveConstants(const std::string& arguments, std::string& answer);
	ECommandResult commandOverlay(const std::string& arguments, std::string& answer);
	ECommandResult commandPreview(const std::string& arguments, std::string& answer);
	ECommandResult commandViewer(const std::string& arguments, std::string& answer);
	ECommandResult commandTuning(const std::string& arguments, std::string& answer);
	ECommandResult commandScreenshot(const std::string& arguments, std::string& answer);
	ECommandResult commandSaveMap(const std::string& arguments, std::string& answer);
	ECommandResult commandFrames(const std::string& arguments, std::string& answer);
	ECommandResult commandMeasure(const std::string& arguments, std::string& answer);
	ECommandResult commandHelp(const std::string& arguments, std::string& answer);
	ECommandResult commandQuit(const std::string& arguments, std::string& answer);

	// Frame step (COrbelixShaderTest.cpp)
	void renderLightViews();
	//! One light view (texture-list index 3 near, 7 far) drawn now, between
	//! frames too; the active camera and the frame buffer are bound after.
	void renderLightView(irr::s32 index);
	void drawLightView(irr::video::ITexture* target, irr::scene::ICameraSceneNode* lightCamera);
	void renderScene(orbelix::bench::IFrameStepObserver& steps);
	void showFramerate();

	irr::IrrlichtDevice* m_pDevice;
	irr::scene::ISceneManager* m_pSmgr;
	irr::video::IVideoDriver* m_pDrv;
	irr::gui::IGUIEnvironment* m_pGui;
	irr::io::IFileSystem* m_pFs;
	irr::gui::IGUIStaticText* m_pFramerate;
	irr::gui::IGUIImage* m_pShadowMapView;
	irr::video::ITexture* m_pLightViewNear;
	irr::video::ITexture* m_pLightViewFar;
	irr::scene::ICameraSceneNode* m_pCamera;
	//! The legend of each overlay (index: the overlay less one), the GUI's.
	irr::gui::IGUIElement* m_apOverlayLegends[2];
	orbelix::shaders::COrbelixShaders* m_pShaders;
	bool m_bLockFramerate;
	irr::s32 m_iRenderShadows;
	irr::s32 m_iShadowQuality;
	//! Texture-list index of what the large viewer shows.
	irr::s32 m_iViewerItem;
	IFrameClock::time_point m_cNextFrame;
	//! A panel click or choice was handled: the panel gives up the focus
	//! at the next input event.
	bool m_bReleasePanelFocus;
	//! Buttons (EMBSM_ bits) of the drag that began in the 3D view.
	irr::u32 m_iViewButtons;

	//! The panel's images' map view; they own it.
	orbelix::shaders::COrbelixMapView* m_pMapView;
	//! Left edge of the 3D view, right of the panel.
	irr::s32 m_iViewLeft;
	CFileWatcher m_cShaderWatcher;
	IFrameClock::time_point m_cNextShaderLook;
	//! Off only for the benchmark, which compares the frames without it.
	bool m_bWatchShaders;
	//! F5 asked for every program to be built again.
	bool m_bRebuildAllShaders;
	//! The check under way ends in F5's rebuild of every program.
	bool m_bCheckForAll;
	IFrameClock::time_point m_cShaderCheckStart;
	//! "rebuilt N programs in T ms", shown until m_cShaderNoteEnd.
	irr::core::stringw m_sShaderNote;
	IFrameClock::time_point m_cShaderNoteEnd;
	//! Programs were rebuilt for this frame: a frame they make far slower
	//! than the one before puts the programs of before back.
	bool m_bShadersOnTrial;
	IFrameClock::duration m_cLastFrameTime;
	IFrameClock::duration m_cFrameRunningStart;
	//! The builds' messages, wrapped to the width of the 3D view.
	std::vector<irr::core::stringw> m_aShaderMessages;
	bool m_bShowKeyHelp;
	//! The key list's input and effect texts, in turn.
	std::vector<irr::core::stringw> m_aKeyHelpText;

	//! Ours: made at the first F4.
	CErrorView* m_pErrorView;
	//! F4 asked for a new result: made at the next frame, outside the events.
	bool m_bErrorViewAsked;
	//! F4 found nothing shadowed (mode Off): the corner says so while it lasts.
	bool m_bErrorViewRefused;
	//! The error view's figures, bottom left of the view; the GUI's.
	irr::gui::IGUIStaticText* m_pErrorText;
	//! Ours: made at the first F9; the steps' times while the line shows.
	orbelix::bench::CRecentStepTimes* m_pStepTimes;
	//! The cost line, top of the view; the GUI's; hidden while F9 is off.
	irr::gui::IGUIStaticText* m_pFrameCostText;
	IFrameClock::time_point m_cNextFrameCostText;
	//! The benchmark's, while it times the frame's steps; else null.
	orbelix::bench::IFrameStepObserver* m_pStepObserver;
	//! The F8 panel of the marked shader constants.
	CTuningPanel m_cTuning;
	//! Command lines not run yet.
	std::deque<std::string> m_aCommands;
	std::function<void(const std::string&)> m_cCommandAnswers;
	//! Frames a "frames" command still waits for, and how many it asked for.
	irr::s32 m_iFramesToWait;
	irr::s32 m_iFramesWaited;
	//! What a screenshot or save-map writes at the end of this frame, and where.
	irr::s32 m_iCaptureItem;
	std::string m_sCaptureFile;
	bool m_bCommandFailed;
	bool m_bQuitCommanded;
	//! The caption last shown, so an unchanged one is not set again.
	wchar_t m_sLastCaption[64];
	bool m_bCaptionShown;
	//! The scene file loaded last and its saved views.
	irr::io::path m_sSceneFile;
	CViewsFile m_cViewsFile;
	SSavedView m_cStartView;
	irr::u32 m_uViewIndex;
	//! The test camera's animator; the camera owns it.
	orbelix::scenenodes::CMyCameraAnimator* m_pCameraAnimator;
	//! What F6 and F7 did, over the 3D view until m_cViewNoteEnd.
	irr::core::stringw m_sViewNote;
	IFrameClock::time_point m_cViewNoteEnd;

	CSteadyFrameClock m_cSteadyClock;
	IFrameClock* m_pClock;
	std::function<void()> m_cBeforeEndScene;
};

#endif
