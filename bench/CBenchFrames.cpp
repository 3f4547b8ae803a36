// Frame times: the screenshot, the mode table against the floors, the cost
// split of a frame and the growth with the number of nodes.
#include "CBench.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "CFloorPasses.h"
#include "OrbelixEngine.h"
#include "floor_view/CFloorView.h"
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

//! The floor passes measured at each map side. The packed fills are the
//! maps' floors, each clearing what its map's casters cover; the
//! depth-only fills are what no map of the program can be (it packs depth
//! into colour), kept for comparison.
enum EFloorPass
{
	EFP_CLEAR_COLOUR = 0,
	EFP_CLEAR_DEPTH,
	EFP_DEPTH_OPAQUE_NEAR,
	EFP_DEPTH_OPAQUE_FAR,
	EFP_DEPTH_ALPHA_NEAR,
	EFP_DEPTH_ALPHA_FAR,
	EFP_PACKED_SOLID_NEAR,
	EFP_PACKED_SOLID_FAR,
	EFP_PACKED_TRANS_NEAR,
	EFP_PACKED_TRANS_FAR,
	EFP_PACKED_COLOUR_NEAR,
	EFP_PACKED_COLOUR_FAR,
	EFP_SCISSORED_LOW,
	EFP_SCISSORED_HIGH,
	EFP_COUNT
};

//! Shares of the map the two scissored clears cover: the line through them
//! meets the whole clear's cost at the break-even share.
const double ScissoredShares[2] = { 0.25, 0.5 };

const char* const FloorPassNames[EFP_COUNT] = {
	"clear, colour and depth", "clear, depth only",
	"depth-only fill, opaque casters, near", "depth-only fill, opaque casters, far",
	"depth-only fill, cut-out casters, near", "depth-only fill, cut-out casters, far",
	"packed fill, solid map's region, opaque casters, near", "packed fill, solid map's region, opaque casters, far",
	"packed fill, transparent map's region, cut-out casters, near",
	"packed fill, transparent map's region, cut-out casters, far",
	"packed fill, colour map's region, cut-out casters, near", "packed fill, colour map's region, cut-out casters, far",
	"scissored clear, colour and depth, 25 % of the map", "scissored clear, colour and depth, 50 % of the map"
};

//! Everything measured at one quality.
struct SQualityRun
{
	EShadowQuality quality;
	u32 maps[ModeCount];
	CTimeSeries frames[ModeCount];
	CStepTimer steps[ModeCount];
	//! The main view's floor, drawn in the stepped frames right after their main draw.
	CTimeSeries mainViewFloors[ModeCount];
	CTimeSeries floors[EFP_COUNT];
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

//! The two cascades' floors of one map: near and far.
SPassTime cascadePair(const SQualityRun& run, EFloorPass near)
{
	return run.floors[near].median() + run.floors[near + 1].median();
}

//! The sum of the floors of a mode's frame, each step timed alone as the
//! frame's own steps are: the steps other than the shadow maps and the main
//! draw as measured; the main view's floor (mode Off: its main draw, which
//! looks nothing up); and per cascade a fill for each map the mode draws,
//! packed, or with depthOnly depth-only for the depth maps.
SPassTime sumOfFloors(const SQualityRun& run, int modeIndex, bool depthOnly)
{
	const EShadowMode mode = ModesMeasured[modeIndex];
	const CStepTimer& steps = run.steps[modeIndex];
	SPassTime sum = steps.sumOfMedians(false) - steps.medianOf(EFS_MAIN_DRAW);
	sum = sum + (mode == shaders::ESM_OFF ? steps.medianOf(EFS_MAIN_DRAW) : run.mainViewFloors[modeIndex].median());
	if (mode >= shaders::ESM_SOLID)
		sum = sum + cascadePair(run, depthOnly ? EFP_DEPTH_OPAQUE_NEAR : EFP_PACKED_SOLID_NEAR);
	if (mode >= shaders::ESM_SOLID_TRANSPARENT)
		sum = sum + cascadePair(run, depthOnly ? EFP_DEPTH_ALPHA_NEAR : EFP_PACKED_TRANS_NEAR);
	if (mode >= shaders::ESM_TRANSPARENT_COLOR)
		sum = sum + cascadePair(run, EFP_PACKED_COLOUR_NEAR);
	return sum;
}

//! The frame as its floors are timed: the sum of its steps' medians.
SPassTime steppedFrame(const SQualityRun& run, int modeIndex)
{
	return run.steps[modeIndex].sumOfMedians(true);
}

//! The share of the map at which a scissored colour and depth clear costs
//! the CPU time of a whole one, on the line through the two measured
//! shares; -1 where the line does not rise.
double scissoredBreakEven(const SQualityRun& run)
{
	const double low = run.floors[EFP_SCISSORED_LOW].median().cpuMs;
	const double high = run.floors[EFP_SCISSORED_HIGH].median().cpuMs;
	const double whole = run.floors[EFP_CLEAR_COLOUR].median().cpuMs;
	const double perShare = (high - low) / (ScissoredShares[1] - ScissoredShares[0]);
	if (perShare <= 0.0)
		return -1.0;
	return ScissoredShares[0] + (whole - low) / perShare;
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

//! Each floor pass once, each timed on its own.
void sampleFloorPasses(CFloorPasses& floors, s32 side, const shaders::COrbelixShaders* shaders, CTimeSeries* samples)
{
	scene::ICameraSceneNode* nearCamera = shaders->getLightCameraNear();
	scene::ICameraSceneNode* farCamera = shaders->getLightCameraFar();
	CStopwatch watch;
	auto timed = [&](EFloorPass pass, const std::function<void()>& draw) {
		finishGpu();
		watch.restart();
		draw();
		samples[pass].add(watch.elapsed());
	};
	timed(EFP_CLEAR_COLOUR, [&]() { floors.clear(true); });
	timed(EFP_CLEAR_DEPTH, [&]() { floors.clear(false); });
	timed(EFP_DEPTH_OPAQUE_NEAR, [&]() { floors.fillDepthOnly(nearCamera, ECK_OPAQUE); });
	timed(EFP_DEPTH_OPAQUE_FAR, [&]() { floors.fillDepthOnly(farCamera, ECK_OPAQUE); });
	timed(EFP_DEPTH_ALPHA_NEAR, [&]() { floors.fillDepthOnly(nearCamera, ECK_ALPHA_CHANNEL); });
	timed(EFP_DEPTH_ALPHA_FAR, [&]() { floors.fillDepthOnly(farCamera, ECK_ALPHA_CHANNEL); });
	// Each map's floor clears what its casters covered in the last pass.
	struct SPacked { EFloorPass pass; shaders::EShadowMap map; ECasterKind kind; };
	const SPacked packed[] = {
		{ EFP_PACKED_SOLID_NEAR, shaders::ESMAP_NEAR_SOLID, ECK_OPAQUE },
		{ EFP_PACKED_SOLID_FAR, shaders::ESMAP_FAR_SOLID, ECK_OPAQUE },
		{ EFP_PACKED_TRANS_NEAR, shaders::ESMAP_NEAR_TRANSPARENT, ECK_ALPHA_CHANNEL },
		{ EFP_PACKED_TRANS_FAR, shaders::ESMAP_FAR_TRANSPARENT, ECK_ALPHA_CHANNEL },
		{ EFP_PACKED_COLOUR_NEAR, shaders::ESMAP_NEAR_TCOLOR, ECK_ALPHA_CHANNEL },
		{ EFP_PACKED_COLOUR_FAR, shaders::ESMAP_FAR_TCOLOR, ECK_ALPHA_CHANNEL },
	};
	for (const SPacked& fill : packed)
	{
		scene::ICameraSceneNode* camera = fill.map < shaders::ESMAP_FAR_SOLID ? nearCamera : farCamera;
		const core::recti region = shaders->getMarkedRegion(fill.map);
		timed(fill.pass, [&]() { floors.fillPackedColour(camera, fill.kind, region); });
	}
	for (int i = 0; i < 2; ++i)
	{
		const s32 rows = static_cast<s32>(side * ScissoredShares[i]);
		timed(static_cast<EFloorPass>(EFP_SCISSORED_LOW + i), [&]() { floors.clearRegion(core::recti(0, 0, side, rows)); });
	}
	floors.endPasses();
}

//! Times a frame's steps and, right after its main draw, on the same frame,
//! the main view's floor: the frame buffer cleared (untimed), then the
//! floor's draw, finished before and after as each step is.
class CFloorFrameObserver : public IFrameStepObserver
{
public:
	CFloorFrameObserver(CStepTimer& steps, CFloorView* view, scene::ISceneManager* smgr, EShadowMode mode,
			CTimeSeries& floorSamples) :
		m_rSteps(steps), m_pView(view), m_pSmgr(smgr), m_eMode(mode), m_rFloorSamples(floorSamples), m_bWarm(false) {}
	virtual void beginStep(EFrameStep step) { m_rSteps.beginStep(step); }
	virtual void endStep(EFrameStep step)
	{
		m_rSteps.endStep(step);
		if (step != EFS_MAIN_DRAW || !m_pView || m_eMode == shaders::ESM_OFF)
			return;
		clearFrameBuffer();
		// Once untimed, as the frames warm up before they are timed: the
		// driver compiles a program's code when it first draws with it.
		if (!m_bWarm)
		{
			m_pView->drawScene(m_pSmgr, m_eMode);
			clearFrameBuffer();
			m_bWarm = true;
		}
		finishGpu();
		CStopwatch watch;
		m_pView->drawScene(m_pSmgr, m_eMode);
		m_rFloorSamples.add(watch.elapsed());
	}

private:
	void clearFrameBuffer()
	{
		engine::setRenderTarget(m_pSmgr->getVideoDriver(), 0, engine::ECBF_COLOR | engine::ECBF_DEPTH,
				video::SColor(255, 0, 0, 0), 1.0f, 0);
	}

	CStepTimer& m_rSteps;
	CFloorView* m_pView;            // the caller's; null: no floor drawn
	scene::ISceneManager* m_pSmgr;  // the device's
	EShadowMode m_eMode;
	CTimeSeries& m_rFloorSamples;
	bool m_bWarm;
};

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
	CTable memory("Peak memory per quality (all four modes and the floors drawn; VmHWM reset before each quality)");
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
	// The engine's material renderers hold references of their own.
	CFloorView* floorView = new CFloorView(m_pDevice->getVideoDriver(), shaders);
	const bool floorViewMade = floorView->createPrograms(m_pDevice->getFileSystem());
	std::vector<SQualityRun> runs(qualities.size());
	u32 casters[2] = { 0, 0 };
	for (std::size_t q = 0; q < qualities.size(); ++q)
	{
		SQualityRun& run = runs[q];
		run.quality = qualities[q];
		resetPeakMemory();
		selectShadowQuality(run.quality);
		CFloorPasses floors(m_pDevice->getVideoDriver(), shaders);
		const bool floorsMade = floors.setSide(shaders::COrbelixShaders::getShadowMapSize(run.quality));
		casters[ECK_OPAQUE] = floors.countCasters(ECK_OPAQUE);
		casters[ECK_ALPHA_CHANNEL] = floors.countCasters(ECK_ALPHA_CHANNEL);

		// Rounds alternate the modes and the floors, so a change of the
		// machine's load falls on all of them alike.
		for (unsigned round = 0; round < m_cOptions.rounds; ++round)
		{
			progress("frame time and floors, " + qualityLabel(run.quality) + " maps, round "
					+ std::to_string(round + 1) + " of " + std::to_string(m_cOptions.rounds));
			for (int m = 0; m < ModeCount; ++m)
			{
				selectShadowMode(ModesMeasured[m]);
				run.maps[m] = countShadowMaps();
				runFrames(m_cOptions.warmupFrames);
				sampleFrames(framesPerRound(), run.frames[m]);
				CFloorFrameObserver observer(run.steps[m], floorViewMade ? floorView : 0, m_pDevice->getSceneManager(),
						ModesMeasured[m], run.mainViewFloors[m]);
				for (unsigned i = 0; i < framesPerRound(); ++i)
					runSteppedFrame(observer);
			}
			// The light cameras stand as the last shadow pass fitted them.
			for (unsigned i = 0; floorsMade && i < framesPerRound(); ++i)
				sampleFloorPasses(floors, static_cast<s32>(shaders::COrbelixShaders::getShadowMapSize(run.quality)),
						shaders, run.floors);
		}
		const SProcessMemory usage = readProcessMemory();
		memory.addRow({ qualityLabel(run.quality), std::to_string(run.maps[0]),
				CTable::number(toMiB(usage.peakKiB), 1), CTable::number(toMiB(usage.residentKiB), 1) });
	}
	memory.addNote("Each quality holds its maps in RAM: llvmpipe keeps textures in system memory. The floors");
	memory.addNote("add one target of the map side.");
	memory.print(stdout);
	floorView->drop();

	CTable table("Frame time per shadow mode and quality against its floors (default scene, 1024x768, unpaced)");
	table.addColumn("quality", true);
	table.addColumn("mode", false);
	table.addColumn("maps held", true);
	table.addColumn("ms", true);
	table.addColumn("CPU ms", true);
	table.addColumn("fps", true);
	table.addColumn("x Off", true);
	table.addColumn("stepped ms / CPU", true);
	table.addColumn("floors ms / CPU", true);
	table.addColumn("frame / floors", true);
	table.addColumn("CPU / floors", true);
	table.addColumn("CPU / depth-only", true);
	m_aModePlot.clear();
	for (const SQualityRun& run : runs)
	{
		const SPassTime off = run.frames[modeIndexOf(shaders::ESM_OFF)].median();
		SModePlotColumn column;
		column.side = shaders::COrbelixShaders::getShadowMapSize(run.quality);
		for (int m = 0; m < ModeCount; ++m)
		{
			const SPassTime frame = run.frames[m].median();
			const SPassTime stepped = steppedFrame(run, m);
			column.frameCpuMs[ModesMeasured[m]] = stepped.cpuMs;
			column.floorsCpuMs[ModesMeasured[m]] = sumOfFloors(run, m, false).cpuMs;
			const SPassTime floor = sumOfFloors(run, m, false);
			const SPassTime depthOnly = sumOfFloors(run, m, true);
			table.addRow({ qualityLabel(run.quality), modeLabel(ModesMeasured[m]), std::to_string(run.maps[m]),
					CTable::number(frame.wallMs, 2), CTable::number(frame.cpuMs, 1),
					CTable::number(framesPerSecond(frame.wallMs), 1), CTable::number(ratio(frame.wallMs, off.wallMs), 2),
					wallAndCpu(stepped), wallAndCpu(floor), CTable::number(ratio(stepped.wallMs, floor.wallMs), 2),
					CTable::number(ratio(stepped.cpuMs, floor.cpuMs), 2), CTable::number(ratio(stepped.cpuMs, depthOnly.cpuMs), 2) });
			if (ModesMeasured[m] == shaders::ESM_OFF)
				continue;
			const std::string name = "mode" + std::to_string(ModesMeasured[m]) + "_" + qualityLabel(run.quality);
			addGoal("frame_over_floors_" + name, ratio(stepped.wallMs, floor.wallMs));
			addGoal("frame_cpu_over_floors_cpu_" + name, ratio(stepped.cpuMs, floor.cpuMs));
		}
		m_aModePlot.push_back(column);
	}
	table.addNote("maps held: maps that exist (lower modes keep those of higher ones); mode n draws 2n of them.");
	table.addNote("ms, CPU ms: median of the application's whole frame (events, light views, shadow maps, main");
	table.addNote("    draw, panel, swap), running free; wall time and CPU time of all threads; x Off: against Off.");
	table.addNote("stepped: the same frame with each step timed alone (GPU finished before and after), the sum of");
	table.addNote("    the steps' medians: timed as the floors are, and what the ratios compare with them.");
	table.addNote("floors: the sum of the cheapest correct version of each step (see --help): the main view's floor");
	table.addNote("    (the early-exit scene programs at their best, on the same frame), per cascade a packed fill");
	table.addNote("    of each map the mode draws clearing what its casters cover, the other steps as measured.");
	table.addNote("depth-only: the frame's CPU over the floors with depth-only fills for the depth maps, which no");
	table.addNote("    map of the program can be (depth is packed into colour): a bound, not a floor.");
	if (!floorViewMade)
		table.addNote("THE MAIN VIEW'S FLOOR PROGRAMS DID NOT BUILD: its floor is missing (0) from the floors.");
	table.addNote("Casters: " + std::to_string(casters[ECK_OPAQUE]) + " opaque and " + std::to_string(casters[ECK_ALPHA_CHANNEL])
			+ " alpha-channel registered materials. " + std::to_string(m_cOptions.rounds) + " rounds alternate the modes and the floors.");
	table.print(stdout);

	CTable passes("Floor passes and measured steps, ms wall / CPU (medians; steps in mode 3)");
	passes.addColumn("pass", false);
	for (const SQualityRun& run : runs)
		passes.addColumn(qualityLabel(run.quality), true);
	for (int pass = 0; pass < EFP_COUNT; ++pass)
	{
		std::vector<std::string> row(1, FloorPassNames[pass]);
		for (const SQualityRun& run : runs)
			row.push_back(wallAndCpu(run.floors[pass].median()));
		passes.addRow(row);
	}
	const int mode3 = modeIndexOf(shaders::ESM_TRANSPARENT_COLOR);
	for (int step = 0; step < EFS_COUNT; ++step)
	{
		std::vector<std::string> row(1, std::string("step: ") + frameStepName((EFrameStep)step));
		for (const SQualityRun& run : runs)
			row.push_back(wallAndCpu(run.steps[mode3].medianOf((EFrameStep)step)));
		passes.addRow(row);
	}
	for (int m = 0; m < ModeCount; ++m)
	{
		if (ModesMeasured[m] == shaders::ESM_OFF)
			continue;
		std::vector<std::string> row(1, std::string("main view's floor, mode ") + modeLabel(ModesMeasured[m]));
		for (const SQualityRun& run : runs)
			row.push_back(wallAndCpu(run.mainViewFloors[m].median()));
		passes.addRow(row);
	}
	{
		std::vector<std::string> row(1, "step: main draw in mode Off (no map lookups)");
		for (const SQualityRun& run : runs)
			row.push_back(wallAndCpu(run.steps[modeIndexOf(shaders::ESM_OFF)].medianOf(EFS_MAIN_DRAW)));
		passes.addRow(row);
	}
	{
		std::vector<std::string> row(1, "scissored clear as dear as a whole one, share of the map (CPU)");
		for (const SQualityRun& run : runs)
			row.push_back(CTable::number(100.0 * scissoredBreakEven(run), 0) + " %");
		passes.addRow(row);
	}
	passes.addNote("Fills include their clear; a packed fill clears its map's region as the last shadow pass marked");
	passes.addNote("it (the whole map from the break-even share on). Near and far: the application's light cameras");
	passes.addNote("as the last shadow pass fitted them. The main view's floor: the scene drawn on the frame of each");
	passes.addNote("stepped frame with the scene programs' four corner taps per map and cascade instead of 9.");
	passes.print(stdout);

	// The goals beyond frame / floors: what must not get slower, and linearity in map pixels.
	const SQualityRun* byQuality[shaders::ESQ_POOR + 1] = {};
	for (const SQualityRun& run : runs)
		byQuality[run.quality] = &run;
	if (const SQualityRun* run = byQuality[GoalQuality])
	{
		const std::string side = qualityLabel(GoalQuality);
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
