// The error view's time: from F4 to the first frame that shows the tint, on
// the default scene from its start camera, mode 3, 2048 maps, in rounds
// (the first builds the mode-Off programs), with the frames drawn meanwhile.
#include "CBench.h"

#include <algorithm>
#include <cstdio>

#include "CErrorView.h"
#include "COrbelixShaderTest.h"
#include "CTable.h"

namespace orbelix
{
namespace bench
{

using namespace irr;

namespace
{
// The first round is shown in the table but kept out of the median, which leaves four samples.
const unsigned ErrorViewRounds = 5;

// Feeds the key in through the device's event path, as if the user had pressed it. A full
// keystroke takes two calls, down and then up.
void postKey(IrrlichtDevice* device, EKEY_CODE key, bool down)
{
	SEvent event;
	event.EventType = EET_KEY_INPUT_EVENT;
	event.KeyInput.Key = key;
	event.KeyInput.PressedDown = down;
	event.KeyInput.Char = 0;
	event.KeyInput.Shift = false;
	event.KeyInput.Control = false;
	device->postEventFromUser(event);
}
}

// Each round presses F4, runs whole application frames until the error view stops computing, and
// presses F4 again to begin the next round from the plain view.
void CBench::measureErrorView()
{
	progress("error view: F4 to the tinted view");
	reloadScene(COrbelixShaderTest::DefaultScene);
	selectShadowMode(shaders::ESM_TRANSPARENT_COLOR);
	selectShadowQuality(shaders::ESQ_LOMID);
	// Drawn before any timing, so the first frames after the scene and setting changes are not
	// charged to round 1.
	runFrames(m_cOptions.warmupFrames);

	CTable table("Error view: F4 to the first frame with the tint (default scene, start camera, mode 3, 2048 maps, 1024x768)");
	const char* const Columns[] = { "round", "wall ms", "CPU ms", "frames meanwhile", "longest frame ms" };
	for (const char* column : Columns)
		table.addColumn(column, true);
	CTimeSeries later;
	for (unsigned round = 0; round < ErrorViewRounds; ++round)
	{
		// Started before the key is posted, so handling the press is part of the time.
		const CStopwatch watch;
		postKey(m_pDevice, KEY_F4, true);
		postKey(m_pDevice, KEY_F4, false);
		unsigned frames = 0;
		double longest = 0.0;
		bool shown = false;
		while (!shown)
		{
			const BenchClock::time_point frameStart = BenchClock::now();
			// The application wants to end: the round stops with the frames so far, and the
			// unfinished one is not counted.
			if (!m_pApplication->run())
				break;
			longest = std::max(longest, millisecondsSince(frameStart));
			++frames;
			const CErrorView* view = m_pApplication->getErrorView();
			// The state is read after the frame, so a round has at least one. A missing view also
			// ends the loop, which would otherwise wait for a state that cannot come.
			shown = !view || view->getState() != CErrorView::EEVS_COMPUTING;
		}
		const SPassTime time = watch.elapsed();
		const CErrorView* view = m_pApplication->getErrorView();
		// Leaving the computing state is not enough: only a current view counts as tinted.
		// Otherwise both times read n/a, while the frame count and the longest frame are still
		// listed.
		const bool tinted = view && view->getState() == CErrorView::EEVS_CURRENT;
		table.addRow({ std::to_string(round + 1), tinted ? CTable::number(time.wallMs, 0) : "n/a",
			tinted ? CTable::number(time.cpuMs, 0) : "n/a", std::to_string(frames), CTable::number(longest, 0) });
		if (tinted && round > 0)
			later.add(time);
		// Off again, and a frame without it.
		postKey(m_pDevice, KEY_F4, true);
		postKey(m_pDevice, KEY_F4, false);
		runFrames(1);
	}
	table.addNote("From the key's event to the end of the frame that draws the tint, wall and the CPU of all threads.");
	table.addNote("The frames of the picture, its maps darkened and mode Off are drawn in the first frame; the");
	table.addNote("reference is traced on worker threads while the frames go on.");
	std::printf("\n");
	table.print(stdout);
	// Empty when no round after the first reached the tint; then neither the median nor the goal
	// is reported.
	if (later.size())
	{
		const SPassTime median = later.median();
		std::printf("  median of rounds 2 to %u: %.0f ms wall, %.0f ms CPU\n", ErrorViewRounds, median.wallMs, median.cpuMs);
		addGoal("error_view_wall_ms", median.wallMs);
	}
	std::fflush(stdout);
}

} // end namespace bench
} // end namespace orbelix
