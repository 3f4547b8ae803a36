// The mode table as a plot: per shadow mode, the frame's CPU time against
// the map side (its steps timed alone) with its limit measured from the
// machine dashed in the same colour, and the stencil volumes' own cost as a
// band over mode Off; beside it, frame over limits per mode.
#include "CBench.h"

#include <algorithm>
#include <cstdio>

#include "CSvgPlot.h"

namespace orbelix
{
namespace bench
{

namespace
{
const char* const ModeNames[] = { "Off", "1 Solid", "2 Solid / Transparent", "3 Transparent Color" };
//! The goal the ratio panel marks: frame over limits at most this.
const double LimitsGoal = 1.3;
//! Palette index of the volumes' band, apart from the modes' colours.
const int VolumesColour = 4;
} // end anonymous namespace

void CBench::writeModePlot() const
{
	if (m_aModePlot.empty())
	{
		std::printf("\nPlot: not written, the mode table was not measured (--cases modes).\n");
		return;
	}
	std::vector<SModePlotColumn> columns = m_aModePlot;
	std::sort(columns.begin(), columns.end(),
			[](const SModePlotColumn& a, const SModePlotColumn& b) { return a.side < b.side; });
	std::vector<double> sides;
	for (const SModePlotColumn& column : columns)
		sides.push_back(column.side);

	CSvgPlot plot("Frame cost per shadow mode against map side (default scene, 1024x768, llvmpipe)");
	plot.addPanel("Frame CPU time; limits dashed", "map side (pixels)", "CPU ms per frame", true);
	if (m_fVolumesCpuCostMs >= 0.0)
	{
		std::vector<double> low, high;
		for (const SModePlotColumn& column : columns)
		{
			low.push_back(column.frameCpuMs[shaders::ESM_OFF]);
			high.push_back(column.frameCpuMs[shaders::ESM_OFF] + m_fVolumesCpuCostMs);
		}
		plot.addBand("Off + stencil volumes' own cost", sides, low, high, VolumesColour);
	}
	for (int mode = shaders::ESM_TRANSPARENT_COLOR; mode >= shaders::ESM_OFF; --mode)
	{
		std::vector<double> frame, limits;
		for (const SModePlotColumn& column : columns)
		{
			frame.push_back(column.frameCpuMs[mode]);
			limits.push_back(column.limitsCpuMs[mode]);
		}
		plot.addSeries(ModeNames[mode], sides, frame, CSvgPlot::ELS_SOLID, mode);
		if (mode != shaders::ESM_OFF)
			plot.addSeries(std::string(ModeNames[mode]) + ", limit", sides, limits, CSvgPlot::ELS_DASHED, mode);
	}

	plot.addPanel("Frame over limits, CPU", "map side (pixels)", "frame / limits", true);
	plot.addSeries("goal", sides, std::vector<double>(sides.size(), LimitsGoal), CSvgPlot::ELS_DASHED, VolumesColour);
	for (int mode = shaders::ESM_TRANSPARENT_COLOR; mode >= shaders::ESM_SOLID; --mode)
	{
		std::vector<double> ratios;
		for (const SModePlotColumn& column : columns)
			ratios.push_back(column.limitsCpuMs[mode] > 0.0 ? column.frameCpuMs[mode] / column.limitsCpuMs[mode] : -1.0);
		plot.addSeries(ModeNames[mode], sides, ratios, CSvgPlot::ELS_SOLID, mode);
	}

	const bool written = plot.write(m_cOptions.plotPath);
	std::printf("\nPlot of the mode table: %s %s\n", m_cOptions.plotPath.c_str(), written ? "written" : "NOT WRITTEN");
	std::fflush(stdout);
}

} // end namespace bench
} // end namespace orbelix
