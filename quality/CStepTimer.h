// Times every step of the frames it observes, wall and CPU time; the GPU
// finishes each step before the clocks are read.
#ifndef ORBELIX_BENCH_C_STEP_TIMER_H
#define ORBELIX_BENCH_C_STEP_TIMER_H

#include "FrameStats.h"
#include "IFrameStepObserver.h"

namespace orbelix
{
namespace bench
{

class CStepTimer : public IFrameStepObserver
{
public:
	virtual void beginStep(EFrameStep) { m_cWatch.restart(); }
	virtual void endStep(EFrameStep step) { m_aSteps[step].add(m_cWatch.elapsed()); }

	SPassTime medianOf(EFrameStep step) const { return m_aSteps[step].median(); }
	//! Sum of the steps' medians, the shadow maps' left out if asked.
	SPassTime sumOfMedians(bool withShadowMaps) const
	{
		SPassTime sum = { 0.0, 0.0 };
		for (int step = 0; step < EFS_COUNT; ++step)
		{
			if (withShadowMaps || step != EFS_SHADOW_MAPS)
				sum = sum + m_aSteps[step].median();
		}
		return sum;
	}

private:
	CStopwatch m_cWatch;
	CTimeSeries m_aSteps[EFS_COUNT];
};

} // end namespace bench
} // end namespace orbelix

#endif
