// The benchmark's way into the test application: an observer of its frame's
// steps, so each can be timed; scene reloads; frame pacing.
#ifndef ORBELIX_BENCH_C_BENCH_ACCESS_H
#define ORBELIX_BENCH_C_BENCH_ACCESS_H

#include <irrlicht.h>

class COrbelixShaderTest;
namespace orbelix
{
namespace bench
{
class IFrameStepObserver;
}
}

//! Declared a friend by COrbelixShaderTest. Every operation runs the
//! application's own code; nothing here re-implements it.
class CBenchAccess
{
public:
	//! The reload sequence of the "Load Test Scene" button.
	static void reloadScene(COrbelixShaderTest& application, const irr::io::path& fileName);
	//! Frame pacing on or off, as the panel's button switches it.
	static void setFramerateLocked(COrbelixShaderTest& application, bool locked);
	//! Starts the pacing schedule afresh at the present.
	static void restartPacing(COrbelixShaderTest& application);
	//! The frame step's look at the shader files on or off.
	static void setWatchingShaders(COrbelixShaderTest& application, bool watching);
	//! What F5 does: every program built again from its files.
	static void rebuildAllShaders(COrbelixShaderTest& application);
	//! The frame step tells the observer around each of its steps (null: none).
	static void setStepObserver(COrbelixShaderTest& application, orbelix::bench::IFrameStepObserver* observer);
	//! One look at the shader files, as the frame takes it every 250 ms.
	static bool lookAtShaderFiles(COrbelixShaderTest& application);
};

#endif
