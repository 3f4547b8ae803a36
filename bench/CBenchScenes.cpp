// Scenes: reload time of each shipped scene, and pacing on a light scene.
#include "CBench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CBenchAccess.h"
#include "COrbelixShaderTest.h"
#include "CTable.h"
#include "FrameStats.h"
#include "GeneratedScenes.h"
#include "ShippedScenes.h"

namespace orbelix
{
namespace bench
{

using namespace irr;

namespace
{
//! Reloads of a scene after its first, for the median.
const unsigned RepeatedReloads = 3;
//! Pacing is measured on an empty scene with small maps: on the software
//! rasteriser even a ground alone takes a frame past 10 ms.
const shaders::EShadowQuality PacingQuality = shaders::ESQ_POOR;
// In frames per second; it matches the schedule's 10 ms per frame.
const double PacedRate = 100.0;
}

// Loads each listed scene once for the first figure, then RepeatedReloads times more for a median,
// so that one slow reload does not decide the second figure.
void CBench::measureReloads()
{
	const std::vector<std::string> scenes = listScenes();
	CTable table("Scene reload time (the \"Load Test Scene\" sequence, mode 3, "
			+ qualityLabel(m_pApplication->getShaders()->getShadowQuality()) + " maps)");
	table.addColumn("scene", false);
	table.addColumn("registered nodes", true);
	table.addColumn("first ms", true);
	table.addColumn("again ms", true);

	for (const std::string& name : scenes)
	{
		progress("reloading " + name);
		const std::string path = std::string(SceneFolder) + "/" + name;
		// Has to come before the repeats, which find the scene's meshes and textures already
		// cached.
		const double first = reloadScene(path);
		std::vector<double> again;
		for (unsigned i = 0; i < RepeatedReloads; ++i)
			again.push_back(reloadScene(path));
		// The nodes are counted while this scene is still loaded; the next pass of the loop
		// replaces it.
		table.addRow({ name, std::to_string(countRegisteredNodes()), CTable::number(first, 1),
				CTable::number(median(again), 1) });
	}
	if (scenes.empty())
		table.addNote("No scene files in " + std::string(SceneFolder) + ".");
	table.addNote("From the click to the end of the reload: clear, load, register, light cameras, one");
	table.addNote("shadow pass, test camera. First: the first load in this run (meshes and textures that");
	table.addNote("no earlier scene loaded come from disk); again: median of " + std::to_string(RepeatedReloads)
			+ " more, from the engine's caches.");
	table.print(stdout);

	// Leaves the default scene loaded instead of the last one in the list.
	reloadScene(COrbelixShaderTest::DefaultScene);
}

// Counts the frames completed in about pacingSeconds with the frame rate locked, and compares
// their mean rate with PacedRate.
void CBench::measurePacing()
{
	CGeneratedScenes scenes;
	// An empty name stands for either failure, of create or of writing the scene.
	const std::string scene = scenes.create() ? scenes.writeEmptyScene() : std::string();
	if (scene.empty())
	{
		std::printf("\nPacing: cannot write the light scene below /tmp; not measured.\n");
		return;
	}
	progress("pacing for " + CTable::number(m_cOptions.pacingSeconds, 0) + " s");
	reloadScene(scene);
	selectShadowQuality(PacingQuality);
	selectShadowMode(shaders::ESM_TRANSPARENT_COLOR);
	// Measured before the lock is switched on below, to show whether the frame by itself fits into
	// 10 ms.
	const double unpaced = measureFrameTime().wallMs;

	CBenchAccess::setFramerateLocked(*m_pApplication, true);
	CBenchAccess::restartPacing(*m_pApplication);
	const BenchClock::time_point start = BenchClock::now();
	BenchClock::time_point last = start;
	double longest = 0.0;
	unsigned frames = 0;
	// The time is checked between frames, so the last frame may end past the limit.
	for (double elapsed = 0.0; elapsed < m_cOptions.pacingSeconds * 1000.0; elapsed = millisecondsSince(start))
	{
		// When run returns false the measurement ends early, and the rate covers the frames
		// completed so far.
		if (!m_pApplication->run())
			break;
		++frames;
		// Runs from the end of one frame to the end of the next; the first interval begins at
		// start.
		longest = std::max(longest, millisecondsSince(last));
		last = BenchClock::now();
	}
	// The time really spent, not the time asked for: 1000 frames in 10.004 s give 99.96 frames per
	// second.
	const double seconds = millisecondsSince(start) / 1000.0;
	CBenchAccess::setFramerateLocked(*m_pApplication, false);

	const double rate = seconds > 0.0 ? frames / seconds : 0.0;
	CTable table("Frame pacing (pacing on; an empty scene, mode 3, "
			+ qualityLabel(PacingQuality) + " maps)");
	table.addColumn("figure", false);
	table.addColumn("value", true);
	table.addRow({ "frames", std::to_string(frames) });
	table.addRow({ "seconds", CTable::number(seconds, 3) });
	table.addRow({ "mean rate, frames per second", CTable::number(rate, 2) });
	// The sign is dropped: a rate of 98.5 and one of 101.5 both print 1.50.
	table.addRow({ "off the aim of 100, percent", CTable::number(std::fabs(rate - PacedRate) / PacedRate * 100.0, 2) });
	table.addRow({ "longest frame interval, ms", CTable::number(longest, 2) });
	table.addRow({ "the same frame unpaced, ms", CTable::number(unpaced, 2) });
	table.addNote("Empty: only the test camera, its frustum and the light cameras; the frame still clears");
	table.addNote("the light views and the maps and draws the panel. The schedule advances 10 ms per frame");
	table.addNote("and sleeps to it; a frame that takes longer than 10 ms unpaced cannot be paced to 100.");
	table.print(stdout);

	reloadScene(COrbelixShaderTest::DefaultScene);
	// Sets this quality whatever was selected before the measurement.
	selectShadowQuality(shaders::ESQ_LOMID);
}

} // end namespace bench
} // end namespace orbelix
