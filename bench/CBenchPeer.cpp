// The comparison with the engine's stencil shadow volumes: the application
// and the peer on one device, in one window, both frames without panel and
// light views, in rounds that alternate between them.
#include "CBench.h"

#include <cstdio>
#include <functional>

#include "COrbelixShaderTest.h"
#include "CTable.h"

namespace orbelix
{
namespace bench
{

using namespace irr;
using shaders::EShadowMode;

namespace
{
// Off must stay last: comparePeer takes its baseline from the final element of benchFrames, and
// the cost of each other mode is the difference from it.
const EShadowMode ComparedModes[] = {
	shaders::ESM_TRANSPARENT_COLOR, shaders::ESM_SOLID_TRANSPARENT, shaders::ESM_SOLID, shaders::ESM_OFF
};
// Sizes benchFrames and bounds the loops over ComparedModes, so it has to match the number of
// entries above.
const int ComparedModeCount = 4;

// Satisfies runSteppedFrame without doing anything at the steps, so the stopwatch around the call
// times the whole frame with no measuring work inside it.
class CNoObserver : public IFrameStepObserver
{
public:
	virtual void beginStep(EFrameStep) {}
	virtual void endStep(EFrameStep) {}
};

//! The quality's name as the panel shows it, in lower case: "lomid".
std::string qualityName(shaders::EShadowQuality quality)
{
	// Indexed by the enum value, so the order must follow EShadowQuality. Values outside the range
	// give "poor". The result becomes part of goal names, so changing a string renames goals.
	static const char* const Names[] = { "top", "high", "himid", "lomid", "low", "poor" };
	return quality >= shaders::ESQ_TOP && quality <= shaders::ESQ_POOR ? Names[quality] : "poor";
}

// Returns -1 when the reference is zero or negative, which can happen when the reference is a
// difference of two noisy times. The value itself may be negative: -0.5 over 2.0 gives -0.25.
double ratio(double value, double reference)
{
	return reference > 0.0 ? value / reference : -1.0;
}

//! value, or "-" for a figure that could not be measured; keeps the sign.
std::string signedNumber(double value, int decimals, bool measured)
{
	if (!measured)
		return "-";
	// The precision comes from the decimals argument: -0.456 with 2 decimals becomes "-0.46".
	char text[64];
	std::snprintf(text, sizeof(text), "%.*f", decimals, value);
	return text;
}
}

// Replaces the running application with one opened with a stencil buffer, and leaves it closed at
// the end. Quality, mode and warm-up are set again because the new application does not carry on
// from the old one.
void CBench::measurePeer()
{
	closeApplication();
	// The stencil buffer the volumes need, on both sides: one device, one
	// window, one frame buffer format.
	if (!openApplication(true))
	{
		std::printf("\nStencil peer: no OpenGL device with a stencil buffer; not measured.\n");
		return;
	}
	const shaders::EShadowQuality quality = m_cOptions.peerQuality;
	progress("the engine's stencil shadow volumes, " + qualityLabel(quality) + " maps");
	selectShadowQuality(quality);
	selectShadowMode(shaders::ESM_TRANSPARENT_COLOR);
	runFrames(m_cOptions.warmupFrames);
	// Has to come before comparePeer, which hands the remembered pose to both peers so that they
	// look at the scene from the bench's viewpoint.
	rememberCameraPose();
	comparePeer(quality);
	closeApplication();
}

// Times four bench modes and two peer scenes in alternating rounds, then subtracts a shadowless
// baseline on each side, so that the shadows' own costs are compared and not just whole frames.
void CBench::comparePeer(shaders::EShadowQuality quality)
{
	// Destroyed before the device: their scene managers hold its driver.
	CStencilPeer volumes;
	// The baseline for the peer: the same scene, pose and light, with only the last argument of
	// open differing. Subtracting its time leaves what the volumes cost.
	CStencilPeer plain;
	if (!volumes.open(m_pDevice, COrbelixShaderTest::DefaultScene, m_cCameraPose, m_vLightDirection, true)
			|| !plain.open(m_pDevice, COrbelixShaderTest::DefaultScene, m_cCameraPose, m_vLightDirection, false))
	{
		std::printf("\nStencil peer: no scene manager for the peer; not measured.\n");
		return;
	}
	std::printf("\n%s\n", volumes.describe().c_str());
	std::fflush(stdout);
	if (!m_cOptions.screenshotPath.empty())
	{
		std::string path = m_cOptions.screenshotPath;
		// The suffix goes before the extension: "shot.png" becomes "shot_stencil.png". Without a
		// dot it goes at the end, so "shot" becomes "shot_stencil".
		const std::size_t dot = path.find_last_of('.');
		path.insert(dot == std::string::npos ? path.size() : dot, "_stencil");
		volumes.renderFrame(path.c_str());
		std::printf("\nScreenshot of the stencil peer: %s\n", path.c_str());
	}

	// The cases of a round; odd rounds take them in reverse order.
	CTimeSeries benchFrames[ComparedModeCount];
	CTimeSeries volumeFrames;
	CTimeSeries plainFrames;
	CNoObserver quiet;
	std::vector<std::function<void()> > cases;
	for (int m = 0; m < ComparedModeCount; ++m)
	{
		// m is captured by value because the cases run after this loop has ended. The series and
		// the observer are captured by reference and outlive the calls.
		cases.push_back([this, m, &benchFrames, &quiet]() {
			selectShadowMode(ComparedModes[m]);
			// Each case warms up again in every round, since the case before it left another mode
			// or another scene manager's state behind. These frames are not sampled.
			for (unsigned i = 0; i < m_cOptions.warmupFrames; ++i)
				runSteppedFrame(quiet, EFC_SCENE_ONLY);
			for (unsigned i = 0; i < framesPerRound(); ++i)
			{
				const CStopwatch watch;
				runSteppedFrame(quiet, EFC_SCENE_ONLY);
				benchFrames[m].add(watch.elapsed());
			}
		});
	}
	// Follows the same pattern as the bench cases, with equal warm-up and sample counts, so both
	// sides are measured alike.
	auto peerCase = [this](CStencilPeer& peer, CTimeSeries& samples) {
		for (unsigned i = 0; i < m_cOptions.warmupFrames; ++i)
			peer.renderFrame();
		for (unsigned i = 0; i < framesPerRound(); ++i)
		{
			const CStopwatch watch;
			peer.renderFrame();
			samples.add(watch.elapsed());
		}
	};
	cases.push_back([&]() { peerCase(volumes, volumeFrames); });
	cases.push_back([&]() { peerCase(plain, plainFrames); });
	for (unsigned round = 0; round < m_cOptions.rounds; ++round)
	{
		// With six cases, odd rounds start at index 6 - 1 - 0 = 5 and end at 0. Over a pair of
		// rounds each case has the same average position, so a steady drift in speed does not
		// favour one of them.
		for (std::size_t c = 0; c < cases.size(); ++c)
			cases[round % 2 ? cases.size() - 1 - c : c]();
	}

	const SPassTime volumeTime = volumeFrames.median();
	const SPassTime plainTime = plainFrames.median();
	const SPassTime offTime = benchFrames[ComparedModeCount - 1].median();
	// With no volumes both peers draw the same scene, and their difference would be only noise.
	// The flag turns the figures that depend on it into "-" and holds back the goals.
	const bool peerMeasured = volumes.getShadowVolumeCount() > 0;
	// For example, 5.0 ms with volumes and 3.5 ms without give a cost of 1.5 ms.
	const double volumeCost = volumeTime.wallMs - plainTime.wallMs;
	const double volumeCpuCost = volumeTime.cpuMs - plainTime.cpuMs;
	// The member keeps its earlier value when no volume was made.
	if (peerMeasured)
		m_fVolumesCpuCostMs = volumeCpuCost;

	CTable table("Against the engine's stencil shadow volumes (same window, scene, camera and light; "
			+ qualityLabel(quality) + " maps; no panel, no light views)");
	table.addColumn("case", false);
	table.addColumn("ms", true);
	table.addColumn("CPU ms", true);
	table.addColumn("x volumes", true);
	table.addColumn("own cost ms / CPU", true);
	table.addColumn("own cost / volumes'", true);
	table.addColumn("CPU", true);
	for (int m = 0; m < ComparedModeCount; ++m)
	{
		const SPassTime time = benchFrames[m].median();
		const bool shadowed = ComparedModes[m] != shaders::ESM_OFF;
		const double cost = time.wallMs - offTime.wallMs;
		const double cpuCost = time.cpuMs - offTime.cpuMs;
		// Indexed by the mode's enum value, not by m: the rows begin with mode 3 and end with Off.
		static const char* const Labels[] = { "bench, mode 0 Off", "bench, mode 1", "bench, mode 2", "bench, mode 3" };
		// The cost ratios also need a positive volume cost; otherwise the cell shows "-" instead
		// of the -1 from ratio. A cost of 3.0 ms against 1.5 ms prints 2.00.
		table.addRow({ Labels[ComparedModes[m]], CTable::number(time.wallMs, 2), CTable::number(time.cpuMs, 1),
				peerMeasured ? CTable::number(ratio(time.wallMs, volumeTime.wallMs), 2) : "-",
				shadowed ? signedNumber(cost, 2, true) + " / " + signedNumber(cpuCost, 1, true) : "",
				shadowed ? signedNumber(ratio(cost, volumeCost), 2, peerMeasured && volumeCost > 0.0) : "",
				shadowed ? signedNumber(ratio(cpuCost, volumeCpuCost), 2, peerMeasured && volumeCpuCost > 0.0) : "" });
		if (shadowed && peerMeasured)
		{
			const std::string suffix = "mode" + std::to_string(ComparedModes[m]) + "_" + qualityName(quality);
			// Only this mode feeds the goals. Unlike the table cells, they receive -1 from ratio
			// when the volumes' cost is not positive.
			if (ComparedModes[m] == shaders::ESM_TRANSPARENT_COLOR)
			{
				addGoal("shadow_cost_over_volumes_" + qualityName(quality), ratio(cost, volumeCost));
				addGoal("shadow_cpu_cost_over_volumes_" + qualityName(quality), ratio(cpuCost, volumeCpuCost));
				addGoal("frame_over_volumes_" + suffix, ratio(time.wallMs, volumeTime.wallMs));
			}
		}
	}
	// The "1.00" is written out because this row is the reference that the "x volumes" column
	// divides by.
	table.addRow({ "stencil shadow volumes (" + std::to_string(volumes.getShadowVolumeCount()) + ")",
			CTable::number(volumeTime.wallMs, 2), CTable::number(volumeTime.cpuMs, 1), "1.00",
			signedNumber(volumeCost, 2, peerMeasured) + " / " + signedNumber(volumeCpuCost, 1, peerMeasured), "", "" });
	table.addRow({ "same scene without volumes", CTable::number(plainTime.wallMs, 2), CTable::number(plainTime.cpuMs, 1),
			peerMeasured ? CTable::number(ratio(plainTime.wallMs, volumeTime.wallMs), 2) : "-", "", "", "" });
	table.addNote("A frame on both sides: the device's run, beginScene (colour, depth and stencil cleared), the");
	table.addNote("scene (the bench: shadow maps, then the main draw), endScene; GPU finished. Own cost: the");
	table.addNote("shadows' share, (mode - Off) for the bench and (volumes - no volumes) for the peer.");
	// The number of cases is fixed text: four modes and two peer scenes. It needs changing along
	// with ComparedModes.
	table.addNote(std::to_string(m_cOptions.rounds) + " rounds alternate all six cases, every other round in reverse order;");
	table.addNote("medians over all rounds. The peer: a volume on every visible mesh node with a solid or");
	table.addNote("alpha-channel material, tuned as a user of the engine would (the \"peer:\" line above): z-pass");
	table.addNote("where the camera is outside the volume, each extruded just past the scene below its caster;");
	table.addNote("one directional light 2000 units towards it, drawn by a second scene manager on the device.");
	if (!peerMeasured)
		table.addNote("No volume could be made: the device has no stencil buffer.");
	table.print(stdout);
}

} // end namespace bench
} // end namespace orbelix
