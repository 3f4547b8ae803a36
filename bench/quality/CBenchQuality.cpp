// Shadow quality: per shipped scene, for modes 1 and 3 and map sides 512 to
// 4096, figures measured on the program's own frames against shadows ray
// traced on the CPU, and the contact gap of thin walls.
#include "CBench.h"

#include <cmath>
#include <cstdio>

#include "CCasterRays.h"
#include "CFrameVariant.h"
#include "COrbelixShaderTest.h"
#include "CShadowFigures.h"
#include "CSvgPlot.h"
#include "CTable.h"
#include "ContactGap.h"
#include "ShadowConstants.h"
#include "ShippedScenes.h"

namespace orbelix
{
namespace bench
{

using namespace irr;
using shaders::EShadowMode;
using shaders::EShadowQuality;
typedef core::vector3d<double> vector3;

namespace
{
// The position here is also the index of a mode's curves in the plot, and the code below tells the
// modes apart as first or not first, so a third entry needs changes there.
const EShadowMode QualityModes[] = { shaders::ESM_SOLID, shaders::ESM_TRANSPARENT_COLOR };
// Rising order, since the plot takes its x values in the order the sides are measured.
const EShadowQuality QualitySides[] = { shaders::ESQ_POOR, shaders::ESQ_LOW, shaders::ESQ_LOMID, shaders::ESQ_HIMID };
const char* const DefaultSceneName = "four_obstacles.xml";
//! The scenes whose leak at the smallest side the goal lines name.
const char* const LeakGoalScenes[] = { "four_obstacles.xml", "long_track.xml" };
const char* const QualityPlotFile = "shadow_quality.svg";
//! Frames after a change of mode or side before one is read.
const unsigned SettleFrames = 2;
//! Timed frames per mode and side, for the cost beside the figures.
const unsigned CostFrames = 3;
//! The nudges: a quarter of a near texel sideways and forward, a quarter
//! of a texel's angle in yaw.
const double NudgeTexels = 0.25;
// Drops the folder and the extension: "bench/quality/contact_walls.xml" becomes "contact_walls". A
// name without a slash or a dot passes through whole.
std::string sceneLabel(const std::string& fileName)
{
	const size_t slash = fileName.find_last_of('/');
	const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
	return name.substr(0, name.rfind('.'));
}

// Values from 0 to below 1 get a third decimal, so small shares stay distinguishable; others,
// negative ones included, get two.
std::string percent(double value)
{
	return CTable::number(value, value >= 0.0 && value < 1.0 ? 3 : 2);
}
}

// Nests scene, view, mode and side, and does the costly ray tracing as far out as it can: surfaces
// once per view, the reference once per mode. Each side then renders a plain frame, nudged ones
// and darkened ones, which measure() compares with the view's unshadowed frame.
void CBench::measureQuality()
{
	std::vector<std::string> scenes;
	for (const std::string& name : listScenes())
		scenes.push_back(std::string(SceneFolder) + "/" + name);
	// The fixture runs through the same loop as the shipped scenes, but its results go to the
	// contact table alone.
	scenes.push_back(ContactFixture);

	CTable table("Shadow quality per scene, view, mode and map side (1024x768; scene: its start view, scene@N: "
			"its saved view N; reference: hard shadows ray traced on the CPU)");
	const char* const Columns[] = { "scene", "mode", "side", "checked px", "shimmer side %", "yaw %", "fwd %",
		"error", "edge err px", "acne %", "leak o/oo", "seam %", "alias %", "median px/texel", "frame ms wall / CPU" };
	for (const char* column : Columns)
		table.addColumn(column, std::string(column) != "scene");
	CTable contact("Contact: gap from a thin wall's base to the start of its shadow (bench/quality/contact_walls.xml)");
	const char* const ContactColumns[] = { "mode", "side", "near units", "near px", "far units", "far px" };
	for (const char* column : ContactColumns)
		contact.addColumn(column, true);

	const BenchClock::time_point start = BenchClock::now();
	double maxAcne = 0.0;
	// The default scene's figures against the map side, per mode, for the plot.
	const int ModeCount = sizeof(QualityModes) / sizeof(QualityModes[0]);
	// Filled only by the default scene's start view. Both modes share the one list of sides, so
	// each curve must have as many values as it.
	std::vector<double> sides, shimmer[ModeCount], error[ModeCount], frameCost[ModeCount];
	for (const std::string& scene : scenes)
	{
		reloadScene(scene);
		const bool contactScene = scene == ContactFixture;
		video::IVideoDriver* driver = m_pDevice->getVideoDriver();
		shaders::COrbelixShaders* shaders = m_pApplication->getShaders();
		// Built after the scene is loaded and shared by its views, so it has to be made anew for
		// each scene.
		const CCasterRays rays(driver, *shaders);
		// The contact fixture is measured from where its walls are seen.
		const std::vector<u32> views = contactScene ? std::vector<u32>(1, 0) : selectViews(sceneLabel(scene));
		for (u32 view : views)
		{
			const std::string label = viewLabel(sceneLabel(scene), view);
			progress("quality: " + label);
			// The view's camera and light; the modes and sides are the case's.
			m_pApplication->recallView(view);
			// Has to follow recallView, so that the frame read next is unshadowed whatever the
			// view brought with it.
			selectShadowMode(shaders::ESM_OFF);
			scene::ICameraSceneNode* camera = m_pApplication->getCamera();

			// The fully lit end of the light scale. With an RGB sum of 300 here, 100 in the dark
			// frame and 200 in the shadowed one, L is (200 - 100) / (300 - 100) = 0.5.
			CFrameVariant offFrame(driver, shaders, camera);
			for (unsigned i = 0; i < SettleFrames; ++i)
				runSteppedFrame(offFrame, EFC_SCENE_ONLY);
			const SFrame off = offFrame.getFrame();

			const core::vector3df light = shaders->getLightDirection();
			CShadowFigures figures(camera, off.width, off.height, light);
			// Depends on the camera and the scene alone, so one trace serves the view's modes and
			// sides.
			figures.traceSurfaces(rays);

			for (EShadowMode mode : QualityModes)
			{
				// Traced again for each mode, because the mode decides whether the alpha channel
				// counts for the rays; the map side does not matter to it.
				figures.traceReference(rays, referenceSeesAlphaChannel(mode));
				for (EShadowQuality quality : QualitySides)
				{
					// Through Off, so every map starts afresh.
					selectShadowMode(shaders::ESM_OFF);
					// Set while the mode is still Off, so the mode selected next starts with maps
					// of this side.
					selectShadowQuality(quality);
					selectShadowMode(mode);
					SModeFrames frames;
					frames.side = shaders::COrbelixShaders::getShadowMapSize(quality);

					CFrameVariant plain(driver, shaders, camera);
					for (unsigned i = 0; i < SettleFrames; ++i)
						runSteppedFrame(plain, EFC_SCENE_ONLY);
					frames.shadowed = plain.getFrame();
					// Read before the nudged frames below, which fit the light cameras to a moved
					// camera. The product applies the view first, then the projection.
					frames.nearLight = shaders->getLightCameraNear()->getProjectionMatrix()
							* shaders->getLightCameraNear()->getViewMatrix();
					frames.farLight = shaders->getLightCameraFar()->getProjectionMatrix()
							* shaders->getLightCameraFar()->getViewMatrix();

					// Timed on the plain variant after it has settled; the median of three leaves
					// out a single slow frame.
					CTimeSeries cost;
					for (unsigned i = 0; i < CostFrames; ++i)
					{
						CStopwatch watch;
						runSteppedFrame(plain, EFC_SCENE_ONLY);
						cost.add(watch.elapsed());
					}

					const double side = frames.side;
					const double tangent = std::tan(camera->getFOV() * 0.5);
					// Indexed by ECameraNudge, so the order must follow the enum; the first entry
					// stands for no nudge. At side 512 and a range of 250, forward is 0.25 * 250 /
					// 512 = 0.122 units and yaw 0.25 / 512 = 0.00049 rad. Sideways takes the
					// view's full extent at that range: with a tangent of 0.5, 0.25 * 2 * 250 *
					// 0.5 / 512 = 0.122 units.
					const double amounts[ECN_COUNT] = { 0.0, NudgeTexels * 2.0 * shaders::NearLightRange * tangent / side,
						NudgeTexels / side, NudgeTexels * shaders::NearLightRange / side };
					for (int nudge = ECN_SIDEWAYS; nudge < ECN_COUNT; ++nudge)
					{
						// A new variant for each nudge, so the moves do not add up and each frame
						// differs from the plain one by a single move.
						CFrameVariant nudged(driver, shaders, camera);
						nudged.nudgeCamera((ECameraNudge)nudge, amounts[nudge]);
						runSteppedFrame(nudged, EFC_SCENE_ONLY);
						frames.nudged[nudge] = nudged.getFrame();
					}
					// Darkened maps last: the pass clears only where casters were.
					CFrameVariant nearDark(driver, shaders, camera);
					// Depth 0 puts every receiver behind a caster, so the light left in the near
					// map's area comes from the far map; the seam figure needs the two apart.
					nearDark.darkenMap(shaders::ESMAP_NEAR_SOLID);
					runSteppedFrame(nearDark, EFC_SCENE_ONLY);
					frames.nearDark = nearDark.getFrame();
					// With both solid maps dark, what remains is the light a fully shadowed pixel
					// keeps: the zero of the L scale.
					CFrameVariant dark(driver, shaders, camera);
					dark.darkenMap(shaders::ESMAP_NEAR_SOLID);
					dark.darkenMap(shaders::ESMAP_FAR_SOLID);
					runSteppedFrame(dark, EFC_SCENE_ONLY);
					frames.dark = dark.getFrame();

					const SFigures result = figures.measure(frames, off);
					const SPassTime frameTime = cost.median();
					const std::string sideLabel = qualityLabel(quality);
					const std::string modeName = std::to_string((int)mode);
					if (contactScene)
					{
						std::vector<std::string> row = { modeName, sideLabel };
						// The order of ContactWalls fills the columns: the first wall gives the
						// near pair, the next the far pair. A gap that is not found shows as n/a
						// and adds no goal, rather than passing for a gap of 0.
						for (const char* name : ContactWalls)
						{
							const SContactGap gap = measureContactGap(figures, m_pDevice->getSceneManager()->getSceneNodeFromName(name),
									vector3(light.X, light.Y, light.Z).normalize(), off.width, off.height);
							row.push_back(gap.found ? CTable::number(gap.units, 2) : "n/a");
							row.push_back(gap.found ? CTable::number(gap.pixels, 1) : "n/a");
							if (gap.found)
								addGoal(std::string("contact_gap_units_") + (name == ContactWalls[0] ? "near" : "far") + "_mode"
									+ modeName + "_" + sideLabel, gap.units);
						}
						contact.addRow(row);
						// Leaves before the main table, the acne maximum and the plot's curves, so
						// the fixture affects none of them.
						continue;
					}
					// The cells must keep the order of Columns, where yaw comes before forward.
					table.addRow({ label, modeName, sideLabel, std::to_string(result.checkedPixels),
						percent(result.shimmerPct[ECN_SIDEWAYS]), percent(result.shimmerPct[ECN_YAW]),
						percent(result.shimmerPct[ECN_FORWARD]), CTable::number(result.meanError, 4),
						CTable::number(result.edgeError, 3), percent(result.acnePct), CTable::number(result.leakPermille, 1),
						percent(result.seamPct), percent(result.aliasPct), CTable::number(result.medianSpan, 2),
						CTable::number(frameTime.wallMs, 1) + " / " + CTable::number(frameTime.cpuMs, 1) });
					// The goal figures stay those of the start views.
					if (view != 0)
						continue;
					// The worst case over the start views of the measured scenes, in both modes
					// and at each side.
					maxAcne = std::max(maxAcne, result.acnePct);

					const std::string suffix = "_mode" + modeName + "_" + sideLabel;
					// The label has lost its extension, so it is put back for the comparison.
					if (label + ".xml" == DefaultSceneName)
					{
						const int modeIndex = mode == QualityModes[0] ? 0 : 1;
						// Added in the first mode only; adding them in both would give 8 sides for
						// curves of 4 values.
						if (modeIndex == 0)
							sides.push_back(side);
						shimmer[modeIndex].push_back(result.shimmerPct[ECN_SIDEWAYS]);
						error[modeIndex].push_back(result.meanError);
						frameCost[modeIndex].push_back(frameTime.cpuMs);
						addGoal("shimmer_pct" + suffix, result.shimmerPct[ECN_SIDEWAYS]);
						addGoal("error" + suffix, result.meanError);
						addGoal("seam_pct" + suffix, result.seamPct);
						addGoal("frame_cpu_ms" + suffix, frameTime.cpuMs);
					}
					// Runs for both modes, so a matching scene yields one leak goal per mode, at
					// the smallest side only.
					for (const char* leakScene : LeakGoalScenes)
					{
						if (label + ".xml" == leakScene && quality == shaders::ESQ_POOR)
							addGoal("leak_permille_" + label + suffix, result.leakPermille);
					}
				}
			}
		}
	}
	// Stays 0 when no start view of a shipped scene was measured.
	addGoal("acne_pct_max", maxAcne);

	table.addNote("Checked: pixels whose centre ray hits a registered opaque surface, all 8 neighbours on the same node, "
			"where Off minus dark (both solid maps at depth 0) is at least 30 in the RGB sum; L = (frame - dark) / (Off - dark).");
	// The amounts are written out as text here, so a change of NudgeTexels or of the near range
	// must be carried over by hand.
	table.addNote("Shimmer: checked pixels with a channel changed by more than 2/255 when the light cameras are fitted to the "
			"camera moved by a quarter of a near texel sideways, turned by 0.25/side rad, or moved 250/(4 x side) forward.");
	table.addNote("Error: mean |L - R|, R the ray-traced light; edge error: |L - R| within 2.5 texels of a true edge per edge pixel. "
			"Acne: truly lit pixels away from edges with L < 0.9. Leak: mean L (per mille) on truly shadowed pixels more than "
			"half a texel plus 1.5 px from an edge.");
	table.addNote("A view sets the camera and the light; each is measured in the case's modes and sides. "
			"The goal figures are the start views'.");
	table.addNote("Seam: pixels of the near map's blend band (both cascades weighing 0.2 or more) whose near-only and far-only "
			"light differ by more than 0.1. Alias: pixels where a texel spans more than one pixel. Frame: scene only, medians.");
	std::printf("\n");
	table.print(stdout);
	std::printf("\n");
	contact.print(stdout);
	std::printf("  (whole case: %.1f s)\n", millisecondsSince(start) / 1000.0);

	// The sides are empty when the default scene's start view was not among the views measured;
	// there is then nothing to draw.
	if (!m_cOptions.plotDir.empty() && !sides.empty())
	{
		CSvgPlot plot("Shadow quality and cost against the map side (default scene, start camera, 1024x768)");
		const char* const Panels[3] = { "Shimmer: pixels changed by a quarter-texel move", "Error: mean |L - R|",
			"Frame cost (scene only)" };
		const char* const Units[3] = { "% of checked pixels", "mean |L - R|", "CPU ms" };
		// Each entry points to an array with one vector per mode, hence the index by panel first
		// and mode second below.
		const std::vector<double>* const Figures[3] = { shimmer, error, frameCost };
		for (int panel = 0; panel < 3; ++panel)
		{
			plot.addPanel(Panels[panel], "map side (pixels)", Units[panel], true);
			for (int mode = 0; mode < ModeCount; ++mode)
				plot.addSeries("mode " + std::to_string((int)QualityModes[mode]), sides, Figures[panel][mode],
						mode == 0 ? CSvgPlot::ELS_SOLID : CSvgPlot::ELS_DASHED, mode);
		}
		const std::string path = m_cOptions.plotDir + "/" + QualityPlotFile;
		if (plot.write(path))
			std::printf("  plot: %s\n", path.c_str());
	}
	std::fflush(stdout);
}

} // end namespace bench
} // end namespace orbelix
