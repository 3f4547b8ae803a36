// The panel's cost with the large viewer open over a depth map and closed,
// the viewer worked through the panel's own controls.
#include "CBench.h"

#include <cstdio>

#include "COrbelixShaderTest.h"
#include "CStepTimer.h"
#include "CTable.h"

namespace orbelix
{
namespace bench
{

using namespace irr;

namespace
{
//! "Shadow Map: Solid" in the panel's preview list: the near solid depth map.
const s32 DepthMapPreview = 0;
}

void CBench::measureViewer()
{
	const std::string side = qualityLabel(m_pApplication->getShaders()->getShadowQuality());
	progress("the panel with the large viewer open and closed, " + side + " maps");
	selectShadowMode(shaders::ESM_TRANSPARENT_COLOR);
	gui::IGUIImage* viewer = m_pApplication->getShadowMapView();
	const bool chosen = selectInPanel("shadowmap", DepthMapPreview);
	// The viewer's button toggles it; a click only where it is not as wanted.
	auto showViewer = [this, viewer](bool open) {
		if (viewer && viewer->isVisible() != open)
			clickInPanel("view_rtt");
		return viewer && viewer->isVisible() == open;
	};

	CStepTimer steps[2];
	bool reached[2] = { true, true };
	for (unsigned round = 0; round < m_cOptions.rounds; ++round)
	{
		for (int i = 0; i < 2; ++i)
		{
			const int open = round % 2 ? 1 - i : i;
			reached[open] = showViewer(open != 0) && reached[open];
			runFrames(m_cOptions.warmupFrames);
			for (unsigned frame = 0; frame < framesPerRound(); ++frame)
				runSteppedFrame(steps[open]);
		}
	}
	showViewer(false);

	CTable table("The panel with the large viewer (mode 3, " + side + " maps, the viewer over \"Shadow Map: Solid\")");
	table.addColumn("viewer", false);
	table.addColumn("GUI ms", true);
	table.addColumn("GUI CPU ms", true);
	table.addColumn("frame ms (steps)", true);
	static const char* const Labels[2] = { "closed", "open" };
	for (int open = 0; open < 2; ++open)
	{
		const SPassTime gui = steps[open].medianOf(EFS_GUI);
		table.addRow({ Labels[open], CTable::number(gui.wallMs, 2), CTable::number(gui.cpuMs, 1),
				CTable::number(steps[open].sumOfMedians(true).wallMs, 2) });
	}
	table.addNote("The GUI step of the frame (the panel's drawAll), GPU finished before and after; the viewer");
	table.addNote("shows the map the preview list chose, opened and closed with the \"view_rtt\" button.");
	if (!chosen || !reached[0] || !reached[1])
		table.addNote("The panel did not choose the map or did not open the viewer: the rows show what it did.");
	table.print(stdout);

	addGoal("gui_viewer_closed_ms_" + side, steps[0].medianOf(EFS_GUI).wallMs);
	addGoal("gui_viewer_open_ms_" + side, steps[1].medianOf(EFS_GUI).wallMs);
}

} // end namespace bench
} // end namespace orbelix
