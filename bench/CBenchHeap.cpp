// Heap allocations per frame: how many, in which step, and from where.
#include "CBench.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "AllocationCounter.h"
#include "AllocationTrace.h"
#include "COrbelixShaderTest.h"
#include "CTable.h"
#include "FrameStats.h"

namespace orbelix
{
namespace bench
{

using namespace irr;

namespace
{
//! Frames drawn after a change before the state counts as steady.
const unsigned SettleFrames = 5;
//! Rows of the allocation-site table.
const std::size_t MaxSitesShown = 20;

//! Allocations of the main thread per step.
class CStepAllocationCounter : public IFrameStepObserver
{
public:
	// Both tallies must start at zero because endStep only ever adds to them. m_cStart needs no
	// value here, since beginStep sets it before endStep reads it.
	CStepAllocationCounter()
	{
		for (int step = 0; step < EFS_COUNT; ++step)
			m_aAllocations[step] = m_aNews[step] = 0;
	}
	virtual void beginStep(EFrameStep) { m_cStart = countAllocations(); }
	virtual void endStep(EFrameStep step)
	{
		// The counters are running totals, so the difference of two snapshots is what this step
		// made. It adds up over all stepped frames: 3 allocations in each of 100 frames give 300,
		// which perFrame turns back into 3.0.
		const SAllocationCount made = countAllocations() - m_cStart;
		m_aAllocations[step] += made.threadAllocations;
		m_aNews[step] += made.threadNews;
	}
	std::uint64_t allocations(EFrameStep step) const { return m_aAllocations[step]; }
	std::uint64_t news(EFrameStep step) const { return m_aNews[step]; }

private:
	// There is room for one snapshot only, so steps must come as begin and end pairs that do not
	// nest.
	SAllocationCount m_cStart;
	std::uint64_t m_aAllocations[EFS_COUNT];
	std::uint64_t m_aNews[EFS_COUNT];
};

//! Labels the trace with the step that runs.
class CTraceStepLabeller : public IFrameStepObserver
{
public:
	virtual void beginStep(EFrameStep step) { setAllocationTraceStep(frameStepName(step)); }
	// A label of its own keeps allocations made after a step from being charged to the step that
	// has just ended.
	virtual void endStep(EFrameStep) { setAllocationTraceStep("between steps"); }
};

// The cast comes before the division, so 7 allocations over 2 frames give 3.5 and not 3. Zero
// frames pass -1.0 on instead of dividing by zero.
std::string perFrame(std::uint64_t count, unsigned frames)
{
	return CTable::number(frames ? (double)count / frames : -1.0, 1);
}
}

void CBench::measureAllocations()
{
	// Leaves before the shadow mode is changed or a frame is drawn.
	if (!areAllocationsCounted())
	{
		std::printf("\nHeap allocations: not counted in a build with the address sanitizer.\n");
		return;
	}
	progress("heap allocations per frame");
	selectShadowMode(shaders::ESM_TRANSPARENT_COLOR);
	// These frames run before the first snapshot, so one-time allocations caused by the mode
	// change stay out of the mean and the extremes.
	runFrames(m_cOptions.warmupFrames + SettleFrames);
	const unsigned frames = m_cOptions.frames;

	// The application's own frame, as the program runs it.
	std::uint64_t fewest = std::numeric_limits<std::uint64_t>::max();
	// The two extremes start at opposite ends of the range, so the first measured frame replaces
	// both unless it made no allocations.
	std::uint64_t most = 0;
	const SAllocationCount start = countAllocations();
	for (unsigned i = 0; i < frames; ++i)
	{
		const SAllocationCount before = countAllocations();
		m_pApplication->run();
		// Only the calling thread's share goes into the extremes; work on other threads shows up
		// later, in the difference of the process and thread totals.
		const std::uint64_t made = (countAllocations() - before).threadAllocations;
		fewest = std::min(fewest, made);
		most = std::max(most, made);
	}
	const SAllocationCount whole = countAllocations() - start;

	// The split by step needs a second run of as many frames, drawn through runSteppedFrame
	// instead of run(). Its rows therefore describe other frames than the totals and need not add
	// up to them exactly.
	CStepAllocationCounter steps;
	for (unsigned i = 0; i < frames; ++i)
		runSteppedFrame(steps);

	CTraceStepLabeller labeller;
	// The trace covers a single frame and must stop before it is summarized, as building the list
	// of sites allocates memory too. The tables are also put together only after all measuring is
	// done.
	startAllocationTrace();
	runSteppedFrame(labeller);
	stopAllocationTrace();
	const std::vector<SAllocationSite> sites = summarizeAllocationTrace();

	CTable totals("Heap allocations per frame in steady state (default scene, mode 3, "
			+ qualityLabel(m_pApplication->getShaders()->getShadowQuality()) + " maps; mean of " + std::to_string(frames) + " frames)");
	totals.addColumn("counted", false);
	totals.addColumn("per frame", true);
	totals.addColumn("fewest", true);
	totals.addColumn("most", true);
	totals.addRow({ "main thread, all allocations", perFrame(whole.threadAllocations, frames),
			std::to_string(fewest), std::to_string(most) });
	totals.addRow({ "  of these through operator new", perFrame(whole.threadNews, frames), "", "" });
	// What the process made beyond the calling thread belongs to the other threads. The extremes
	// stay blank because the loop above kept them for the calling thread alone.
	totals.addRow({ "other threads (driver workers)", perFrame(whole.processAllocations - whole.threadAllocations, frames), "", "" });
	totals.addNote("Counted by this program's replacements of malloc, calloc, realloc, the aligned");
	totals.addNote("allocations and operator new, for every library of the process.");
	totals.print(stdout);

	CTable split("Allocations per frame by frame step (main thread)");
	split.addColumn("step", false);
	split.addColumn("per frame", true);
	split.addColumn("through new", true);
	for (int step = 0; step < EFS_COUNT; ++step)
	{
		split.addRow({ frameStepName((EFrameStep)step), perFrame(steps.allocations((EFrameStep)step), frames),
				perFrame(steps.news((EFrameStep)step), frames) });
	}
	split.print(stdout);

	CTable where("Where one frame's allocations come from (call stacks of one traced frame)");
	where.addColumn("count", true);
	where.addColumn("step", false);
	where.addColumn("allocating function", false);
	where.addColumn("program code above it", false);
	// Both sums run over every site, ahead of the cut to MaxSitesShown rows. With 30 sites, the
	// last 10 get no row but still count in the note below the table.
	unsigned inProgram = 0;
	unsigned traced = 0;
	for (const SAllocationSite& site : sites)
	{
		traced += site.count;
		if (isProgramFunction(site.site))
			inProgram += site.count;
	}
	for (std::size_t i = 0; i < sites.size() && i < MaxSitesShown; ++i)
	{
		where.addRow({ std::to_string(sites[i].count), sites[i].step, sites[i].site,
				sites[i].programCaller.empty() ? "-" : sites[i].programCaller });
	}
	where.addNote(std::to_string(traced) + " allocations traced, " + std::to_string(inProgram)
			+ " of them made directly by the program's own code"
			+ (getDroppedAllocationRecords() ? ", " + std::to_string(getDroppedAllocationRecords()) + " beyond the trace's room" : std::string()) + ".");
	where.addNote("Allocating function: the innermost named function below the engine's and the standard");
	where.addNote("library's containers; functions the optimiser inlined show as their caller. Program");
	where.addNote("code \"-\": called straight from the frame step (drawAll of the main draw, the panel).");
	where.print(stdout);
}

} // end namespace bench
} // end namespace orbelix
