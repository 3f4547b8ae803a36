/*
 * Gathers measured values per figure and side, then judges and prints them. The add methods find
 * or create a record by name, scene, mode and side and store values under the baseline or the
 * edit; nothing is judged until output. Verdicts come first, and only a figure with values on both
 * sides goes on to be weighed as a change, because that step reads values that must exist. Lines
 * are printed in the order in which figures were first added.
 */
#include "CCompareFigures.h"

#include <algorithm>
#include <cmath>

#include "FrameStats.h"

namespace orbelix
{
namespace bench
{

namespace
{
//! Changes listed in the summary, the largest first.
const std::size_t SummaryChanges = 10;
//! Below this a baseline counts as zero when a change is weighed against it.
const double TinyValue = 1e-9;

double spreadOf(const std::vector<double>& rounds)
{
	if (rounds.empty())
		return 0.0;
	const std::pair<std::vector<double>::const_iterator, std::vector<double>::const_iterator> range =
			std::minmax_element(rounds.begin(), rounds.end());
	return *range.second - *range.first;
}

std::string formatNumber(const char* format, double value)
{
	char text[48];
	std::snprintf(text, sizeof(text), format, value);
	return text;
}
}

const char* verdictName(EVerdict verdict)
{
	static const char* const Names[] = { "same", "better", "worse", "changed", "n/a" };
	return Names[verdict];
}

// The kind is not part of the key: a figure keeps the kind it was first added with. The returned
// reference lasts only until the next figure is added, since push_back may move the records.
CCompareFigures::SFigure& CCompareFigures::find(const char* figure, EFigureKind kind, const SFigurePlace& place)
{
	for (SFigure& known : m_aFigures)
	{
		if (known.name == figure && known.place.scene == place.scene && known.place.mode == place.mode
				&& known.place.side == place.side)
			return known;
	}
	SFigure added;
	added.name = figure;
	added.kind = kind;
	added.place = place;
	m_aFigures.push_back(added);
	return m_aFigures.back();
}

void CCompareFigures::addQuality(const char* figure, const SFigurePlace& place, ECompareSide side, bool measured,
		double value)
{
	// Not measured: no value, so the figure says n/a on this side.
	SFigure& known = find(figure, EFK_QUALITY, place);
	// Clearing first makes a repeated measurement replace the old value, where addCost collects
	// one per round.
	known.values[side].clear();
	if (measured)
		known.values[side].push_back(value);
}

void CCompareFigures::addCost(const char* figure, const SFigurePlace& place, ECompareSide side, double value)
{
	find(figure, EFK_COST, place).values[side].push_back(value);
}

void CCompareFigures::addPictures(const SFigurePlace& place, unsigned changedPixels, unsigned maxChange)
{
	const char* const Names[] = { "pixels_changed", "max_change" };
	const unsigned Values[] = { changedPixels, maxChange };
	for (int i = 0; i < 2; ++i)
	{
		// The baseline is stored as 0, so the edit's value is the change itself: 120 changed
		// pixels print as 0, 120 and a change of 120, and 0 pixels come out as the same.
		SFigure& known = find(Names[i], EFK_PICTURE, place);
		known.values[ECS_BASELINE].assign(1, 0.0);
		known.values[ECS_EDIT].assign(1, (double)Values[i]);
	}
}

double CCompareFigures::valueOf(const SFigure& figure, ECompareSide side)
{
	// A cost stands for the median of its rounds; the other kinds hold one value. front() needs
	// that value to exist, so callers check for an empty side first.
	std::vector<double> values = figure.values[side];
	return figure.kind == EFK_COST ? median(values) : values.front();
}

double CCompareFigures::changeOf(const SFigure& figure)
{
	const double baseline = valueOf(figure, ECS_BASELINE);
	const double edit = valueOf(figure, ECS_EDIT);
	if (figure.kind == EFK_COST)
		return baseline > 0.0 ? edit / baseline : 0.0;
	return edit - baseline;
}

EVerdict CCompareFigures::verdictOf(const SFigure& figure)
{
	if (figure.values[ECS_BASELINE].empty() || figure.values[ECS_EDIT].empty())
		return EV_NOT_MEASURED;
	const double baseline = valueOf(figure, ECS_BASELINE);
	const double edit = valueOf(figure, ECS_EDIT);
	if (figure.kind == EFK_PICTURE)
		return edit == baseline ? EV_SAME : EV_CHANGED;
	// Every figure is lower for the better.
	const double difference = edit - baseline;
	// Costs of 2.0, 2.1, 2.3 against 2.4, 2.5, 2.6 have medians 2.1 and 2.5; the difference of 0.4
	// exceeds the larger spread, 0.3, so the edit is worse. With a single round per side the
	// spread is 0 and any difference counts.
	double allowed = 0.0;
	if (figure.kind == EFK_COST)
		allowed = std::max(spreadOf(figure.values[ECS_BASELINE]), spreadOf(figure.values[ECS_EDIT]));
	if (std::fabs(difference) <= allowed)
		return EV_SAME;
	return difference < 0.0 ? EV_BETTER : EV_WORSE;
}

double CCompareFigures::sizeOf(const SFigure& figure)
{
	const double baseline = valueOf(figure, ECS_BASELINE);
	const double edit = valueOf(figure, ECS_EDIT);
	// The logarithm weighs a halving like a doubling: 2 to 4 and 4 to 2 both give 0.69.
	if (figure.kind == EFK_COST)
		return baseline > 0.0 && edit > 0.0 ? std::fabs(std::log(edit / baseline)) : 0.0;
	// TinyValue keeps a zero baseline from dividing by zero; such a change ranks very high, as 0
	// to 0.001 gives a million.
	return std::fabs(edit - baseline) / std::max(std::fabs(baseline), TinyValue);
}

std::string CCompareFigures::formatValue(const SFigure& figure, double value)
{
	if (figure.kind == EFK_PICTURE)
		return formatNumber("%.0f", value);
	return formatNumber(figure.kind == EFK_COST ? "%.2f" : "%.4g", value);
}

void CCompareFigures::printLines(std::FILE* out) const
{
	for (const SFigure& figure : m_aFigures)
	{
		const EVerdict verdict = verdictOf(figure);
		const std::string baseline = figure.values[ECS_BASELINE].empty() ? "n/a"
				: formatValue(figure, valueOf(figure, ECS_BASELINE));
		const std::string edit = figure.values[ECS_EDIT].empty() ? "n/a" : formatValue(figure, valueOf(figure, ECS_EDIT));
		std::string change = "n/a";
		if (verdict != EV_NOT_MEASURED)
		{
			change = figure.kind == EFK_COST ? formatNumber("%.3f", changeOf(figure))
					: figure.kind == EFK_PICTURE ? formatValue(figure, changeOf(figure))
					: formatNumber("%+.4g", changeOf(figure));
		}
		std::fprintf(out, "compare %s %s %d %u %s %s %s %s\n", figure.name.c_str(), figure.place.scene.c_str(),
				figure.place.mode, figure.place.side, baseline.c_str(), edit.c_str(), change.c_str(),
				verdictName(verdict));
	}
	std::fflush(out);
}

void CCompareFigures::printSummary(std::FILE* out) const
{
	unsigned counts[EV_NOT_MEASURED + 1] = {};
	unsigned pictures = 0;
	std::vector<const SFigure*> changes;
	for (const SFigure& figure : m_aFigures)
	{
		const EVerdict verdict = verdictOf(figure);
		if (figure.kind == EFK_PICTURE)
		{
			// One picture, two figures: counted once.
			if (figure.name == "pixels_changed")
			{
				++pictures;
				if (verdict == EV_CHANGED)
					++counts[EV_CHANGED];
			}
			continue;
		}
		// verdictOf gives EV_CHANGED to pictures alone, so that count stays free of quality and
		// cost figures.
		++counts[verdict];
		if (verdict == EV_BETTER || verdict == EV_WORSE)
			changes.push_back(&figure);
	}
	// Changes of equal size stay in the order they were added.
	std::stable_sort(changes.begin(), changes.end(),
			[](const SFigure* a, const SFigure* b) { return sizeOf(*a) > sizeOf(*b); });

	std::fprintf(out, "\nSummary: %u better, %u worse, %u same, %u n/a; pictures: %u of %u changed\n",
			counts[EV_BETTER], counts[EV_WORSE], counts[EV_SAME], counts[EV_NOT_MEASURED], counts[EV_CHANGED], pictures);
	if (!changes.empty())
		std::fprintf(out, "Largest changes (baseline -> edit):\n");
	for (std::size_t i = 0; i < changes.size() && i < SummaryChanges; ++i)
	{
		const SFigure& figure = *changes[i];
		const std::string change = figure.kind == EFK_COST ? formatNumber("x%.2f", changeOf(figure))
				: formatNumber("%+.3g", changeOf(figure));
		std::fprintf(out, "  %-6s %s %s m%d %u: %s -> %s (%s)\n", verdictName(verdictOf(figure)), figure.name.c_str(),
				figure.place.scene.c_str(), figure.place.mode, figure.place.side,
				formatValue(figure, valueOf(figure, ECS_BASELINE)).c_str(),
				formatValue(figure, valueOf(figure, ECS_EDIT)).c_str(), change.c_str());
	}
	std::fflush(out);
}

// A quality figure has no tolerance, so the smallest rise is enough; slower costs and changed
// pictures do not count.
bool CCompareFigures::anyQualityWorse() const
{
	for (const SFigure& figure : m_aFigures)
	{
		if (figure.kind == EFK_QUALITY && verdictOf(figure) == EV_WORSE)
			return true;
	}
	return false;
}

} // end namespace bench
} // end namespace orbelix
