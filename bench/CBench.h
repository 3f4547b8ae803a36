// One run of the benchmark: opens the test application on an OpenGL device
// and measures it case by case, then compares it with the engine's stencil
// shadow volumes, and prints the tables and the goal figures.
#ifndef ORBELIX_BENCH_C_BENCH_H
#define ORBELIX_BENCH_C_BENCH_H

#include <irrlicht.h>
#include <string>
#include <vector>

#include "COrbelixShaders.h"
#include "CStencilPeer.h"
#include "FrameStats.h"
#include "IFrameStepObserver.h"
#include "SBenchOptions.h"

class COrbelixShaderTest;

namespace orbelix
{
namespace bench
{

//! The window the application is measured in.
const irr::core::dimension2du BenchWindowSize(1024, 768);

//! Which steps of the application's frame a stepped frame runs.
enum EFrameComposition
{
	EFC_PROGRAM = 0,  //!< all of them, as the program's frame step
	EFC_SCENE_ONLY    //!< without the light views, the panel and the caption
};

//! One map side of the mode table as the plot shows it: CPU milliseconds of
//! the frame (its steps timed alone) and of its limit, indexed by EShadowMode.
struct SModePlotColumn
{
	double side;
	double frameCpuMs[shaders::ESM_TRANSPARENT_COLOR + 1];
	double limitsCpuMs[shaders::ESM_TRANSPARENT_COLOR + 1];
};

class CBench
{
public:
	explicit CBench(const SBenchOptions& options);
	//! Closes the application if it is still open.
	~CBench();

	//! Opens the device and the application and prints what runs where.
	//! False, with a message, if there is no OpenGL device.
	bool open();

	// The cases, in the order a full run takes them (CBench*.cpp).
	void writeScreenshot();
	void measureModes();
	void measureSplit();
	//! The cost split of every shipped scene's views, each at its own mode
	//! and quality (CBenchViews.cpp).
	void measureViewSplits();
	void measureAllocations();
	void measureNodeCounts();
	void measureReloads();
	void measureMemory();
	//! With 16384 in the mode table: memory over a switch 8192 -> 16384.
	void measureLargestSwitch();
	void measureViewer();
	void measurePacing();
	//! Shadow quality figures against ray-traced shadows (quality/CBenchQuality.cpp).
	void measureQuality();
	//! F4's time to the tinted view (errorview/CBenchErrorView.cpp).
	void measureErrorView();
	//! The shader files' watch and rebuilds (shaderreload/).
	void measureShaderReload();
	//! Drops the device and deletes the application. The test camera's pose
	//! is kept for the peer.
	void closeApplication();
	//! Opens the application again on a device with a stencil buffer and the
	//! peer beside it, and compares them in alternating rounds.
	void measurePeer();
	//! Writes the mode table and the peer's cost as an SVG plot to the
	//! options' plot path (mode_plot/CBenchModePlot.cpp).
	void writeModePlot() const;
	//! One line "goal NAME VALUE" per goal figure measured.
	void printGoals() const;
	void printLoadAverage() const;

private:
	//! The comparison drives the application through the steps below.
	friend class CBenchCompare;

	CBench(const CBench&);
	CBench& operator=(const CBench&);

	//! The rounds of the peer comparison on the open application (CBenchPeer.cpp).
	void comparePeer(shaders::EShadowQuality quality);

	// Driving the application (CBench.cpp)
	bool openApplication(bool stencilBuffer);
	void selectShadowMode(shaders::EShadowMode mode);
	void selectShadowQuality(shaders::EShadowQuality quality);
	bool selectInPanel(const irr::c8* comboBoxName, irr::s32 item);
	//! A click on a panel button, as it reaches the application.
	bool clickInPanel(const irr::c8* buttonName);
	//! The "Load Test Scene" sequence; returns its time in milliseconds.
	double reloadScene(const std::string& fileName);
	//! The application's frame, unpaced, count times.
	void runFrames(unsigned count);
	//! The application's frame, unpaced, count times, each timed.
	void sampleFrames(unsigned count, CTimeSeries& samples);
	//! Median time of the application's frame, unpaced, after the warm-up.
	SPassTime measureFrameTime();
	//! One frame, the observer told around each step: the application's
	//! own frame step, or the scene's steps alone. False once the device stopped.
	bool runSteppedFrame(IFrameStepObserver& observer, EFrameComposition composition = EFC_PROGRAM);
	// Saved views (CBenchViews.cpp)
	//! The views of the scene just loaded that the options choose, by
	//! number (0 the start view), leaving out those that do not load.
	std::vector<irr::u32> selectViews(const std::string& sceneLabel) const;
	//! "scene" for the start view, "scene@N" for saved view N.
	static std::string viewLabel(const std::string& sceneLabel, irr::u32 view);

	//! Frames per round of a case split into rounds.
	unsigned framesPerRound() const;
	irr::u32 countShadowMaps() const;
	irr::u32 countRegisteredNodes() const;
	void rememberCameraPose();
	void addGoal(const std::string& name, double value);
	void progress(const std::string& text) const;

	SBenchOptions m_cOptions;
	irr::IrrlichtDevice* m_pDevice;     // owned: created in openApplication, dropped in closeApplication
	COrbelixShaderTest* m_pApplication; // owned: created in openApplication, deleted in closeApplication
	SCameraPose m_cCameraPose;
	bool m_bCameraPoseKnown;
	irr::core::vector3df m_vLightDirection;
	std::vector<std::pair<std::string, double> > m_aGoals;
	//! Filled by measureModes and comparePeer for the plot.
	std::vector<SModePlotColumn> m_aModePlot;
	//! The stencil volumes' own CPU cost per frame; negative until measured.
	double m_fVolumesCpuCostMs;
};

} // end namespace bench
} // end namespace orbelix

#endif
