// The figures of a comparison, per side, and what they say: one line per
// figure that a script can read, then a summary for a person.
#ifndef ORBELIX_BENCH_C_COMPARE_FIGURES_H
#define ORBELIX_BENCH_C_COMPARE_FIGURES_H

#include <cstdio>
#include <string>
#include <vector>

#include "CShaderSides.h"

namespace orbelix
{
namespace bench
{

enum EFigureKind
{
	//! From rendered frames, which repeat exactly: any change counts.
	EFK_QUALITY = 0,
	//! Times: a change counts beyond the spread between rounds of one side.
	EFK_COST,
	//! The edit's main view against the baseline's: same or changed.
	EFK_PICTURE
};

enum EVerdict
{
	EV_SAME = 0,
	EV_BETTER,
	EV_WORSE,
	EV_CHANGED,
	EV_NOT_MEASURED
};

//! Where a figure was measured.
struct SFigurePlace
{
	std::string scene;
	int mode;
	unsigned side;
};

class CCompareFigures
{
public:
	//! A quality figure of one side; measured false for n/a.
	void addQuality(const char* figure, const SFigurePlace& place, ECompareSide side, bool measured, double value);
	//! One round's median of a cost of one side.
	void addCost(const char* figure, const SFigurePlace& place, ECompareSide side, double value);
	//! The pictures of the two sides: changed pixels and the largest channel difference.
	void addPictures(const SFigurePlace& place, unsigned changedPixels, unsigned maxChange);

	//! The lines "compare FIGURE SCENE MODE SIDE BASELINE EDIT CHANGE VERDICT".
	void printLines(std::FILE* out) const;
	//! Counts of each verdict and the largest changes, a line each.
	void printSummary(std::FILE* out) const;
	bool anyQualityWorse() const;

private:
	struct SFigure
	{
		std::string name;
		EFigureKind kind;
		SFigurePlace place;
		//! Per side: one value (quality, pictures) or one per round (costs);
		//! none where it could not be measured.
		std::vector<double> values[ECS_COUNT];
	};

	SFigure& find(const char* figure, EFigureKind kind, const SFigurePlace& place);
	static double valueOf(const SFigure& figure, ECompareSide side);
	static double changeOf(const SFigure& figure);
	static EVerdict verdictOf(const SFigure& figure);
	//! How large a change is, to rank them: relative for every kind.
	static double sizeOf(const SFigure& figure);
	static std::string formatValue(const SFigure& figure, double value);

	std::vector<SFigure> m_aFigures;
};

const char* verdictName(EVerdict verdict);

} // end namespace bench
} // end namespace orbelix

#endif
