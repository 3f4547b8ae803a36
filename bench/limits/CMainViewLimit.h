// The main view's limit: the user's current scene programs, as the main
// draw builds them from data/shaders (same defines, rebuilt when the files
// change), run once on each pixel the scene covers. Right after a frame's
// main draw, on the same frame: its colour is cleared and the scene drawn
// again with the depth test on equal and depth writes off, so only the
// surface the frame kept runs its program (the transparent materials, which
// write no depth, blend over it as they do in the frame).
#ifndef ORBELIX_BENCH_C_MAIN_VIEW_LIMIT_H
#define ORBELIX_BENCH_C_MAIN_VIEW_LIMIT_H

#include <irrlicht.h>

#include "FrameStats.h"
#include "IFrameStepObserver.h"
#include "CStepTimer.h"
#include "COrbelixShaders.h"

namespace orbelix
{
namespace bench
{

//! Times a frame's steps, and after its main draw the main view's limit.
class CMainViewLimit : public IFrameStepObserver
{
public:
	CMainViewLimit(CStepTimer& steps, irr::scene::ISceneManager* smgr, shaders::COrbelixShaders* shaders,
			CTimeSeries& limitSamples);
	virtual void beginStep(EFrameStep step);
	virtual void endStep(EFrameStep step);

private:
	CMainViewLimit(const CMainViewLimit&);
	CMainViewLimit& operator=(const CMainViewLimit&);

	void drawOnce();

	CStepTimer& m_rSteps;
	irr::scene::ISceneManager* m_pSmgr;        // the device's
	shaders::COrbelixShaders* m_pShaders;      // the application's
	CTimeSeries& m_rLimitSamples;
};

} // end namespace bench
} // end namespace orbelix

#endif
