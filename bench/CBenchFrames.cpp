// Frame times: the screenshot, the mode table, the cost split of a frame,
// the growth with the number of nodes, and the stencil-volume peer.
#include "CBench.h"

#include <algorithm>
#include <cstdio>

#include "COrbelixShaderTest.h"
#include "CTable.h"
#include "FrameStats.h"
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
const unsigned GridCounts[] = { 1, 4, 16 };
//! The engine's frame-rate count needs more than a second of frames before
//! the panel shows a rate; the screenshot waits for it.
const double ScreenshotWarmupMilliseconds = 2000.0;
const u32 MarblesPerGrid = 16;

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

//! Times every step; the GPU finishes each step before the clock is read.
class CStepTimer : public IFrameStepObserver
{
public:
	explicit CStepTimer(unsigned frames)
	{
		for (std::vector<double>& samples : m_aSamples)
			samples.reserve(frames);
	}
	virtual void beginStep(EFrameStep) { m_cStart = BenchClock::now(); }
	virtual void endStep(EFrameStep step)
	{
		finishGpu();
		m_aSamples[step].push_back(millisecondsSince(m_cStart));
	}
	double medianOf(EFrameStep step) { return median(m_aSamples[step]); }

private:
	BenchClock::time_point m_cStart;
	std::vector<double> m_aSamples[EFS_COUNT];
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
	CTable memory("Peak memory per quality (all four modes drawn; VmHWM reset before each quality)");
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

	for (EShadowQuality quality : qualities)
	{
		resetPeakMemory();
		selectShadowQuality(quality);
		u32 mostMaps = 0;
		for (EShadowMode mode : ModesMeasured)
		{
			progress("frame time, " + qualityLabel(quality) + " maps, mode " + modeLabel(mode));
			selectShadowMode(mode);
			SModeResult result;
			result.quality = quality;
			result.mode = mode;
			result.maps = countShadowMaps();
			result.milliseconds = measureFrameTime();
			mostMaps = std::max(mostMaps, result.maps);
			m_aModeResults.push_back(result);
		}
		const SProcessMemory usage = readProcessMemory();
		memory.addRow({ qualityLabel(quality), std::to_string(mostMaps),
				CTable::number(toMiB(usage.peakKiB), 1), CTable::number(toMiB(usage.residentKiB), 1) });
	}
	memory.addNote("Each quality holds its maps in RAM: llvmpipe keeps textures in system memory.");
	memory.print(stdout);

	selectShadowQuality(shaders::ESQ_LOMID);
	selectShadowMode(shaders::ESM_TRANSPARENT_COLOR);
}

void CBench::printModeTable() const
{
	if (m_aModeResults.empty())
		return;
	CTable table("Frame time per shadow mode and quality (default scene, 1024x768, unpaced)");
	table.addColumn("quality", true);
	table.addColumn("mode", false);
	table.addColumn("maps held", true);
	table.addColumn("ms", true);
	table.addColumn("fps", true);
	table.addColumn("x Off", true);
	table.addColumn("x stencil", true);

	for (const SModeResult& result : m_aModeResults)
	{
		double offMilliseconds = -1.0;
		for (const SModeResult& other : m_aModeResults)
		{
			if (other.quality == result.quality && other.mode == shaders::ESM_OFF)
				offMilliseconds = other.milliseconds;
		}
		table.addRow({ qualityLabel(result.quality), modeLabel(result.mode), std::to_string(result.maps),
				CTable::number(result.milliseconds, 2), CTable::number(framesPerSecond(result.milliseconds), 1),
				CTable::number(ratio(result.milliseconds, offMilliseconds), 2),
				CTable::number(ratio(result.milliseconds, m_fPeerMilliseconds), 2) });
	}
	table.addNote("maps held: maps that exist (lower modes keep those of higher ones); mode n draws 2n of them.");
	table.addNote("ms: median time of the application's whole frame (events, light views, shadow maps,");
	table.addNote("    main draw, panel, swap); x Off: against mode Off at the same quality;");
	if (m_fPeerMilliseconds > 0.0)
		table.addNote("    x stencil: against the engine's stencil shadow volumes (" + CTable::number(m_fPeerMilliseconds, 2) + " ms).");
	else
		table.addNote("    x stencil: the peer was not measured in this run.");
	table.print(stdout);
}

void CBench::measureSplit()
{
	progress("cost split of a frame, mode Transparent Color, " + qualityLabel(m_pApplication->getShaders()->getShadowQuality()) + " maps");
	selectShadowMode(shaders::ESM_TRANSPARENT_COLOR);
	runFrames(m_cOptions.warmupFrames);
	const double freeRunning = measureFrameTime();

	CStepTimer timer(m_cOptions.frames);
	for (unsigned i = 0; i < m_cOptions.frames; ++i)
		runSteppedFrame(timer);

	double total = 0.0;
	double medians[EFS_COUNT];
	for (int step = 0; step < EFS_COUNT; ++step)
	{
		medians[step] = timer.medianOf((EFrameStep)step);
		total += medians[step];
	}

	CTable table("Cost split of one frame (default scene, mode 3, " + qualityLabel(m_pApplication->getShaders()->getShadowQuality()) + " maps)");
	table.addColumn("step", false);
	table.addColumn("ms", true);
	table.addColumn("share", true);
	for (int step = 0; step < EFS_COUNT; ++step)
	{
		table.addRow({ frameStepName((EFrameStep)step), CTable::number(medians[step], 2),
				CTable::number(total > 0.0 ? 100.0 * medians[step] / total : -1.0, 1) + " %" });
	}
	table.addRow({ "sum of the steps", CTable::number(total, 2), "" });
	table.addRow({ "whole frame, not split", CTable::number(freeRunning, 2), "" });
	table.addNote("Each step is timed on its own: glFinish ends it before the clock is read, so the GPU");
	table.addNote("work of a step is counted in that step. Medians over the frames of the case.");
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
	table.addColumn("Off ms", true);
	table.addColumn("mode 3 ms", true);
	table.addColumn("shadow cost ms", true);
	table.addColumn("us per added node", true);

	u32 previousNodes = 0;
	double previousCost = 0.0;
	for (unsigned grids : GridCounts)
	{
		const std::string scene = scenes.writeGridScene(grids, forward);
		if (scene.empty())
			continue;
		progress("frame time with " + std::to_string(grids) + " starting grids");
		reloadScene(scene);
		const u32 nodes = countRegisteredNodes();
		selectShadowMode(shaders::ESM_OFF);
		const double off = measureFrameTime();
		selectShadowMode(shaders::ESM_TRANSPARENT_COLOR);
		const double shadowed = measureFrameTime();
		const double cost = shadowed - off;
		const bool growth = previousNodes && nodes > previousNodes;
		table.addRow({ std::to_string(grids), std::to_string(nodes), CTable::number(off, 2),
				CTable::number(shadowed, 2), cost >= 0.0 ? CTable::number(cost, 2) : "<0",
				growth ? CTable::number(1000.0 * (cost - previousCost) / (nodes - previousNodes), 1) : "" });
		previousNodes = nodes;
		previousCost = cost;
	}
	table.addNote("Registered nodes: the ground and " + std::to_string(MarblesPerGrid) + " marbles per grid. Maps at "
			+ qualityLabel(m_pApplication->getShaders()->getShadowQuality()) + ". Shadow cost: mode 3 minus Off;");
	table.addNote("us per added node: growth of the shadow cost from the row above, per node added. Every");
	table.addNote("registered node is drawn into every map, in view or not; more marbles also cover more pixels.");
	table.print(stdout);

	reloadScene(COrbelixShaderTest::DefaultScene);
}

void CBench::measurePeer()
{
	if (!m_bCameraPoseKnown)
	{
		std::printf("\nStencil peer: no camera pose from the application; not measured.\n");
		return;
	}
	progress("the engine's stencil shadow volumes");
	const unsigned warmup = m_cOptions.warmupFrames;
	const unsigned frames = m_cOptions.frames;
	auto measure = [warmup, frames](CStencilPeer& peer) {
		for (unsigned i = 0; i < warmup; ++i)
			peer.renderFrame();
		std::vector<double> samples;
		samples.reserve(frames);
		for (unsigned i = 0; i < frames; ++i)
		{
			const BenchClock::time_point start = BenchClock::now();
			if (!peer.renderFrame())
				break;
			samples.push_back(millisecondsSince(start));
		}
		return median(samples);
	};

	u32 volumes = 0;
	double shadowed = -1.0;
	{
		CStencilPeer peer;
		if (!peer.open(BenchWindowSize, COrbelixShaderTest::DefaultScene, m_cCameraPose, m_vLightDirection, true))
		{
			std::printf("\nStencil peer: no OpenGL device with a stencil buffer; not measured.\n");
			return;
		}
		volumes = peer.getShadowVolumeCount();
		if (!m_cOptions.screenshotPath.empty())
		{
			std::string path = m_cOptions.screenshotPath;
			const std::size_t dot = path.find_last_of('.');
			path.insert(dot == std::string::npos ? path.size() : dot, "_stencil");
			peer.renderFrame(path.c_str());
			std::printf("\nScreenshot of the stencil peer: %s\n", path.c_str());
		}
		if (volumes)
			shadowed = measure(peer);
	}
	// The same without volumes: the engine recomputes a node's volumes in
	// every render even while they are hidden, so only a scene without them
	// shows what the shadows cost.
	double plain = -1.0;
	{
		CStencilPeer peer;
		if (peer.open(BenchWindowSize, COrbelixShaderTest::DefaultScene, m_cCameraPose, m_vLightDirection, false))
			plain = measure(peer);
	}
	m_fPeerMilliseconds = shadowed;

	CTable table("The peer: the engine's stencil shadow volumes (same scene, camera and light direction)");
	table.addColumn("case", false);
	table.addColumn("volumes", true);
	table.addColumn("ms", true);
	table.addColumn("fps", true);
	table.addRow({ "stencil shadow volumes", std::to_string(volumes), CTable::number(shadowed, 2),
			CTable::number(framesPerSecond(shadowed), 1) });
	table.addRow({ "same scene without volumes", "0", CTable::number(plain, 2), CTable::number(framesPerSecond(plain), 1) });
	table.addNote("A frame here is the device's run, drawAll and the swap: no panel and no light views.");
	table.addNote("Volumes on every visible mesh node with a solid or alpha-channel material (z-fail,");
	table.addNote("extruded 1000 units), one directional light standing 2000 units towards the light.");
	if (!volumes)
		table.addNote("No volume could be made: the device has no stencil buffer.");
	table.print(stdout);
}

} // end namespace bench
} // end namespace orbelix
