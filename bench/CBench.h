// One run of the benchmark: opens the test application on an OpenGL device
// and measures it case by case, then measures the engine's stencil shadow
// volumes as the peer, and prints the tables.
#ifndef ORBELIX_BENCH_C_BENCH_H
#define ORBELIX_BENCH_C_BENCH_H

#include <irrlicht.h>
#include <string>
#include <vector>

#include "COrbelixShaders.h"
#include "CStencilPeer.h"
#include "IFrameStepObserver.h"
#include "SBenchOptions.h"

class COrbelixShaderTest;

namespace orbelix
{
namespace bench
{

//! The window the application is measured in.
const irr::core::dimension2du BenchWindowSize(1024, 768);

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
	void measureAllocations();
	void measureNodeCounts();
	void measureReloads();
	void measureQualitySwitching();
	void measurePacing();
	//! Drops the device and deletes the application; the peer needs the
	//! display to itself. The test camera's pose is kept for the peer.
	void closeApplication();
	void measurePeer();
	void printModeTable() const;
	void printLoadAverage() const;

private:
	//! One case of the mode table.
	struct SModeResult
	{
		shaders::EShadowQuality quality;
		shaders::EShadowMode mode;
		irr::u32 maps;
		double milliseconds;
	};

	CBench(const CBench&);
	CBench& operator=(const CBench&);

	// Driving the application (CBench.cpp)
	void selectShadowMode(shaders::EShadowMode mode);
	void selectShadowQuality(shaders::EShadowQuality quality);
	bool selectInPanel(const irr::c8* comboBoxName, irr::s32 item);
	//! The "Load Test Scene" sequence; returns its time in milliseconds.
	double reloadScene(const std::string& fileName);
	//! The application's frame, unpaced, count times.
	void runFrames(unsigned count);
	//! Median time of the application's frame, unpaced, after the warm-up.
	double measureFrameTime();
	//! One frame run step by step as the application's frame step runs
	//! them, the observer told around each step. False once the device stopped.
	bool runSteppedFrame(IFrameStepObserver& observer);
	irr::u32 countShadowMaps() const;
	irr::u32 countRegisteredNodes() const;
	void rememberCameraPose();
	void progress(const std::string& text) const;

	SBenchOptions m_cOptions;
	irr::IrrlichtDevice* m_pDevice;     // owned: created in open, dropped in closeApplication
	COrbelixShaderTest* m_pApplication; // owned: created in open, deleted in closeApplication
	SCameraPose m_cCameraPose;
	bool m_bCameraPoseKnown;
	irr::core::vector3df m_vLightDirection;
	std::vector<SModeResult> m_aModeResults;
	double m_fPeerMilliseconds;
};

} // end namespace bench
} // end namespace orbelix

#endif
