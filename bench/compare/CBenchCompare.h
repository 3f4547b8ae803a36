// orbelix_bench --compare BASELINE: the working shader files against a
// baseline's on the same scenes, modes and map sides, in alternating rounds
// in one process: the staged shader folder holds one side's texts at a time
// and every program is built again from them at each change of side.
#ifndef ORBELIX_BENCH_C_BENCH_COMPARE_H
#define ORBELIX_BENCH_C_BENCH_COMPARE_H

#include <memory>
#include <string>
#include <vector>

#include "CCompareFigures.h"
#include "CFrameVariant.h"
#include "CShaderSides.h"
#include "CShaderStage.h"
#include "FrameStats.h"
#include "SBenchOptions.h"

namespace orbelix
{
namespace bench
{

class CBench;
class CShadowFigures;
struct SModeFrames;
struct SFigures;

//! Exit statuses of a comparison.
const int CompareDone = 0;
const int CompareOutputFailed = 1;
const int CompareCannotRun = 2;
const int CompareQualityWorse = 3;

//! One view of a scene to measure: its start view or one of its saved views.
struct SCompareView
{
	//! The scene's name, or name@N for saved view N.
	std::string label;
	//! 0 for the start view, N for saved view N.
	irr::u32 index;
};

class CBenchCompare
{
public:
	//! options.rootDir: the folder holding the working data/, the working folder.
	explicit CBenchCompare(const SBenchOptions& options);
	~CBenchCompare();

	//! The whole comparison; returns the exit status.
	int run();

private:
	CBenchCompare(const CBenchCompare&);
	CBenchCompare& operator=(const CBenchCompare&);

	//! The scenes to compare as paths below the staged root; false (with
	//! the cause noted) for a scene asked for that is not there.
	bool listComparedScenes(std::vector<std::string>& scenes);
	std::vector<SCompareView> listViews(const std::string& scene);
	//! Both sides build, in every mode compared, before anything is measured.
	bool tryBothSides();
	//! The staged files hold side's texts and every program is built from them.
	bool showSide(ECompareSide side);
	bool measureView(const std::string& scene, const SCompareView& view);
	//! The frames of one mode and side for the quality figures.
	void captureQualityFrames(SModeFrames& frames);
	void addQualityFigures(const SFigurePlace& place, ECompareSide side, const CShadowFigures& figures,
			const SFigures& result, bool contactScene);
	void measureCost(const SFigurePlace& place, ECompareSide side);
	void selectSettings(shaders::EShadowMode mode, shaders::EShadowQuality quality);
	//! Adds the pictures' figures and writes their difference image.
	void writePictures(const SFigurePlace& place, const SFrame& baseline, const SFrame& edit);
	//! Notes why the comparison cannot go on; false, to return at once.
	bool cannotRun(const std::string& cause);
	void progress(const std::string& text) const;

	SBenchOptions m_cOptions;
	CShaderStage m_cStage;
	CShaderSides m_cSides;
	CCompareFigures m_cFigures;
	std::unique_ptr<CBench> m_pBench; // ours, open on the staged root while measuring
	ECompareSide m_eShown;
	bool m_bShown;
	std::string m_sFailure;
	BenchClock::time_point m_cStart;
};

} // end namespace bench
} // end namespace orbelix

#endif
