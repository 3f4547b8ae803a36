// Memory over quality changes: resident memory and live heap after High
// then Poor, and over repeated quality cycles, whose end should equal their start.
#include "CBench.h"

#include <algorithm>
#include <cstdio>
#include <malloc.h>

#include "AllocationCounter.h"
#include "COrbelixShaderTest.h"
#include "CTable.h"
#include "ProcessMemory.h"

namespace orbelix
{
namespace bench
{

using namespace irr;
using shaders::EShadowQuality;

namespace
{
//! Frames drawn after a change before memory is read.
const unsigned MemorySettleFrames = 5;
//! At most High: 16384 maps take about 10 GiB.
const EShadowQuality LargeQuality = shaders::ESQ_HIGH;
// The last entry of CycleQualities is this same quality. The cycle growth goals compare readings
// taken at both, so change the two together or they will compare different map sizes.
const EShadowQuality SmallQuality = shaders::ESQ_POOR;
//! One cycle, as a user steps through the qualities.
const EShadowQuality CycleQualities[] = { shaders::ESQ_LOMID, shaders::ESQ_HIMID, shaders::ESQ_POOR };
//! A8R8G8B8.
const double MapBytesPerTexel = 4.0;

//! Resident memory as it is, after the allocator has returned its free heap,
//! and the live heap.
struct SMemoryReading
{
	// Taken before trimming, so it still counts free heap that the allocator keeps. The peak
	// figure for High in the table comes from this one.
	SProcessMemory asIs;
	SProcessMemory trimmed;
	std::int64_t liveBytes;
};

// The order matters: the first reading has to come before malloc_trim, which may hand pages back
// and lower resident memory. Each call therefore also changes the state the next reading starts
// from.
SMemoryReading readMemory()
{
	SMemoryReading reading;
	reading.asIs = readProcessMemory();
	malloc_trim(0);
	reading.trimmed = readProcessMemory();
	reading.liveBytes = liveHeapBytes();
	return reading;
}

// Uses the trimmed reading, so freed blocks that the allocator could give back do not look like
// growth in the goals.
double residentMiB(const SMemoryReading& reading)
{
	return toMiB(reading.trimmed.residentKiB);
}

// The floating-point divisor keeps fractions: 1572864 bytes give 1.5.
double liveMiB(const SMemoryReading& reading)
{
	return reading.liveBytes / 1048576.0;
}

// The plus flag prints the sign for growth too: 3.0 becomes "+3.0" and -0.5 becomes "-0.5".
std::string signedMiB(double value)
{
	char text[32];
	std::snprintf(text, sizeof(text), "%+.1f", value);
	return text;
}
}

// Takes five readings in a fixed order: start at ESQ_LOMID, large, small, after the first cycle,
// after all cycles. Later readings are only meaningful as differences from start or small, so a
// step inserted between them shifts the goals.
void CBench::measureMemory()
{
	progress("memory after " + qualityLabel(LargeQuality) + " then " + qualityLabel(SmallQuality)
			+ ", and over " + std::to_string(m_cOptions.cycles) + " quality cycles");
	selectShadowMode(shaders::ESM_TRANSPARENT_COLOR);
	selectShadowQuality(shaders::ESQ_LOMID);
	runFrames(m_cOptions.warmupFrames + MemorySettleFrames);
	const SMemoryReading start = readMemory();

	// Reset after the start reading and before the switch, so that the peak read into large covers
	// the change to High and its first frames.
	resetPeakMemory();
	selectShadowQuality(LargeQuality);
	// Two frames: the first draws into the new maps, which gives them their memory.
	runFrames(2);
	const SMemoryReading large = readMemory();
	// Counted while High is still selected, since the next step switches away from it.
	const u32 largeMaps = countShadowMaps();

	// Runs as many frames as before the start reading, so the two differ by the quality changes
	// and not by how long the program has run.
	selectShadowQuality(SmallQuality);
	runFrames(m_cOptions.warmupFrames + MemorySettleFrames);
	const SMemoryReading small = readMemory();

	const BenchClock::time_point cyclesStart = BenchClock::now();
	// With zero cycles the loop never overwrites this, and the row for the first cycle then
	// repeats small's figures.
	SMemoryReading afterFirst = small;
	for (unsigned cycle = 0; cycle < m_cOptions.cycles; ++cycle)
	{
		for (EShadowQuality quality : CycleQualities)
		{
			// Drawing a frame after each selection makes the maps take their memory; selecting
			// alone might not. Every cycle ends at Poor, the quality at which small was read.
			selectShadowQuality(quality);
			runFrames(1);
		}
		// The reading after one cycle separates a one-time rise, such as a cache filling, from
		// growth that goes on with each further cycle.
		if (cycle == 0)
		{
			runFrames(MemorySettleFrames);
			afterFirst = readMemory();
		}
	}
	runFrames(MemorySettleFrames);
	// The span includes the settle frames and the reading after the first cycle, as well as the
	// settle frames at the end.
	const double cycleSeconds = millisecondsSince(cyclesStart) / 1000.0;
	const SMemoryReading afterAll = readMemory();

	std::string cycleLabel;
	for (EShadowQuality quality : CycleQualities)
		cycleLabel += (cycleLabel.empty() ? "" : " -> ") + qualityLabel(quality);
	CTable table("Memory over quality changes (mode 3; " + qualityLabel(LargeQuality) + " then " + qualityLabel(SmallQuality)
			+ ", then " + std::to_string(m_cOptions.cycles) + " cycles " + cycleLabel + ", one frame each)");
	table.addColumn("when", false);
	table.addColumn("resident MiB", true);
	table.addColumn("trimmed MiB", true);
	table.addColumn("vs start", true);
	table.addColumn("live heap MiB", true);
	table.addColumn("vs start", true);
	auto addReading = [&](const std::string& when, const SMemoryReading& reading) {
		// The start row is recognised by address, not by value, so the lambda must be given the
		// variable start itself. A copy would print "+0.0" where the cells should stay blank.
		const bool first = &reading == &start;
		table.addRow({ when, CTable::number(toMiB(reading.asIs.residentKiB), 1), CTable::number(residentMiB(reading), 1),
				first ? "" : signedMiB(residentMiB(reading) - residentMiB(start)),
				CTable::number(liveMiB(reading), 1), first ? "" : signedMiB(liveMiB(reading) - liveMiB(start)) });
	};
	addReading("start, at " + qualityLabel(shaders::ESQ_LOMID), start);
	addReading("after " + qualityLabel(LargeQuality) + " (" + std::to_string(largeMaps) + " maps drawn)", large);
	addReading("then " + qualityLabel(SmallQuality) + " (the cycles' start)", small);
	addReading("after the first cycle, at " + qualityLabel(SmallQuality), afterFirst);
	addReading("after all " + std::to_string(m_cOptions.cycles) + ", at " + qualityLabel(SmallQuality), afterAll);
	table.addNote("Peak at " + qualityLabel(LargeQuality) + " (VmHWM): " + CTable::number(toMiB(large.asIs.peakKiB), 1)
			+ " MiB. The cycles took " + CTable::number(cycleSeconds, 1) + " s.");
	// Held as a double so the product below is computed in floating point and cannot overflow an
	// integer. Six maps with a side of 1024 give 6 * 1024 * 1024 * 4 / 1048576 = 24 MiB.
	const double side = shaders::COrbelixShaders::getShadowMapSize(shaders::ESQ_LOMID);
	const double mapsMiB = shaders::ESMAP_COUNT * side * side * MapBytesPerTexel / 1048576.0;
	table.addNote("The six maps at " + qualityLabel(shaders::ESQ_LOMID) + " hold " + CTable::number(mapsMiB, 0)
			+ " MiB of colour (and a depth buffer of their size): released, they take the readings below start.");
	table.addNote("Trimmed: after malloc_trim returned the allocator's free heap to the system. Live heap:");
	table.addNote("blocks allocated and not freed, counted by this program's allocator hook. Maps that are");
	table.addNote("still held (by the panel's previews or the viewer) show as memory that does not fall back.");
	table.print(stdout);

	addGoal("rss_after_high_then_poor_over_start_mib", residentMiB(small) - residentMiB(start));
	addGoal("live_heap_after_high_then_poor_over_start_mib", liveMiB(small) - liveMiB(start));
	// Measured against small, not start: both ends are at Poor, so the difference shows what the
	// cycles left behind. With 300 MiB before and 302 after, the goal is 2.
	addGoal("quality_cycle_rss_growth_mib", residentMiB(afterAll) - residentMiB(small));
	addGoal("quality_cycle_live_heap_growth_mib", liveMiB(afterAll) - liveMiB(small));

	// Runs only if the options list Top, and after the table is printed, so its large maps cannot
	// affect the readings above.
	if (std::find(m_cOptions.qualities.begin(), m_cOptions.qualities.end(), shaders::ESQ_TOP) != m_cOptions.qualities.end())
		measureLargestSwitch();

	// The switch measurement can leave another quality selected, so ESQ_LOMID is restored on both
	// paths, with a frame drawn at it.
	selectShadowQuality(shaders::ESQ_LOMID);
	runFrames(1);
}

// The old maps go before the new ones are made: the peak of the change stays
// near what the new side holds once it is drawn.
void CBench::measureLargestSwitch()
{
	const EShadowQuality from = shaders::ESQ_HIGH;
	const EShadowQuality to = shaders::ESQ_TOP;
	progress("memory over a switch " + qualityLabel(from) + " -> " + qualityLabel(to));
	selectShadowMode(shaders::ESM_TRANSPARENT_COLOR);
	selectShadowQuality(from);
	runFrames(m_cOptions.warmupFrames + MemorySettleFrames);
	const SProcessMemory before = readProcessMemory();

	// High has been drawn by now and its maps are held, so the peak covers the handover from them
	// to the new ones.
	resetPeakMemory();
	selectShadowQuality(to);
	// A switch that fails keeps another quality, which is how it is noticed here. In that case the
	// table shows "n/a" and no goal is added.
	const bool made = m_pApplication->getShaders()->getShadowQuality() == to;
	runFrames(MemorySettleFrames);
	const SProcessMemory after = readProcessMemory();

	CTable table("Memory over a switch " + qualityLabel(from) + " -> " + qualityLabel(to) + " (mode 3, VmHWM reset before it)");
	table.addColumn("when", false);
	table.addColumn("resident MiB", true);
	table.addColumn("peak MiB", true);
	table.addRow({ "at " + qualityLabel(from) + ", drawn", CTable::number(toMiB(before.residentKiB), 1), "" });
	if (made)
	{
		table.addRow({ "at " + qualityLabel(to) + ", " + std::to_string(MemorySettleFrames) + " frames drawn",
				CTable::number(toMiB(after.residentKiB), 1), CTable::number(toMiB(after.peakKiB), 1) });
		// The cast comes before the division, so 1200 over 1000 KiB gives 1.200 and not 1. A
		// resident size of zero gives -1 instead of a division by zero.
		table.addNote("Peak over steady at " + qualityLabel(to) + ": "
				+ CTable::number(after.residentKiB > 0 ? (double)after.peakKiB / after.residentKiB : -1.0, 3) + ".");
		addGoal("rss_peak_over_steady_" + qualityLabel(to), after.residentKiB > 0 ? (double)after.peakKiB / after.residentKiB : -1.0);
	}
	else
	{
		table.addRow({ "at " + qualityLabel(to), "n/a", "n/a" });
		table.addNote("The " + qualityLabel(to) + " maps could not be made: the side before was kept, no figure is its own.");
	}
	table.print(stdout);
}

} // end namespace bench
} // end namespace orbelix
