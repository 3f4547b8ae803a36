// Times every step of the frames it observes, as the benchmark's step timer
// does, and keeps only the last second of them: medians of what the frame
// costs now, for showing it while the program runs.
#ifndef ORBELIX_QUALITY_C_RECENT_STEP_TIMES_H
#define ORBELIX_QUALITY_C_RECENT_STEP_TIMES_H

#include "FrameStats.h"
#include "IFrameStepObserver.h"

namespace orbelix
{
namespace bench
{

class CRecentStepTimes : public IFrameStepObserver
{
public:
	//! Samples kept per step: a second of frames up to this rate.
	static constexpr unsigned Capacity = 1024;

	CRecentStepTimes();

	virtual void beginStep(EFrameStep step);
	virtual void endStep(EFrameStep step);

	//! Medians of wall and CPU time over the step's samples of the last
	//! second; negative with no sample in it.
	SPassTime medianOf(EFrameStep step) const;
	//! Samples of the step in the last second.
	unsigned countOf(EFrameStep step) const;
	//! Forgets every sample.
	void clear();

private:
	struct SSample
	{
		BenchClock::time_point end;
		SPassTime time;
	};
	//! A ring per step; m_aNext[step] is where the next sample goes.
	SSample m_aSamples[EFS_COUNT][Capacity];
	unsigned m_aNext[EFS_COUNT];
	unsigned m_aCount[EFS_COUNT];
	CStopwatch m_cWatch;
};

} // end namespace bench
} // end namespace orbelix

#endif
