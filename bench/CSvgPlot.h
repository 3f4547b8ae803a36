// A small SVG line-plot writer for the benchmark's figures: one or more
// panels side by side, each with lines (solid or dashed) and shaded bands,
// a legend and plain axes. No dependencies; the file opens in any browser
// and shows on a README page.
#ifndef ORBELIX_BENCH_C_SVG_PLOT_H
#define ORBELIX_BENCH_C_SVG_PLOT_H

#include <string>
#include <vector>

namespace orbelix
{
namespace bench
{

class CSvgPlot
{
public:
	enum ELineStyle { ELS_SOLID, ELS_DASHED };

	//! The title runs above all panels.
	explicit CSvgPlot(const std::string& title);

	//! Starts a panel; the series and bands added next go into it. A log2 x
	//! axis suits map sides (512, 1024, ...): its ticks are the data's x.
	void addPanel(const std::string& title, const std::string& xLabel, const std::string& yLabel, bool logX);
	//! A line through the points in the order given; a negative y (a figure
	//! that could not be measured) breaks the line there. The colour is an
	//! index into a fixed palette, so one thing keeps its colour across
	//! panels; -1 takes the panel's next colour.
	void addSeries(const std::string& name, const std::vector<double>& x, const std::vector<double>& y,
			ELineStyle style, int colour = -1);
	//! A shaded area between low and high over x, drawn under the lines.
	void addBand(const std::string& name, const std::vector<double>& x, const std::vector<double>& low,
			const std::vector<double>& high, int colour = -1);

	//! The SVG text.
	std::string render() const;
	//! Writes render() to path; false (and one line on standard error) if
	//! the file cannot be written.
	bool write(const std::string& path) const;

private:
	struct SSeries
	{
		std::string name;
		std::vector<double> x;
		std::vector<double> y;
		std::vector<double> high; // bands only
		ELineStyle style;
		int colour;
		bool band;
	};

	struct SPanel
	{
		std::string title;
		std::string xLabel;
		std::string yLabel;
		bool logX;
		std::vector<SSeries> series;
		int nextColour;
	};

	void addToPanel(SSeries series);
	void renderPanel(const SPanel& panel, double left, std::string& out) const;

	std::string m_sTitle;
	std::vector<SPanel> m_aPanels;
};

} // end namespace bench
} // end namespace orbelix

#endif
