/*
 * Compares two sets of shader files, a baseline and an edit, within one running bench and reports
 * how shadow quality, cost and pictures differ. run() stages a root folder, opens the bench there
 * on the edit's texts, tries both sides for build errors and then measures view by view.
 * showSide() swaps the staged texts and rebuilds the programs, with m_eShown and m_bShown
 * recording what is in place. Quality and pictures come from the first round, costs from every
 * round, and the results gather in m_cFigures until they are printed at the end.
 */
#include "CBenchCompare.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "CBench.h"
#include "CBenchAccess.h"
#include "CCasterRays.h"
#include "COrbelixShaderTest.h"
#include "CShadowFigures.h"
#include "CStepTimer.h"
#include "ContactGap.h"
#include "DataFolder.h"
#include "OutputFiles.h"
#include "PictureDifference.h"
#include "ShadowConstants.h"
#include "ShippedScenes.h"

namespace orbelix
{
namespace bench
{

using namespace irr;
using shaders::EShadowMode;
using shaders::EShadowQuality;
namespace fs = std::filesystem;

namespace
{
//! Frames after a change of mode or side before one is read, as in the quality case.
const unsigned SettleFrames = 2;
//! Timed frames per round, mode and side, after one untimed.
const unsigned CostFrames = 3;
//! The nudges of the quality case: a quarter of a near texel.
const double NudgeTexels = 0.25;
const char* const ContactLabel = "contact_walls";
const char* const ContactWallLabels[ContactWallCount] = { "contact_walls/near", "contact_walls/far" };

// The file name up to its last dot: data/a.b.xml gives a.b. Without a dot the whole name stays,
// since substr takes npos as "to the end".
std::string sceneLabel(const std::string& path)
{
	const std::string name = fs::path(path).filename().string();
	return name.substr(0, name.rfind('.'));
}

std::string firstLine(const std::string& text)
{
	return text.substr(0, text.find('\n'));
}
}

CBenchCompare::CBenchCompare(const SBenchOptions& options) :
	m_cOptions(options),
	m_eShown(ECS_EDIT),
	m_bShown(false),
	m_cStart(BenchClock::now())
{
}

CBenchCompare::~CBenchCompare()
{
	// The device goes before the staged files it read.
	m_pBench.reset();
}

// Keeps only the first cause, which run() prints, and returns false so that a caller can record
// the failure and leave in one statement.
bool CBenchCompare::cannotRun(const std::string& cause)
{
	if (m_sFailure.empty())
		m_sFailure = cause;
	return false;
}

// Goes to standard error, so standard output carries only the report. The seconds count from
// construction.
void CBenchCompare::progress(const std::string& text) const
{
	std::fprintf(stderr, "[compare] %s (%.1f s)\n", text.c_str(), millisecondsSince(m_cStart) / 1000.0);
}

int CBenchCompare::run()
{
	std::error_code code;
	const std::string root = fs::canonical(m_cOptions.rootDir, code).string();
	std::string error;
	// Checked before anything is staged or drawn, so an unusable folder ends the run at once and
	// not after the measurements.
	if (!checkOutputFolder(m_cOptions.compare.outDir, true, error))
	{
		std::fprintf(stderr, "orbelix_bench: the difference images cannot be written: %s\n", error.c_str());
		return CompareCannotRun;
	}
	// The chain stops at the first failure, so error holds that step's message. The order matters:
	// the sides are read with the scratch folder of a created stage, and only texts already read
	// can be shown.
	if (!m_cStage.create(error) || !m_cSides.read(root, m_cOptions.compare.baseline, m_cStage.getScratchFolder(), error)
			|| !m_cStage.linkRoot(root, error) || !m_cStage.show(m_cSides.getTexts(ECS_EDIT), error))
	{
		std::fprintf(stderr, "orbelix_bench: %s\n", error.c_str());
		return CompareCannotRun;
	}
	std::printf("compare: baseline %s against the working files of %s/data/shaders: %u of %u files differ\n",
			m_cSides.getBaselineName().c_str(), root.c_str(), m_cSides.countChangedFiles(),
			(unsigned)m_cSides.getTexts(ECS_EDIT).size());
	std::printf("compare: difference images into %s\n", m_cOptions.compare.outDir.c_str());
	std::fflush(stdout);

	// The bench works in the staged root, which starts with the edit's texts.
	SBenchOptions benchOptions = m_cOptions;
	benchOptions.rootDir = m_cStage.getRoot();
	m_pBench.reset(new CBench(benchOptions));
	if (!m_pBench->open())
		return CompareCannotRun;
	// The bench was opened on the edit's texts, so the edit counts as shown without a rebuild.
	m_eShown = ECS_EDIT;
	m_bShown = true;

	std::vector<std::string> scenes;
	// Every step that turns measured false goes through cannotRun(), so m_sFailure has a cause to
	// print below.
	bool measured = listComparedScenes(scenes) && tryBothSides();
	for (std::size_t i = 0; measured && i < scenes.size(); ++i)
	{
		for (const SCompareView& view : listViews(scenes[i]))
		{
			if (!measureView(scenes[i], view))
			{
				measured = false;
				break;
			}
		}
	}
	m_pBench.reset();
	if (!measured)
	{
		std::fprintf(stderr, "orbelix_bench: %s\n", m_sFailure.c_str());
		return CompareCannotRun;
	}

	std::printf("\n");
	m_cFigures.printLines(stdout);
	m_cFigures.printSummary(stdout);
	std::printf("Whole comparison: %.1f s wall\n", millisecondsSince(m_cStart) / 1000.0);
	std::fflush(stdout);
	// A failed output comes before worse quality: if both happen, the run returns
	// CompareOutputFailed. Worse quality changes the result only when failOnWorse is set.
	if (anyOutputFailed())
		return CompareOutputFailed;
	return m_cOptions.compare.failOnWorse && m_cFigures.anyQualityWorse() ? CompareQualityWorse : CompareDone;
}

// With no scenes asked for, takes the shipped ones in listScenes() order and then the contact
// fixture if it exists. Otherwise the order is that of the request, and a name asked for twice is
// measured twice. One unknown name fails the whole run.
bool CBenchCompare::listComparedScenes(std::vector<std::string>& scenes)
{
	std::vector<std::string> all;
	for (const std::string& name : listScenes())
		all.push_back(std::string(SceneFolder) + "/" + name);
	// With an error code passed in, a file that cannot be examined counts as absent instead of
	// throwing.
	std::error_code code;
	if (fs::is_regular_file(ContactFixture, code))
		all.push_back(ContactFixture);

	const std::vector<std::string>& asked = m_cOptions.compare.scenes;
	if (asked.empty())
	{
		scenes = all;
		return !scenes.empty() || cannotRun("no scenes in " + std::string(SceneFolder));
	}
	for (const std::string& name : asked)
	{
		bool found = false;
		for (const std::string& path : all)
		{
			// The search goes on after a match, so two files with the same label, such as a.xml
			// and a.irr, are both taken.
			if (sceneLabel(path) == name)
			{
				scenes.push_back(path);
				found = true;
			}
		}
		if (!found)
			return cannotRun("no scene " + name + " in " + SceneFolder + (name == ContactLabel ? " (nor the contact fixture)" : ""));
	}
	return true;
}

std::vector<SCompareView> CBenchCompare::listViews(const std::string& scene)
{
	// The contact fixture is measured from where its walls are seen; the
	// other scenes' views as --views chooses them, from their views files.
	std::vector<SCompareView> views;
	const std::string label = sceneLabel(scene);
	if (scene == ContactFixture)
	{
		const SCompareView start = { label, 0 };
		return std::vector<SCompareView>(1, start);
	}
	// This load only serves the choice of views; measureView() loads the scene again for each of
	// them.
	m_pBench->reloadScene(scene);
	// If no view is chosen the list stays empty, and run() passes over the scene without failing.
	for (u32 index : m_pBench->selectViews(label))
	{
		const SCompareView view = { CBench::viewLabel(label, index), index };
		views.push_back(view);
	}
	return views;
}

// Puts one side's texts into the stage and rebuilds every program from them. When that side is
// already in place it returns at once, so callers can ask before each turn at no cost.
bool CBenchCompare::showSide(ECompareSide side)
{
	if (m_bShown && m_eShown == side)
		return true;
	std::string error;
	if (!m_cStage.show(m_cSides.getTexts(side), error))
		return cannotRun(error);
	// Recorded before the build is checked, because the staged files are this side's from here on,
	// whether or not they build.
	m_eShown = side;
	m_bShown = true;
	COrbelixShaderTest& application = *m_pBench->m_pApplication;
	CBenchAccess::rebuildAllShaders(application);
	const std::string messages = application.getShaders()->getProgramBuilder()->getMessages();
	// Empty messages are the sign of success; any text ends the comparison, with its first line as
	// the cause.
	if (!messages.empty())
		return cannotRun(std::string("the ") + sideName(side) + "'s shader files do not build: " + firstLine(messages));
	return true;
}

bool CBenchCompare::tryBothSides()
{
	// The programs built at the start are the edit's; variants are built when
	// first drawn, so each mode is drawn once on each side.
	const std::string messages = m_pBench->m_pApplication->getShaders()->getProgramBuilder()->getMessages();
	if (!messages.empty())
		return cannotRun("the edit's shader files do not build: " + firstLine(messages));
	const ECompareSide Order[] = { ECS_BASELINE, ECS_EDIT };
	for (ECompareSide side : Order)
	{
		if (!showSide(side))
			return false;
		for (EShadowMode mode : m_cOptions.compare.modes)
		{
			// Only the first quality is drawn. The frame is there to make the mode's variants
			// build, so its timings are dropped.
			selectSettings(mode, m_cOptions.qualities.front());
			CStepTimer ignored;
			m_pBench->runSteppedFrame(ignored, EFC_PROGRAM);
		}
		// Asked again after drawing, because showSide() read the messages before these variants
		// were built.
		const std::string built = m_pBench->m_pApplication->getShaders()->getProgramBuilder()->getMessages();
		if (!built.empty())
			return cannotRun(std::string("the ") + sideName(side) + "'s shader files do not build: " + firstLine(built));
	}
	progress("both sides build");
	return true;
}

void CBenchCompare::selectSettings(EShadowMode mode, EShadowQuality quality)
{
	// Through Off, so every map starts afresh, as in the quality case.
	m_pBench->selectShadowMode(shaders::ESM_OFF);
	m_pBench->selectShadowQuality(quality);
	m_pBench->selectShadowMode(mode);
}

// Runs every mode and quality on both sides in each round. With 3 rounds, 2 modes and 2 qualities
// a view gets 3 * 2 * 2 * 2 = 24 cost measurements, but only 8 quality captures, all in the first
// round, and 4 difference images. False means that the view did not load or a side could not be
// shown.
bool CBenchCompare::measureView(const std::string& scene, const SCompareView& view)
{
	CBench& bench = *m_pBench;
	progress("scene " + view.label);
	bench.reloadScene(scene);
	COrbelixShaderTest& application = *bench.m_pApplication;
	// The view's camera and light; the modes and sides are the comparison's.
	if (!application.recallView(view.index))
		return cannotRun(view.label + ": the view does not load");
	scene::ICameraSceneNode* camera = application.getCamera();
	video::IVideoDriver* driver = bench.m_pDevice->getVideoDriver();
	shaders::COrbelixShaders* shaders = application.getShaders();
	const bool contactScene = scene == ContactFixture;

	const std::vector<EShadowMode>& modes = m_cOptions.compare.modes;
	const std::vector<EShadowQuality>& qualities = m_cOptions.qualities;
	const std::size_t settings = modes.size() * qualities.size();
	// The reference is traced once per mode for both sides; each side has
	// its own frames, Off included (the scene programs draw it too).
	std::unique_ptr<CCasterRays> rays;
	std::vector<std::unique_ptr<CShadowFigures> > figures(modes.size());
	SFrame off[ECS_COUNT];
	std::vector<SFrame> pictures[ECS_COUNT];
	pictures[ECS_BASELINE].resize(settings);
	pictures[ECS_EDIT].resize(settings);

	const unsigned rounds = m_cOptions.rounds;
	for (unsigned round = 0; round < rounds; ++round)
	{
		// Rounds 0 and 1 run baseline, edit, edit, baseline. Where two rounds meet the side stays
		// the same, so showSide() has nothing to rebuild there.
		for (int turn = 0; turn < ECS_COUNT; ++turn)
		{
			// The order reversed every other round: drift hits both sides alike.
			const ECompareSide side = (round % 2 == 0) == (turn == 0) ? ECS_BASELINE : ECS_EDIT;
			if (!showSide(side))
				return false;
			if (round == 0)
			{
				bench.selectShadowMode(shaders::ESM_OFF);
				CFrameVariant offFrame(driver, shaders, camera);
				for (unsigned i = 0; i < SettleFrames; ++i)
					bench.runSteppedFrame(offFrame, EFC_SCENE_ONLY);
				// Taken before the modes, since the figures below get their picture size from it
				// and measure() needs it beside the shadowed frames.
				off[side] = offFrame.getFrame();
				// Made on the first side shown and kept for the other: the sides differ in shader
				// files, not in casters.
				if (!rays)
					rays.reset(new CCasterRays(driver, *shaders));
			}
			for (std::size_t m = 0; m < modes.size(); ++m)
			{
				for (std::size_t q = 0; q < qualities.size(); ++q)
				{
					// Both sides use the same place for a setting, so their figures can be set
					// against each other.
					const SFigurePlace place = { view.label, (int)modes[m],
						shaders::COrbelixShaders::getShadowMapSize(qualities[q]) };
					progress("scene " + view.label + " mode " + std::to_string(place.mode) + " side "
							+ std::to_string(place.side) + " round " + std::to_string(round + 1) + "/"
							+ std::to_string(rounds) + " " + sideName(side));
					selectSettings(modes[m], qualities[q]);
					if (round == 0)
					{
						// The trace depends on camera, picture size, light and how the mode treats
						// alpha, not on the map's side. One trace made at the first quality
						// therefore serves all qualities and both sides.
						if (!figures[m])
						{
							figures[m].reset(new CShadowFigures(camera, off[side].width, off[side].height,
									shaders->getLightDirection()));
							figures[m]->traceSurfaces(*rays);
							figures[m]->traceReference(*rays, referenceSeesAlphaChannel(modes[m]));
						}
						SModeFrames frames;
						frames.side = place.side;
						captureQualityFrames(frames);
						// Settings lie mode by mode: with 3 qualities, the second mode's third
						// quality is at 1 * 3 + 2 = 5. The loop that writes the images uses the
						// same formula.
						pictures[side][m * qualities.size() + q] = frames.shadowed;
						addQualityFigures(place, side, *figures[m], figures[m]->measure(frames, off[side]), contactScene);
					}
					// Runs in later rounds too, where it is the only measurement.
					measureCost(place, side);
				}
			}
		}
	}

	// By now both sides' pictures are there, and writing the files falls outside the timed frames.
	for (std::size_t m = 0; m < modes.size(); ++m)
	{
		for (std::size_t q = 0; q < qualities.size(); ++q)
		{
			const SFigurePlace place = { view.label, (int)modes[m], shaders::COrbelixShaders::getShadowMapSize(qualities[q]) };
			const std::size_t index = m * qualities.size() + q;
			writePictures(place, pictures[ECS_BASELINE][index], pictures[ECS_EDIT][index]);
		}
	}
	return true;
}

// Draws the frames that measure() needs for the mode and quality selected beforehand. The caller
// must set frames.side first, because the nudge amounts are divided by it.
void CBenchCompare::captureQualityFrames(SModeFrames& frames)
{
	CBench& bench = *m_pBench;
	shaders::COrbelixShaders* shaders = bench.m_pApplication->getShaders();
	scene::ICameraSceneNode* camera = bench.m_pApplication->getCamera();
	video::IVideoDriver* driver = bench.m_pDevice->getVideoDriver();

	CFrameVariant plain(driver, shaders, camera);
	for (unsigned i = 0; i < SettleFrames; ++i)
		bench.runSteppedFrame(plain, EFC_SCENE_ONLY);
	frames.shadowed = plain.getFrame();
	// Read straight after the plain frame, so the matrices belong to that picture and not to a
	// nudged one.
	frames.nearLight = shaders->getLightCameraNear()->getProjectionMatrix() * shaders->getLightCameraNear()->getViewMatrix();
	frames.farLight = shaders->getLightCameraFar()->getProjectionMatrix() * shaders->getLightCameraFar()->getViewMatrix();

	const double side = frames.side;
	const double tangent = std::tan(camera->getFOV() * 0.5);
	// Twice the range times the tangent is the height of the view at NearLightRange, and dividing
	// by side gives one texel's share of it. All amounts shrink as the map grows: the third is
	// 0.25 / 512, about 0.00049, at side 512 and half that at 1024. The leading 0 moves nothing.
	const double amounts[ECN_COUNT] = { 0.0, NudgeTexels * 2.0 * shaders::NearLightRange * tangent / side,
		NudgeTexels / side, NudgeTexels * shaders::NearLightRange / side };
	for (int nudge = ECN_SIDEWAYS; nudge < ECN_COUNT; ++nudge)
	{
		// A new variant for each nudge, so every frame carries a single nudge and the amounts do
		// not add up.
		CFrameVariant nudged(driver, shaders, camera);
		nudged.nudgeCamera((ECameraNudge)nudge, amounts[nudge]);
		bench.runSteppedFrame(nudged, EFC_SCENE_ONLY);
		frames.nudged[nudge] = nudged.getFrame();
	}
	// Darkened maps last: the pass clears only where casters were.
	CFrameVariant nearDark(driver, shaders, camera);
	nearDark.darkenMap(shaders::ESMAP_NEAR_SOLID);
	bench.runSteppedFrame(nearDark, EFC_SCENE_ONLY);
	frames.nearDark = nearDark.getFrame();
	// Darkens the near map again and the far one as well, so this frame differs from nearDark by
	// the far map's part alone.
	CFrameVariant dark(driver, shaders, camera);
	dark.darkenMap(shaders::ESMAP_NEAR_SOLID);
	dark.darkenMap(shaders::ESMAP_FAR_SOLID);
	bench.runSteppedFrame(dark, EFC_SCENE_ONLY);
	frames.dark = dark.getFrame();
}

// Files one setting's results for one side. An ordinary scene gives the pixel figures from result;
// the contact fixture leaves result aside and gives one gap per wall.
void CBenchCompare::addQualityFigures(const SFigurePlace& place, ECompareSide side, const CShadowFigures& figures,
		const SFigures& result, bool contactScene)
{
	if (!contactScene)
	{
		// Without checked pixels no figure says anything.
		const bool checked = result.checkedPixels > 0;
		// Of the nudges, only the sideways one's shimmer is reported.
		m_cFigures.addQuality("shimmer", place, side, checked, result.shimmerPct[ECN_SIDEWAYS]);
		m_cFigures.addQuality("error", place, side, checked, result.meanError);
		m_cFigures.addQuality("edge_error", place, side, checked, result.edgeError);
		m_cFigures.addQuality("acne", place, side, checked, result.acnePct);
		m_cFigures.addQuality("leak", place, side, checked, result.leakPermille);
		m_cFigures.addQuality("seam", place, side, checked, result.seamPct);
		return;
	}
	// The contact fixture: its thin walls' gaps only, as in the quality case.
	const core::vector3df light = m_pBench->m_pApplication->getShaders()->getLightDirection();
	const core::dimension2du size = m_pBench->m_pDevice->getVideoDriver()->getScreenSize();
	for (int wall = 0; wall < ContactWallCount; ++wall)
	{
		// A wall that the scene lacks arrives as null and comes back with found false, so its gap
		// is passed on as not measured. The search reaches as far as the wall's shadow: for a wall
		// 2 high and light from (0.6, 0.8, 0) square to it, 2 * 0.6 / 0.8 = 1.5 units.
		const SContactGap gap = measureContactGap(figures,
				m_pBench->m_pDevice->getSceneManager()->getSceneNodeFromName(ContactWalls[wall]),
				core::vector3d<double>(light.X, light.Y, light.Z).normalize(), size.Width, size.Height);
		// The wall's label stands in for the view's, which keeps the near and far walls apart in
		// the report.
		const SFigurePlace wallPlace = { ContactWallLabels[wall], place.mode, place.side };
		m_cFigures.addQuality("contact_gap", wallPlace, side, gap.found, gap.units);
	}
}

void CBenchCompare::measureCost(const SFigurePlace& place, ECompareSide side)
{
	// The first frame after a change of mode or side may do one-time work, so it gets a timer of
	// its own that is thrown away.
	CStepTimer warmUp;
	m_pBench->runSteppedFrame(warmUp, EFC_PROGRAM);
	CStepTimer timer;
	for (unsigned i = 0; i < CostFrames; ++i)
		m_pBench->runSteppedFrame(timer, EFC_PROGRAM);
	// A median of three frames ignores a single slow one: 2.0, 2.1 and 9.0 ms give 2.1.
	m_cFigures.addCost("main_draw_cpu_ms", place, side, timer.medianOf(EFS_MAIN_DRAW).cpuMs);
	m_cFigures.addCost("shadow_maps_cpu_ms", place, side, timer.medianOf(EFS_SHADOW_MAPS).cpuMs);
	// Adds up the medians of the steps, so it need not equal the time of any one frame.
	m_cFigures.addCost("frame_cpu_ms", place, side, timer.sumOfMedians(true).cpuMs);
}

void CBenchCompare::writePictures(const SFigurePlace& place, const SFrame& baseline, const SFrame& edit)
{
	const SPictureDifference difference = comparePictures(baseline, edit);
	// Recorded before the image is written, so a failed write loses the image but not the figures.
	m_cFigures.addPictures(place, difference.changedPixels, difference.maxChange);
	std::string name = place.scene;
	// A slash would name a subfolder, so it is replaced, as is the @ sign. The label a@2 in mode 3
	// at side 1024 becomes a_2_mode3_1024.png.
	for (char& c : name)
	{
		if (c == '/' || c == '@')
			c = '_';
	}
	const std::string path = (fs::path(m_cOptions.compare.outDir)
			/ (name + "_mode" + std::to_string(place.mode) + "_" + std::to_string(place.side) + ".png")).string();
	std::string error;
	// A failed image is counted by the writer: the run ends with exit 1.
	if (!writeDifferenceImage(m_pBench->m_pDevice->getVideoDriver(), baseline, edit, difference, path, error))
		std::fprintf(stderr, "orbelix_bench: could not write the difference image %s\n", error.c_str());
}

} // end namespace bench
} // end namespace orbelix
