/*
 * Collects line series and bands into panels and turns them into one SVG document with the panels
 * side by side. Series go to the panel added last, so a panel has to be added before its data.
 * Nothing is drawn until render, which walks the panels and has renderPanel append each one's
 * markup to a shared string. There the extent of the data fixes the axes first, and the grid,
 * bands, lines and legend are then placed through the same two coordinate mappings. Later elements
 * cover earlier ones, so the order of the appends matters.
 */
#include "CSvgPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "OutputFiles.h"

namespace orbelix
{
namespace bench
{

namespace
{
// Panel geometry in SVG pixels.
const double PanelWidth = 420.0;
const double PanelHeight = 300.0;
const double TitleHeight = 34.0;
const double MarginLeft = 58.0;
const double MarginRight = 16.0;
const double MarginTop = 28.0;
const double MarginBottom = 46.0;
const int YTickCount = 5;
const double LegendLine = 15.0;
// Rough advance of one character of the 12 px font, for sizing text boxes.
const double CharWidth = 6.8;
// Space between the y label's baseline and the panel's edge, and between
// the tick labels and the axis.
const double YLabelInset = 16.0;
// The y label's glyphs below its baseline, with a gap before the tick labels.
const double YLabelClearance = 6.0;
const double TickGap = 6.0;
const double LegendPadding = 8.0;
// Points taken along each line when looking for the emptiest corner.
const int LegendSamples = 24;

// Colour-blind friendly (Okabe and Ito).
const char* const Palette[] = { "#0072B2", "#D55E00", "#009E73", "#CC79A7", "#E69F00", "#56B4E9",
	"#000000", "#F0E442" };
const int PaletteSize = sizeof(Palette) / sizeof(Palette[0]);

// Works character by character in one pass, so the ampersand of a replacement is never escaped
// again. Needed for titles, axis labels and series names, which would otherwise break the XML.
std::string escape(const std::string& text)
{
	std::string out;
	for (char c : text)
	{
		switch (c)
		{
		case '&': out += "&amp;"; break;
		case '<': out += "&lt;"; break;
		case '>': out += "&gt;"; break;
		case '"': out += "&quot;"; break;
		default: out += c;
		}
	}
	return out;
}

// Coordinates keep one decimal, a tenth of a pixel, which keeps the document short. Tick texts go
// through label instead.
std::string number(double value)
{
	char text[32];
	std::snprintf(text, sizeof(text), "%.1f", value);
	return text;
}

// A tick label: no decimals where none are needed.
std::string label(double value)
{
	char text[32];
	// The tolerance absorbs the rounding that builds up when ticks are summed step by step, so a
	// value a hair off 3 still prints as 3.
	if (std::fabs(value - std::round(value)) < 1e-9)
		std::snprintf(text, sizeof(text), "%.0f", value);
	else
		std::snprintf(text, sizeof(text), "%g", value);
	return text;
}

// 1, 2 or 5 times a power of ten, at least span / YTickCount.
double niceStep(double span)
{
	// An empty or all-zero panel has span 0, whose logarithm is not finite. A step of 1 gives it
	// an axis from 0 to 1.
	if (span <= 0.0)
		return 1.0;
	// For a span of 37, raw is 7.4 and power is 1; the factors 1, 2 and 5 fall short, so the step
	// is 10.
	const double raw = span / YTickCount;
	const double power = std::pow(10.0, std::floor(std::log10(raw)));
	for (double factor : { 1.0, 2.0, 5.0, 10.0 })
	{
		if (factor * power >= raw)
			return factor * power;
	}
	// Ten times the power is at least raw by construction, so only rounding in the logarithm can
	// lead here.
	return 10.0 * power;
}

// Wraps the index into the palette, for negative numbers too: with 8 entries, 9 gives entry 1 and
// -1 gives entry 7. The second modulo is needed because % keeps the sign of its left operand.
const char* colourOf(int colour)
{
	return Palette[((colour % PaletteSize) + PaletteSize) % PaletteSize];
}
} // end anonymous namespace

CSvgPlot::CSvgPlot(const std::string& title) :
	m_sTitle(title)
{
}

// The new panel becomes the target of the addSeries and addBand calls that follow. Its colour
// counter starts at 0, so automatic colours repeat from panel to panel.
void CSvgPlot::addPanel(const std::string& title, const std::string& xLabel, const std::string& yLabel, bool logX)
{
	SPanel panel;
	panel.title = title;
	panel.xLabel = xLabel;
	panel.yLabel = yLabel;
	panel.logX = logX;
	panel.nextColour = 0;
	m_aPanels.push_back(panel);
}

void CSvgPlot::addSeries(const std::string& name, const std::vector<double>& x, const std::vector<double>& y,
		ELineStyle style, int colour)
{
	SSeries series = { name, x, y, std::vector<double>(), style, colour, false };
	addToPanel(series);
}

// The lower edge is stored as the series' y and the upper one as high, so code that reads y sees
// the bottom of a band.
void CSvgPlot::addBand(const std::string& name, const std::vector<double>& x, const std::vector<double>& low,
		const std::vector<double>& high, int colour)
{
	SSeries series = { name, x, low, high, ELS_SOLID, colour, true };
	addToPanel(series);
}

void CSvgPlot::addToPanel(SSeries series)
{
	// Data added before any panel gets an untitled one with a linear x axis, so back() has
	// something to return.
	if (m_aPanels.empty())
		addPanel("", "", "", false);
	SPanel& panel = m_aPanels.back();
	// A negative colour asks for the next free one. Explicit colours do not advance the counter,
	// so an automatic series may share a colour with an explicit one.
	if (series.colour < 0)
		series.colour = panel.nextColour++;
	// Cuts x and y to the shorter of the two, so the drawing loops can index both by the size of
	// x. A band's upper edge is brought to the same length, padded with 0 if it was short.
	const std::size_t count = std::min(series.x.size(), series.y.size());
	series.x.resize(count);
	series.y.resize(count);
	if (series.band)
		series.high.resize(count, 0.0);
	panel.series.push_back(series);
}

std::string CSvgPlot::render() const
{
	// Counts at least one panel, so a plot without any still has a page of nonzero width for its
	// title.
	const std::size_t panels = std::max<std::size_t>(m_aPanels.size(), 1);
	const double width = PanelWidth * panels;
	const double height = PanelHeight + TitleHeight;
	std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\""
			+ number(height) + "\" viewBox=\"0 0 " + number(width) + " " + number(height)
			+ "\" font-family=\"sans-serif\" font-size=\"12\">\n";
	out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
	out += "<text x=\"" + number(width / 2) + "\" y=\"22\" text-anchor=\"middle\" font-size=\"15\">"
			+ escape(m_sTitle) + "</text>\n";
	for (std::size_t i = 0; i < m_aPanels.size(); ++i)
		renderPanel(m_aPanels[i], PanelWidth * i, out);
	out += "</svg>\n";
	return out;
}

void CSvgPlot::renderPanel(const SPanel& panel, double left, std::string& out) const
{
	const double top = TitleHeight;
	const double plotRight = left + PanelWidth - MarginRight;
	const double plotTop = top + MarginTop;
	const double plotBottom = top + PanelHeight - MarginBottom;

	// The data's extent; y always starts at 0, so ratios read off the plot.
	std::vector<double> xs;
	double yMax = 0.0;
	for (const SSeries& series : panel.series)
	{
		for (std::size_t i = 0; i < series.x.size(); ++i)
		{
			// A logarithmic axis has no place for zero or negative x, so such values neither set
			// the range nor get a tick.
			if (!panel.logX || series.x[i] > 0.0)
				xs.push_back(series.x[i]);
			yMax = std::max(yMax, series.y[i]);
			if (series.band)
				yMax = std::max(yMax, series.high[i]);
		}
	}
	// Sorting comes first because unique only removes neighbours; x values shared by several
	// series then get one tick.
	std::sort(xs.begin(), xs.end());
	xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
	// On a logarithmic axis, positions are base-2 exponents: 1024, 2048 and 4096 become 10, 11 and
	// 12 and so stand evenly spaced. The lower limit keeps the logarithm finite.
	auto axisX = [&](double x) { return panel.logX ? std::log2(std::max(x, 1e-300)) : x; };
	const double xMin = xs.empty() ? 0.0 : axisX(xs.front());
	double xMax = xs.empty() ? 1.0 : axisX(xs.back());
	// With a single x value the range would be 0 and px would divide by it. Widening it puts that
	// value on the left edge.
	if (xMax <= xMin)
		xMax = xMin + 1.0;
	const double yStep = niceStep(yMax);
	// Rounds up to a whole number of steps: a maximum of 37 with step 10 gives 40. It is at least
	// one step, so py never divides by 0.
	const double yTop = std::max(yStep, std::ceil(yMax / yStep) * yStep);
	// The axis moves right as far as the widest tick label needs, so the
	// y label never runs into it.
	std::vector<double> yTicks;
	std::size_t tickChars = 0;
	// The extra half step keeps the top tick even if the repeated addition lands slightly above
	// yTop.
	for (double y = 0.0; y <= yTop + yStep * 0.5; y += yStep)
	{
		yTicks.push_back(y);
		tickChars = std::max(tickChars, label(y).size());
	}
	// The label side needs 28 pixels plus 6.8 per character. Four characters take 55.2 and leave
	// the margin at 58; five take 62 and push the axis right.
	const double plotLeft = left + std::max(MarginLeft, YLabelInset + YLabelClearance + TickGap + CharWidth * tickChars);

	auto px = [&](double x) { return plotLeft + (axisX(x) - xMin) / (xMax - xMin) * (plotRight - plotLeft); };
	// SVG's y grows downwards, so values are subtracted from the bottom edge.
	auto py = [&](double y) { return plotBottom - y / yTop * (plotBottom - plotTop); };

	out += "<g>\n";
	out += "<text x=\"" + number((plotLeft + plotRight) / 2) + "\" y=\"" + number(top + 16)
			+ "\" text-anchor=\"middle\" font-size=\"13\">" + escape(panel.title) + "</text>\n";
	// Grid and y ticks.
	for (double y : yTicks)
	{
		out += "<line x1=\"" + number(plotLeft) + "\" y1=\"" + number(py(y)) + "\" x2=\"" + number(plotRight)
				+ "\" y2=\"" + number(py(y)) + "\" stroke=\"#e0e0e0\"/>\n";
		out += "<text x=\"" + number(plotLeft - TickGap) + "\" y=\"" + number(py(y) + 4) + "\" text-anchor=\"end\">"
				+ label(y) + "</text>\n";
	}
	// x ticks: the data's own x values.
	for (double x : xs)
	{
		out += "<line x1=\"" + number(px(x)) + "\" y1=\"" + number(plotBottom) + "\" x2=\"" + number(px(x))
				+ "\" y2=\"" + number(plotBottom + 4) + "\" stroke=\"black\"/>\n";
		out += "<text x=\"" + number(px(x)) + "\" y=\"" + number(plotBottom + 17) + "\" text-anchor=\"middle\">"
				+ label(x) + "</text>\n";
	}
	out += "<rect x=\"" + number(plotLeft) + "\" y=\"" + number(plotTop) + "\" width=\""
			+ number(plotRight - plotLeft) + "\" height=\"" + number(plotBottom - plotTop)
			+ "\" fill=\"none\" stroke=\"black\"/>\n";
	out += "<text x=\"" + number((plotLeft + plotRight) / 2) + "\" y=\"" + number(plotBottom + 36)
			+ "\" text-anchor=\"middle\">" + escape(panel.xLabel) + "</text>\n";
	out += "<text transform=\"translate(" + number(left + YLabelInset) + " " + number((plotTop + plotBottom) / 2)
			+ ") rotate(-90)\" text-anchor=\"middle\">" + escape(panel.yLabel) + "</text>\n";

	// Bands first, lines over them.
	for (const SSeries& series : panel.series)
	{
		if (!series.band || series.x.empty())
			continue;
		// The outline runs along the upper edge from left to right and back along the lower edge,
		// which makes one closed shape.
		std::string points;
		for (std::size_t i = 0; i < series.x.size(); ++i)
			points += number(px(series.x[i])) + "," + number(py(series.high[i])) + " ";
		for (std::size_t i = series.x.size(); i-- > 0;)
			points += number(px(series.x[i])) + "," + number(py(series.y[i])) + " ";
		out += "<polygon points=\"" + points + "\" fill=\"" + colourOf(series.colour)
				+ "\" fill-opacity=\"0.2\" stroke=\"none\"/>\n";
	}
	for (const SSeries& series : panel.series)
	{
		if (series.band)
			continue;
		const std::string dash = series.style == ELS_DASHED ? " stroke-dasharray=\"6 4\"" : "";
		std::string points;
		// Ends the current stretch of line and starts a new one; with no points gathered it writes
		// nothing.
		auto flush = [&]() {
			if (!points.empty())
				out += "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + colourOf(series.colour)
						+ "\" stroke-width=\"2\"" + dash + "/>\n";
			points.clear();
		};
		for (std::size_t i = 0; i < series.x.size(); ++i)
		{
			// A negative y marks a gap: the line stops before it and resumes at the next valid
			// point. The circles keep a point visible when it stands alone between two gaps.
			if (series.y[i] < 0.0 || (panel.logX && series.x[i] <= 0.0))
			{
				flush();
				continue;
			}
			points += number(px(series.x[i])) + "," + number(py(series.y[i])) + " ";
			out += "<circle cx=\"" + number(px(series.x[i])) + "\" cy=\"" + number(py(series.y[i]))
					+ "\" r=\"2.5\" fill=\"" + colourOf(series.colour) + "\"/>\n";
		}
		flush();
	}

	// Legend in the corner of the plot that the lines cross least.
	std::size_t nameChars = 0;
	for (const SSeries& series : panel.series)
		nameChars = std::max(nameChars, series.name.size());
	// 34 pixels hold the colour sample and the gap before the text, and 6 pad the right side. A
	// longest name of 10 characters gives 108.
	const double legendWidth = 34.0 + CharWidth * nameChars + 6.0;
	const double legendHeight = LegendLine * panel.series.size() + 4.0;
	const double legendLefts[] = { plotLeft + LegendPadding, plotRight - LegendPadding - legendWidth };
	const double legendTops[] = { plotTop + LegendPadding, plotBottom - LegendPadding - legendHeight };
	double legendLeft = legendLefts[0];
	double legendTop = legendTops[0];
	// Negative means no corner has been tried yet, so the first one is taken whatever its count.
	int fewest = -1;
	for (double cornerTop : legendTops)
	{
		for (double cornerLeft : legendLefts)
		{
			int crossing = 0;
			// Adds 1 when the point lies inside the candidate box, edges included.
			auto count = [&](double x, double y) {
				crossing += x >= cornerLeft && x <= cornerLeft + legendWidth && y >= cornerTop
						&& y <= cornerTop + legendHeight;
			};
			for (const SSeries& series : panel.series)
			{
				for (std::size_t i = 1; i < series.x.size(); ++i)
				{
					for (int k = 0; k <= LegendSamples; ++k)
					{
						const double t = double(k) / LegendSamples;
						// Interpolates between screen positions, not data values, because the
						// drawn segment is straight on screen even on a logarithmic axis.
						const double x = px(series.x[i - 1]) + t * (px(series.x[i]) - px(series.x[i - 1]));
						count(x, py(series.y[i - 1] + t * (series.y[i] - series.y[i - 1])));
						if (series.band)
							count(x, py(series.high[i - 1] + t * (series.high[i] - series.high[i - 1])));
					}
				}
			}
			// Strictly fewer, so on a tie the earlier corner stays, in the order top left, top
			// right, bottom left, bottom right.
			if (fewest < 0 || crossing < fewest)
			{
				fewest = crossing;
				legendLeft = cornerLeft;
				legendTop = cornerTop;
			}
		}
	}
	out += "<rect x=\"" + number(legendLeft) + "\" y=\"" + number(legendTop) + "\" width=\"" + number(legendWidth)
			+ "\" height=\"" + number(legendHeight) + "\" fill=\"white\" fill-opacity=\"0.85\" stroke=\"#c0c0c0\"/>\n";
	// The text baseline of the first entry; the samples are raised from it to sit level with the
	// middle of the letters.
	double legendY = legendTop + 14;
	for (const SSeries& series : panel.series)
	{
		const std::string colour = colourOf(series.colour);
		if (series.band)
			out += "<rect x=\"" + number(legendLeft + 6) + "\" y=\"" + number(legendY - 8) + "\" width=\"20\" height=\"9\" fill=\""
					+ colour + "\" fill-opacity=\"0.2\"/>\n";
		else
			out += "<line x1=\"" + number(legendLeft + 6) + "\" y1=\"" + number(legendY - 4) + "\" x2=\""
					+ number(legendLeft + 26) + "\" y2=\"" + number(legendY - 4) + "\" stroke=\"" + colour
					+ "\" stroke-width=\"2\"" + (series.style == ELS_DASHED ? " stroke-dasharray=\"6 4\"" : "") + "/>\n";
		out += "<text x=\"" + number(legendLeft + 32) + "\" y=\"" + number(legendY) + "\">" + escape(series.name)
				+ "</text>\n";
		legendY += LegendLine;
	}
	out += "</g>\n";
}

// A failure is reported on stderr and returned, so the caller decides whether to go on.
bool CSvgPlot::write(const std::string& path) const
{
	std::string error;
	if (writeTextFile(path, render(), error))
		return true;
	std::fprintf(stderr, "orbelix_bench: could not write the plot %s\n", error.c_str());
	return false;
}

} // end namespace bench
} // end namespace orbelix
