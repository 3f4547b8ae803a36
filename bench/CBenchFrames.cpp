// Frame times: the screenshot, the mode table against the limits, the cost
// split of a frame and the growth with the number of nodes.
#include "CBench.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "OrbelixEngine.h"
#include "PanelTexts.h"
#include "limits/CLimitProbes.h"
#include "limits/CMainViewLimit.h"
#include "limits/CMapSampleCounter.h"
#include "COrbelixShaderTest.h"
#include "CStepTimer.h"
#include "CTable.h"
#include "GeneratedScenes.h"
#include "ProcessMemory.h"
#include "Screenshot.h"

namespace orbelix
{
namespace bench
{

using namespace irr;
using shaders::EShadowMode;
using shaders::EShadowQuality;

namespace
{
// From the most maps down: lower modes keep the maps of higher ones, as
// they do when a user switches down, so Off is measured with its maps bound.
const EShadowMode ModesMeasured[] = {
	shaders::ESM_TRANSPARENT_COLOR, shaders::ESM_SOLID_TRANSPARENT, shaders::ESM_SOLID, shaders::ESM_OFF
};
const int ModeCount = sizeof(ModesMeasured) / sizeof(ModesMeasured[0]);
const unsigned GridCounts[] = { 1, 4, 16 };
//! The engine's frame-rate count needs more than a second of frames before
//! the panel shows a rate; the screenshot waits for it.
const double ScreenshotWarmupMilliseconds = 2000.0;
const u32 MarblesPerGrid = 16;
//! The quality whose figures the goals name, and the two around it that
//! show whether the frame grows linearly with the map pixels.
const EShadowQuality GoalQuality = shaders::ESQ_LOMID;
const EShadowQuality SmallerQuality = shaders::ESQ_LOW;
const EShadowQuality LargerQuality = shaders::ESQ_HIMID;

//! The maps each mode draws, per cascade; index: EShadowMap.
bool drawsMap(EShadowMode mode, int map)
{
	const int kind = map % 3; // solid, transparent, transparent colour
	return mode >= shaders::ESM_SOLID + kind;
}

const char* const MapNames[shaders::ESMAP_COUNT] = {
	"near solid", "near transparent", "near transparent colour", "far solid", "far transparent", "far transparent colour"
};

//! Everything measured at one quality.
struct SQualityRun
{
	EShadowQuality quality;
	//! The maps of this side could be made; false: every figure is n/a.
	bool made;
	u32 maps[ModeCount];
	CTimeSeries frames[ModeCount];
	CStepTimer steps[ModeCount];
	//! The main view's limit, drawn in the stepped frames right after their main draw.
	CTimeSeries mainViewLimits[ModeCount];
	CTimeSeries probes[ELP_COUNT];
	//! Per mode and map: the samples its casters wrote and the share of the
	//! map its casters' marked footprint covers, in one pass.
	double samples[ModeCount][shaders::ESMAP_COUNT];
	double footprintShares[ModeCount][shaders::ESMAP_COUNT];
};

const char* modeLabel(EShadowMode mode)
{
	static const char* const Labels[] = { "0 Off", "1 Solid", "2 Solid / Transparent", "3 Transparent Color" };
	return mode >= shaders::ESM_OFF && mode <= shaders::ESM_TRANSPARENT_COLOR ? Labels[mode] : "?";
}

double ratio(double value, double reference)
{
	return reference > 0.0 && value >= 0.0 ? value / reference : -1.0;
}

double framesPerSecond(double milliseconds)
{
	return milliseconds > 0.0 ? 1000.0 / milliseconds : -1.0;
}

std::string wallAndCpu(const SPassTime& time)
{
	return CTable::number(time.wallMs, 2) + " / " + CTable::number(time.cpuMs, 1);
}

SPassTime noTime()
{
	SPassTime none = { 0.0, 0.0 };
	return none;
}

SPassTime atLeastNothing(const SPassTime& time)
{
	SPassTime clamped = { std::max(time.wallMs, 0.0), std::max(time.cpuMs, 0.0) };
	return clamped;
}

//! The cheapest clear of that share of the map on this machine: the whole
//! target's clear, or a scissored one on the line through the two measured
//! shares, whichever costs less CPU time.
SPassTime clearLimit(const SQualityRun& run, double share)
{
	if (share <= 0.0)
		return noTime();
	const SPassTime whole = run.probes[ELP_CLEAR].median();
	const SPassTime low = run.probes[ELP_SCISSORED_LOW].median();
	const SPassTime high = run.probes[ELP_SCISSORED_HIGH].median();
	const double lowShare = CLimitProbes::getScissoredShare(ELP_SCISSORED_LOW);
	const double highShare = CLimitProbes::getScissoredShare(ELP_SCISSORED_HIGH);
	const SPassTime scissored = atLeastNothing(low + (high - low) * ((share - lowShare) / (highShare - lowShare)));
	return scissored.cpuMs < whole.cpuMs ? scissored : whole;
}

//! The packed fill of one pixel: the packed probe less its clear, over the target's pixels.
SPassTime packedFillPerPixel(const SQualityRun& run)
{
	const double side = shaders::COrbelixShaders::getShadowMapSize(run.quality);
	return atLeastNothing(run.probes[ELP_PACKED_FILL].median() - run.probes[ELP_CLEAR].median()) * (1.0 / (side * side));
}

//! A map pass's limit: a clear of what its casters mark, and a packed fill
//! of the samples they write.
SPassTime mapLimit(const SQualityRun& run, int modeIndex, int map)
{
	if (!drawsMap(ModesMeasured[modeIndex], map))
		return noTime();
	return clearLimit(run, run.footprintShares[modeIndex][map])
			+ packedFillPerPixel(run) * run.samples[modeIndex][map];
}

SPassTime shadowMapsLimit(const SQualityRun& run, int modeIndex)
{
	SPassTime sum = noTime();
	for (int map = 0; map < shaders::ESMAP_COUNT; ++map)
		sum = sum + mapLimit(run, modeIndex, map);
	return sum;
}

//! The frame's limit: its map passes' and its main view's. The light views
//! are not on screen in the panel as the benchmark leaves it: limit 0; the
//! other steps (events, begin scene, panel, swap, caption) have none.
SPassTime frameLimit(const SQualityRun& run, int modeIndex)
{
	return shadowMapsLimit(run, modeIndex) + run.mainViewLimits[modeIndex].median();
}

//! The frame as its limits are compared with it: the sum of its steps' medians.
SPassTime steppedFrame(const SQualityRun& run, int modeIndex)
{
	return run.steps[modeIndex].sumOfMedians(true);
}

int modeIndexOf(EShadowMode mode)
{
	for (int i = 0; i < ModeCount; ++i)
	{
		if (ModesMeasured[i] == mode)
			return i;
	}
	return 0;
}

//! Samples and footprints of each map in one untimed frame of this mode.
void countMapSamples(const std::function<void()>& runFrame, shaders::COrbelixShaders* shaders, SQualityRun& run,
		int modeIndex)
{
	CMapSampleCounter counter;
	shaders->setMapObserver(&counter);
	runFrame();
	shaders->setMapObserver(0);
	const double side = shaders::COrbelixShaders::getShadowMapSize(run.quality);
	for (int map = 0; map < shaders::ESMAP_COUNT; ++map)
	{
		const shaders::EShadowMap slot = static_cast<shaders::EShadowMap>(map);
		const bool drawn = drawsMap(ModesMeasured[modeIndex], map);
		const core::recti marked = shaders->getMarkedRegion(slot);
		run.samples[modeIndex][map] = drawn ? counter.getSamples(slot) : 0.0;
		run.footprintShares[modeIndex][map] = drawn && marked.getWidth() > 0 && marked.getHeight() > 0
				? static_cast<double>(marked.getWidth()) * marked.getHeight() / (side * side) : 0.0;
	}
}

//! Writes the back buffer once, just before the swap.
class CScreenshotObserver : public IFrameStepObserver
{
public:
	CScreenshotObserver(video::IVideoDriver* driver, const io::path& fileName) :
		m_pDriver(driver), m_sFileName(fileName), m_bWritten(false) {}
	virtual void beginStep(EFrameStep step)
	{
		if (step == EFS_END_SCENE)
			m_bWritten = writeBackBuffer(m_pDriver, m_sFileName);
	}
	virtual void endStep(EFrameStep) {}
	bool isWritten() const { return m_bWritten; }

private:
	video::IVideoDriver* m_pDriver; // the device's
	io::path m_sFileName;
	bool m_bWritten;
};
}

void CBench::writeScreenshot()
{
	progress("screenshot of the default scene in mode Transparent Color");
	selectShadowMode(shaders::ESM_TRANSPARENT_COLOR);
	const BenchClock::time_point start = BenchClock::now();
	while (millisecondsSince(start) < ScreenshotWarmupMilliseconds)
		runFrames(1);
	CScreenshotObserver observer(m_pDevice->getVideoDriver(), m_cOptions.screenshotPath.c_str());
	runSteppedFrame(observer);
	std::printf("\nScreenshot (back buffer before the swap, mode 3, %s maps): %s %s\n",
			qualityLabel(m_pApplication->getShaders()->getShadowQuality()).c_str(),
			m_cOptions.screenshotPath.c_str(), observer.isWritten() ? "written" : "NOT WRITTEN");
	std::fflush(stdout);
}

void CBench::measureModes()
{
	const bool peakResets = resetPeakMemory();
	CTable memory("Peak memory per quality (all four modes and the limit probes drawn; VmHWM reset before each quality)");
	memory.addColumn("quality", true);
	memory.addColumn("maps", true);
	memory.addColumn("peak MiB", true);
	memory.addColumn("resident MiB", true);
	if (!peakResets)
		memory.addNote("The kernel refused to reset VmHWM: every peak is the peak since start.");

	std::vector<EShadowQuality> qualities;
	for (EShadowQuality quality : m_cOptions.qualities)
	{
		if (std::find(qualities.begin(), qualities.end(), quality) == qualities.end())
			qualities.push_back(quality);
	}

	shaders::COrbelixShaders* shaders = m_pApplication->getShaders();
	CLimitProbes probes(m_pDevice->getVideoDriver(), BenchWindowSize);
	std::vector<SQualityRun> runs(qualities.size());
	for (std::size_t q = 0; q < qualities.size(); ++q)
	{
		SQualityRun& run = runs[q];
		run.quality = qualities[q];
		resetPeakMemory();
		selectShadowQuality(run.quality);
		selectShadowMode(shaders::ESM_TRANSPARENT_COLOR);
		// A side whose maps cannot be made keeps the side before it: none of
		// its figures would be its own.
		run.made = shaders->getShadowQuality() == run.quality && countShadowMaps() == shaders::ESMAP_COUNT;
		if (!run.made)
		{
			progress(qualityLabel(run.quality) + " maps could not be made: its figures are n/a");
			memory.addRow({ qualityLabel(run.quality), "0", "n/a", "n/a" });
			continue;
		}
		const bool probesMade = probes.setSide(shaders::COrbelixShaders::getShadowMapSize(run.quality));

		// Rounds alternate the modes and the probes, so a change of the
		// machine's load falls on all of them alike.
		for (unsigned round = 0; round < m_cOptions.rounds; ++round)
		{
			progress("frame time and limits, " + qualityLabel(run.quality) + " maps, round "
					+ std::to_string(round + 1) + " of " + std::to_string(m_cOptions.rounds));
			for (int m = 0; m < ModeCount; ++m)
			{
				selectShadowMode(ModesMeasured[m]);
				run.maps[m] = countShadowMaps();
				runFrames(m_cOptions.warmupFrames);
				if (round == 0)
					countMapSamples([this]() { runFrames(1); }, shaders, run, m);
				sampleFrames(framesPerRound(), run.frames[m]);
				CMainViewLimit observer(run.steps[m], m_pDevice->getSceneManager(), shaders, run.mainViewLimits[m]);
				for (unsigned i = 0; i < framesPerRound(); ++i)
					runSteppedFrame(observer);
			}
			for (unsigned i = 0; probesMade && i < framesPerRound(); ++i)
				probes.sample(run.probes);
		}
		const SProcessMemory usage = readProcessMemory();
		memory.addRow({ qualityLabel(run.quality), std::to_string(run.maps[0]),
				CTable::number(toMiB(usage.peakKiB), 1), CTable::number(toMiB(usage.residentKiB), 1) });
	}
	memory.addNote("Each quality holds its maps in RAM: llvmpipe keeps textures in system memory. The probes");
	memory.addNote("add one target of the map side. n/a: the maps of that side could not be made.");
	memory.print(stdout);

	CTable table("Frame time per shadow mode and quality against its limit (default scene, 1024x768, unpaced)");
	table.addColumn("quality", true);
	table.addColumn("mode", false);
	table.addColumn("maps held", true);
	table.addColumn("ms", true);
	table.addColumn("CPU ms", true);
	table.addColumn("fps", true);
	table.addColumn("x Off", true);
	table.addColumn("stepped ms / CPU", true);
	table.addColumn("limit ms / CPU", true);
	table.addColumn("CPU / limit", true);
	m_aModePlot.clear();
	for (const SQualityRun& run : runs)
	{
		if (!run.made)
		{
			for (int m = 0; m < ModeCount; ++m)
				table.addRow({ qualityLabel(run.quality), modeLabel(ModesMeasured[m]), "0", "n/a", "n/a", "n/a", "n/a",
						"n/a", "n/a", "n/a" });
			continue;
		}
		const SPassTime off = run.frames[modeIndexOf(shaders::ESM_OFF)].median();
		SModePlotColumn column;
		column.side = shaders::COrbelixShaders::getShadowMapSize(run.quality);
		for (int m = 0; m < ModeCount; ++m)
		{
			const SPassTime frame = run.frames[m].median();
			const SPassTime stepped = steppedFrame(run, m);
			const SPassTime limit = frameLimit(run, m);
			column.frameCpuMs[ModesMeasured[m]] = stepped.cpuMs;
			column.limitsCpuMs[ModesMeasured[m]] = limit.cpuMs;
			table.addRow({ qualityLabel(run.quality), modeLabel(ModesMeasured[m]), std::to_string(run.maps[m]),
					CTable::number(frame.wallMs, 2), CTable::number(frame.cpuMs, 1),
					CTable::number(framesPerSecond(frame.wallMs), 1), CTable::number(ratio(frame.wallMs, off.wallMs), 2),
					wallAndCpu(stepped), wallAndCpu(limit), CTable::number(ratio(stepped.cpuMs, limit.cpuMs), 2) });
			if (ModesMeasured[m] == shaders::ESM_OFF)
				continue;
			addGoal("frame_cpu_over_limits_cpu_mode" + std::to_string(ModesMeasured[m]) + "_" + qualityLabel(run.quality),
					ratio(stepped.cpuMs, limit.cpuMs));
		}
		m_aModePlot.push_back(column);
	}
	table.addNote("maps held: maps that exist (lower modes keep those of higher ones); mode n draws 2n of them.");
	table.addNote("ms, CPU ms: median of the application's whole frame (events, light views, shadow maps, main");
	table.addNote("    draw, panel, swap), running free; wall time and CPU time of all threads; x Off: against Off.");
	table.addNote("stepped: the same frame with each step timed alone (GPU finished before and after), the sum of");
	table.addNote("    the steps' medians. limit: what the frame must cost at the fill rates measured on this");
	table.addNote("    machine (the probes below): per map, a clear of what its casters mark and a packed fill of");
	table.addNote("    the samples they write; the main view, the user's scene programs once on each covered pixel;");
	table.addNote("    light views not on screen 0; events, begin scene, panel, swap and caption have no limit.");
	table.addNote(std::to_string(m_cOptions.rounds) + " rounds alternate the modes and the probes.");
	table.print(stdout);

	// Per pass against its limit, a table per quality with the three modes that draw maps.
	for (const SQualityRun& run : runs)
	{
		if (!run.made)
		{
			std::printf("\nPasses against their limits, %s maps: n/a (the maps could not be made)\n", qualityLabel(run.quality).c_str());
			continue;
		}
		CTable passes("Passes against their limits, " + qualityLabel(run.quality) + " maps, CPU ms (medians)");
		passes.addColumn("pass", false);
		for (int m = 0; m < ModeCount; ++m)
		{
			if (ModesMeasured[m] == shaders::ESM_OFF)
				continue;
			passes.addColumn("mode " + std::to_string(ModesMeasured[m]) + " / limit", true);
			passes.addColumn("x", true);
		}
		// Without a ratio, the row shows two figures of its own.
		auto addRow = [&](const std::string& name, const std::function<double(int)>& measured, const std::function<double(int)>& limit,
				bool compared = true) {
			std::vector<std::string> row(1, name);
			for (int m = 0; m < ModeCount; ++m)
			{
				if (ModesMeasured[m] == shaders::ESM_OFF)
					continue;
				const double value = measured(m);
				const double bound = limit(m);
				row.push_back(value < 0.0 ? "" : CTable::number(value, 1) + " / " + CTable::number(bound, 1));
				row.push_back(value < 0.0 || !compared ? "" : (bound > 0.0 ? CTable::number(value / bound, 2) : "-"));
			}
			passes.addRow(row);
		};
		auto step = [&](EFrameStep frameStep) {
			return [&run, frameStep](int m) { return run.steps[m].medianOf(frameStep).cpuMs; };
		};
		auto none = [](int) { return 0.0; };
		addRow("events (device run)", step(EFS_EVENTS), none);
		addRow("begin scene", step(EFS_BEGIN_SCENE), none);
		addRow("light views (none on screen)", step(EFS_LIGHT_VIEWS), none);
		for (int map = 0; map < shaders::ESMAP_COUNT; ++map)
		{
			addRow(std::string("  limit of the ") + MapNames[map] + " map: samples, footprint",
					[&run, map](int m) { return drawsMap(ModesMeasured[m], map) ? run.samples[m][map] / 1e6 : -1.0; },
					[&run, map](int m) { return 100.0 * run.footprintShares[m][map]; }, false);
			addRow(std::string("  ") + MapNames[map] + " map's limit: clear, fill",
					[&run, map](int m) { return drawsMap(ModesMeasured[m], map) ? clearLimit(run, run.footprintShares[m][map]).cpuMs : -1.0; },
					[&run, map](int m) { return (packedFillPerPixel(run) * run.samples[m][map]).cpuMs; }, false);
		}
		addRow("shadow maps", step(EFS_SHADOW_MAPS), [&run](int m) { return shadowMapsLimit(run, m).cpuMs; });
		addRow("main draw", step(EFS_MAIN_DRAW), [&run](int m) { return run.mainViewLimits[m].median().cpuMs; });
		addRow("GUI", step(EFS_GUI), none);
		addRow("end scene (swap)", step(EFS_END_SCENE), none);
		addRow("frame-rate caption", step(EFS_CAPTION), none);
		addRow("frame (stepped)", [&run](int m) { return steppedFrame(run, m).cpuMs; }, [&run](int m) { return frameLimit(run, m).cpuMs; });
		passes.addNote("Rows \"samples, footprint\": millions of samples the map's casters write / per cent of the map");
		passes.addNote("their marked footprint covers. Rows \"clear, fill\" (their sum is the map's limit): the cheaper");
		passes.addNote("of a whole and a scissored clear of that footprint / the packed fill per pixel times the samples;");
		passes.addNote("the shadow pass is timed as one step, against the sum of its maps' limits. Main draw's limit: the");
		passes.addNote("user's scene programs (data/shaders, the main draw's defines) once on each covered pixel, drawn");
		passes.addNote("on the frame after its main draw with the depth test on equal. \"-\": no limit (0).");
		passes.print(stdout);
	}

	CTable probeTable("Limit probes, ms wall / CPU (medians; each in a pass of its own, apart from the draw path)");
	probeTable.addColumn("probe", false);
	for (const SQualityRun& run : runs)
		probeTable.addColumn(qualityLabel(run.quality), true);
	for (int probe = 0; probe < ELP_COUNT; ++probe)
	{
		std::vector<std::string> row(1, CLimitProbes::getName((ELimitProbe)probe));
		for (const SQualityRun& run : runs)
			row.push_back(run.made && run.probes[probe].size() ? wallAndCpu(run.probes[probe].median()) : "n/a");
		probeTable.addRow(row);
	}
	{
		// Where the line through the two scissored clears meets the whole clear.
		std::vector<std::string> row(1, "scissored clear as dear as a whole one, share of the target (CPU)");
		for (const SQualityRun& run : runs)
		{
			const double low = run.probes[ELP_SCISSORED_LOW].median().cpuMs;
			const double high = run.probes[ELP_SCISSORED_HIGH].median().cpuMs;
			const double lowShare = CLimitProbes::getScissoredShare(ELP_SCISSORED_LOW);
			const double perShare = (high - low) / (CLimitProbes::getScissoredShare(ELP_SCISSORED_HIGH) - lowShare);
			const double share = perShare > 0.0 ? lowShare + (run.probes[ELP_CLEAR].median().cpuMs - low) / perShare : -1.0;
			row.push_back(run.made && share >= 0.0 ? CTable::number(100.0 * share, 0) + " %" : "n/a");
		}
		probeTable.addRow(row);
	}
	{
		std::vector<std::string> row(1, "packed fill per million pixels (CPU ms)");
		for (const SQualityRun& run : runs)
			row.push_back(run.made ? CTable::number(packedFillPerPixel(run).cpuMs * 1e6, 2) : "n/a");
		probeTable.addRow(row);
	}
	probeTable.addNote("The clears and fills in a target of the map side, the screen passes in one of the window's");
	probeTable.addNote("size (the same in every column). Fills include their clear.");
	if (!probes.hasScreenPasses())
		probeTable.addNote("THE SCREEN PASSES' PROGRAMS DID NOT BUILD: their rows are empty.");
	probeTable.print(stdout);

	// The goals beyond frame / limits: the probes, what must not get slower,
	// and linearity in map pixels.
	const SQualityRun* byQuality[shaders::ESQ_POOR + 1] = {};
	for (const SQualityRun& run : runs)
		byQuality[run.quality] = run.made ? &run : 0;
	const int mode3 = modeIndexOf(shaders::ESM_TRANSPARENT_COLOR);
	if (const SQualityRun* run = byQuality[GoalQuality])
	{
		const std::string side = qualityLabel(GoalQuality);
		addGoal("limit_probe_clear_cd_" + side + "_cpu_ms", run->probes[ELP_CLEAR].median().cpuMs);
		addGoal("limit_probe_packed_fill_" + side + "_cpu_ms", run->probes[ELP_PACKED_FILL].median().cpuMs);
		const SPassTime off = run->frames[modeIndexOf(shaders::ESM_OFF)].median();
		addGoal("off_frame_ms_" + side, off.wallMs);
		addGoal("off_frame_cpu_ms_" + side, off.cpuMs);
		// The panel as it starts shows a map, no light view.
		addGoal("light_views_cpu_ms_hidden_" + side, run->steps[mode3].medianOf(EFS_LIGHT_VIEWS).cpuMs);
		addGoal("gui_ms_" + side, run->steps[mode3].medianOf(EFS_GUI).wallMs);
	}
	if (byQuality[SmallerQuality] && byQuality[GoalQuality] && byQuality[LargerQuality])
	{
		// The shadows' cost per added map pixel from the middle to the larger
		// quality over that from the smaller to the middle: 1 when linear.
		auto cost = [mode3](const SQualityRun* run) {
			return run->frames[mode3].median() - run->frames[modeIndexOf(shaders::ESM_OFF)].median();
		};
		auto pixels = [](EShadowQuality quality) {
			const double side = shaders::COrbelixShaders::getShadowMapSize(quality);
			return side * side;
		};
		const SPassTime lower = (cost(byQuality[GoalQuality]) - cost(byQuality[SmallerQuality]))
				* (1.0 / (pixels(GoalQuality) - pixels(SmallerQuality)));
		const SPassTime upper = (cost(byQuality[LargerQuality]) - cost(byQuality[GoalQuality]))
				* (1.0 / (pixels(LargerQuality) - pixels(GoalQuality)));
		const std::string name = qualityLabel(LargerQuality) + "_over_" + qualityLabel(GoalQuality) + "_mode3";
		addGoal("map_pixel_growth_" + name, lower.wallMs > 0.0 ? upper.wallMs / lower.wallMs : -1.0);
		addGoal("map_pixel_cpu_growth_" + name, lower.cpuMs > 0.0 ? upper.cpuMs / lower.cpuMs : -1.0);
	}

	selectShadowQuality(shaders::ESQ_LOMID);
	selectShadowMode(shaders::ESM_TRANSPARENT_COLOR);
}

void CBench::measureSplit()
{
	progress("cost split of a frame, mode Transparent Color, " + qualityLabel(m_pApplication->getShaders()->getShadowQuality()) + " maps");
	selectShadowMode(shaders::ESM_TRANSPARENT_COLOR);
	const SPassTime freeRunning = measureFrameTime();

	CStepTimer timer;
	for (unsigned i = 0; i < m_cOptions.frames; ++i)
		runSteppedFrame(timer);
	const SPassTime total = timer.sumOfMedians(true);

	CTable table("Cost split of one frame (default scene, mode 3, " + qualityLabel(m_pApplication->getShaders()->getShadowQuality()) + " maps)");
	table.addColumn("step", false);
	table.addColumn("ms", true);
	table.addColumn("CPU ms", true);
	table.addColumn("share", true);
	for (int step = 0; step < EFS_COUNT; ++step)
	{
		const SPassTime time = timer.medianOf((EFrameStep)step);
		table.addRow({ frameStepName((EFrameStep)step), CTable::number(time.wallMs, 2), CTable::number(time.cpuMs, 1),
				CTable::number(total.wallMs > 0.0 ? 100.0 * time.wallMs / total.wallMs : -1.0, 1) + " %" });
	}
	table.addRow({ "sum of the steps", CTable::number(total.wallMs, 2), CTable::number(total.cpuMs, 1), "" });

	// Both light views on screen: the far one in the viewer, the near one in the preview.
	CStepTimer shown;
	const bool bothShown = selectInPanel("shadowmap", FarLightViewItem) && clickInPanel("view_rtt")
			&& selectInPanel("shadowmap", NearLightViewItem);
	for (unsigned i = 0; bothShown && i < m_cOptions.frames; ++i)
		runSteppedFrame(shown);
	if (bothShown)
	{
		clickInPanel("view_rtt");
		selectInPanel("shadowmap", 0);
		const SPassTime views = shown.medianOf(EFS_LIGHT_VIEWS);
		table.addRow({ "light-perspective views, both on screen", CTable::number(views.wallMs, 2), CTable::number(views.cpuMs, 1), "" });
	}
	table.addRow({ "whole frame, not split", CTable::number(freeRunning.wallMs, 2), CTable::number(freeRunning.cpuMs, 1), "" });
	table.addNote("Each step is timed on its own: glFinish ends it before the clocks are read, so the GPU");
	table.addNote("work of a step is counted in that step. CPU: all threads of the process, the");
	table.addNote("rasteriser's included. Medians over the frames of the case.");
	table.print(stdout);
}

void CBench::measureNodeCounts()
{
	CGeneratedScenes scenes;
	if (!scenes.create())
	{
		std::printf("\nNode count: cannot write the generated scenes below /tmp.\n");
		return;
	}
	scene::ICameraSceneNode* camera = m_pApplication->getCamera();
	const core::vector3df forward = camera ? camera->getTarget() - camera->getAbsolutePosition() : core::vector3df(0, 0, 1);

	CTable table("Frame time against registered nodes (generated scene: a ground and N starting grids)");
	table.addColumn("grids", true);
	table.addColumn("registered nodes", true);
	table.addColumn("Off ms / CPU", true);
	table.addColumn("mode 3 ms / CPU", true);
	table.addColumn("shadow cost ms", true);
	table.addColumn("us per added node", true);

	u32 previousNodes = 0;
	double previousCost = 0.0;
	std::vector<double> perNode;
	for (unsigned grids : GridCounts)
	{
		const std::string scene = scenes.writeGridScene(grids, forward);
		if (scene.empty())
			continue;
		progress("frame time with " + std::to_string(grids) + " starting grids");
		reloadScene(scene);
		const u32 nodes = countRegisteredNodes();
		// Alternating rounds of Off and mode 3.
		CTimeSeries off;
		CTimeSeries shadowed;
		for (unsigned round = 0; round < m_cOptions.rounds; ++round)
		{
			selectShadowMode(shaders::ESM_OFF);
			runFrames(m_cOptions.warmupFrames);
			sampleFrames(framesPerRound(), off);
			selectShadowMode(shaders::ESM_TRANSPARENT_COLOR);
			runFrames(m_cOptions.warmupFrames);
			sampleFrames(framesPerRound(), shadowed);
		}
		const double cost = shadowed.median().wallMs - off.median().wallMs;
		const bool growth = previousNodes && nodes > previousNodes;
		if (growth)
			perNode.push_back(1000.0 * (cost - previousCost) / (nodes - previousNodes));
		table.addRow({ std::to_string(grids), std::to_string(nodes), wallAndCpu(off.median()),
				wallAndCpu(shadowed.median()), cost >= 0.0 ? CTable::number(cost, 2) : "<0",
				growth ? CTable::number(perNode.back(), 1) : "" });
		previousNodes = nodes;
		previousCost = cost;
	}
	table.addNote("Registered nodes: the ground and " + std::to_string(MarblesPerGrid) + " marbles per grid. Maps at "
			+ qualityLabel(m_pApplication->getShaders()->getShadowQuality()) + ". Shadow cost: mode 3 minus Off;");
	table.addNote("us per added node: growth of the shadow cost from the row above, per node added. Every");
	table.addNote("registered node is drawn into every map, in view or not; more marbles also cover more pixels.");
	table.print(stdout);
	// Linear in nodes when the cost per added node stays the same from row to row.
	if (perNode.size() == 2)
	{
		addGoal("shadow_cost_us_per_node_1_to_4_grids", perNode[0]);
		addGoal("shadow_cost_us_per_node_4_to_16_grids", perNode[1]);
	}

	reloadScene(COrbelixShaderTest::DefaultScene);
}

} // end namespace bench
} // end namespace orbelix
