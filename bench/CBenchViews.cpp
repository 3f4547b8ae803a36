// Saved views in the benchmark: which views of a scene a case takes, and the
// cost split of every shipped scene's views, each at its own settings.
#include "CBench.h"

#include <algorithm>
#include <cstdio>

#include "COrbelixShaderTest.h"
#include "CStepTimer.h"
#include "CTable.h"
#include "ShippedScenes.h"

namespace orbelix
{
namespace bench
{

using namespace irr;

namespace
{
//! The steps the per-view table shows, as the frame's cost split names them.
const EFrameStep ViewSplitSteps[] = { EFS_LIGHT_VIEWS, EFS_SHADOW_MAPS, EFS_MAIN_DRAW, EFS_GUI };

// Puts both times in one cell, CPU first, so the caller adds a single column for a step and not
// two.
std::string cpuAndWall(const SPassTime& time)
{
	return CTable::number(time.cpuMs, 1) + " / " + CTable::number(time.wallMs, 2);
}
}

// Walks the view numbers rather than the requested list, so the result is ascending and free of
// duplicates, and a requested number past the end is passed over silently. With four views, the
// start view on and 2 and 5 requested, it returns 0 and 2.
std::vector<u32> CBench::selectViews(const std::string& sceneLabel) const
{
	std::vector<u32> views;
	if (m_cOptions.startView)
		views.push_back(0);
	const u32 count = m_pApplication->getViewCount();
	for (u32 view = 1; view < count; ++view)
	{
		const std::vector<unsigned>& chosen = m_cOptions.savedViews;
		if (!m_cOptions.allSavedViews && std::find(chosen.begin(), chosen.end(), view) == chosen.end())
			continue;
		// Views without data are dropped here, which is what lets measureViewSplits use the
		// pointer from getView for the name without a check.
		if (m_pApplication->getView(view))
			views.push_back(view);
		else
			progress(viewLabel(sceneLabel, view) + ": the view does not load (see above); not measured");
	}
	return views;
}

// For a scene called hall, view 0 gives "hall" and view 2 gives "hall@2".
std::string CBench::viewLabel(const std::string& sceneLabel, u32 view)
{
	return view == 0 ? sceneLabel : sceneLabel + "@" + std::to_string(view);
}

void CBench::measureViewSplits()
{
	shaders::COrbelixShaders* shaders = m_pApplication->getShaders();
	// Read before the first scene is loaded, because recalling views below changes these settings;
	// they are put back at the end.
	const shaders::EShadowMode mode = shaders->getShadowMode();
	const shaders::EShadowQuality quality = shaders->getShadowQuality();
	const core::vector3df light = shaders->getLightDirection();

	CTable table("Cost split per view: CPU ms / wall ms, medians (scene: its start view, in mode 3 at 2048; "
			"scene@N: its saved view N at the view's own mode and side)");
	const char* const Columns[] = { "view", "name", "mode", "side" };
	for (const char* column : Columns)
		table.addColumn(column, std::string(column) == "mode" || std::string(column) == "side");
	for (EFrameStep step : ViewSplitSteps)
		table.addColumn(frameStepName(step), true);
	table.addColumn("sum of the steps", true);

	for (const std::string& name : listScenes())
	{
		// The scene has to be loaded before selectViews runs, since that asks the application for
		// its current views.
		reloadScene(std::string(SceneFolder) + "/" + name);
		const std::string scene = name.substr(0, name.rfind('.'));
		for (u32 view : selectViews(scene))
		{
			const std::string label = viewLabel(scene, view);
			progress("cost split: " + label);
			m_pApplication->recallView(view);
			// Warm-up frames follow the recall and come before the timer exists, so they never
			// enter the medians.
			runFrames(m_cOptions.warmupFrames);
			CStepTimer timer;
			for (unsigned i = 0; i < m_cOptions.frames; ++i)
				runSteppedFrame(timer);
			// Cells must follow the order in which the columns were added. Mode and side are read
			// back from the shaders after the recall, so the row shows what was in effect.
			std::vector<std::string> row = { label, view == 0 ? std::string() : m_pApplication->getView(view)->name,
				std::to_string((int)shaders->getShadowMode()), qualityLabel(shaders->getShadowQuality()) };
			for (EFrameStep step : ViewSplitSteps)
				row.push_back(cpuAndWall(timer.medianOf(step)));
			row.push_back(cpuAndWall(timer.sumOfMedians(true)));
			table.addRow(row);
		}
	}
	table.addNote("Each step timed on its own, as in the cost split above; the sum includes events, begin and end");
	table.addNote("scene and the caption. --views chooses the views.");
	std::printf("\n");
	table.print(stdout);
	std::fflush(stdout);

	// The cases after this one take the default scene as they found it.
	reloadScene(COrbelixShaderTest::DefaultScene);
	// Restored after the reload, so that nothing the reload sets can replace these values.
	selectShadowQuality(quality);
	selectShadowMode(mode);
	shaders->setLightDirection(light);
}

} // end namespace bench
} // end namespace orbelix
