/*
 * Reaches into the application through friendship and keeps no state: whatever a call sets lives
 * in the application passed in.
 */
#include "CBenchAccess.h"

#include "COrbelixShaderTest.h"

void CBenchAccess::reloadScene(COrbelixShaderTest& application, const irr::io::path& fileName)
{
	application.reloadScene(fileName);
}

void CBenchAccess::setFramerateLocked(COrbelixShaderTest& application, bool locked)
{
	application.m_bLockFramerate = locked;
}

void CBenchAccess::restartPacing(COrbelixShaderTest& application)
{
	// The next frame falls due now by the application's own clock, replacing any deadline left
	// from earlier frames.
	application.m_cNextFrame = application.m_pClock->now();
}

void CBenchAccess::setWatchingShaders(COrbelixShaderTest& application, bool watching)
{
	application.m_bWatchShaders = watching;
}

bool CBenchAccess::lookAtShaderFiles(COrbelixShaderTest& application)
{
	return application.m_cShaderWatcher.lookForChanges();
}

void CBenchAccess::rebuildAllShaders(COrbelixShaderTest& application)
{
	application.rebuildShaders(true);
}

void CBenchAccess::setStepObserver(COrbelixShaderTest& application, orbelix::bench::IFrameStepObserver* observer)
{
	// Only the pointer is stored, so the observer must outlive its frames; runSteppedFrame sets
	// null again after one.
	application.m_pStepObserver = observer;
}
