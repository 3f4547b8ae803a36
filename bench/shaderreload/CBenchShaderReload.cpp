// The shader files watched while the bench runs: the frame with the look at
// the files on and off, in alternating rounds; and what rebuilding every
// program leaves behind, after one rebuild and after many: resident memory,
// the allocator's arenas, the live heap, the driver's material types and the
// live GL programs.
#include "CBench.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <malloc.h>

#include "AllocationCounter.h"
#include "CBenchAccess.h"
#include "COrbelixShaderTest.h"
#include "CTable.h"
#include "ProcessMemory.h"

namespace orbelix
{
namespace bench
{

using namespace irr;

namespace
{
//! Rebuilds after which the state is read, besides the last one. The first
//! rebuilds make more of the allocator's arenas resident; from a few dozen
//! on the figures should stay where they are.
const unsigned RebuildCheckpoints[] = { 1, 50, 200 };
//! The checkpoint from which the figures should no longer move.
const unsigned SettledRebuilds = 50;

bool isCheckpoint(unsigned rebuilds)
{
	for (unsigned checkpoint : RebuildCheckpoints)
		if (checkpoint == rebuilds)
			return true;
	return false;
}

//! Programs alive in the current context. Mesa hands out program and shader
//! names from one counter, in order, so a new program's name bounds every
//! name made before it, however many rebuilds made and freed.
u32 countLivePrograms()
{
	const GLuint bound = glCreateProgram();
	u32 live = 0;
	for (GLuint name = 1; name < bound; ++name)
		live += glIsProgram(name) == GL_TRUE;
	glDeleteProgram(bound);
	return live;
}

struct SRebuildState
{
	unsigned rebuilds;
	double residentMiB;
	//! After the allocator returned its free heap.
	double trimmedMiB;
	//! What the allocator holds from the system, used and free (after the trim).
	double arenaMiB;
	double liveHeapMiB;
	u32 materialTypes;
	u32 programs;
};

SRebuildState readRebuildState(IrrlichtDevice* device, unsigned rebuilds)
{
	SRebuildState state;
	state.rebuilds = rebuilds;
	state.residentMiB = toMiB(readProcessMemory().residentKiB);
	malloc_trim(0);
	state.trimmedMiB = toMiB(readProcessMemory().residentKiB);
	state.arenaMiB = mallinfo2().arena / 1048576.0;
	state.liveHeapMiB = liveHeapBytes() / 1048576.0;
	state.materialTypes = device->getVideoDriver()->getMaterialRendererCount();
	state.programs = countLivePrograms();
	return state;
}
}

void CBench::measureShaderReload()
{
	progress("frames with the shader files watched and not, alternating");
	selectShadowMode(shaders::ESM_TRANSPARENT_COLOR);
	CTimeSeries frames[2];
	for (unsigned round = 0; round < m_cOptions.rounds; ++round)
	{
		for (int i = 0; i < 2; ++i)
		{
			const int watching = round % 2 ? 1 - i : i;
			CBenchAccess::setWatchingShaders(*m_pApplication, watching != 0);
			runFrames(m_cOptions.warmupFrames);
			sampleFrames(framesPerRound(), frames[watching]);
		}
	}
	CBenchAccess::setWatchingShaders(*m_pApplication, true);

	CTable watchTable("Frame time with the shader files watched (mode 3, "
			+ qualityLabel(m_pApplication->getShaders()->getShadowQuality()) + " maps, unpaced)");
	watchTable.addColumn("shader files", false);
	watchTable.addColumn("ms", true);
	watchTable.addColumn("CPU ms", true);
	watchTable.addColumn("x not watched", true);
	static const char* const Labels[2] = { "not watched", "watched (a look every 250 ms)" };
	const SPassTime unwatched = frames[0].median();
	for (int watching = 0; watching < 2; ++watching)
	{
		const SPassTime time = frames[watching].median();
		watchTable.addRow({ Labels[watching], CTable::number(time.wallMs, 2), CTable::number(time.cpuMs, 1),
				CTable::number(unwatched.wallMs > 0 ? time.wallMs / unwatched.wallMs : 0, 3) });
	}
	// The look itself (every file stated, opened and hashed), far below a frame's noise.
	const unsigned Looks = 200;
	const CStopwatch lookWatch;
	for (unsigned i = 0; i < Looks; ++i)
		CBenchAccess::lookAtShaderFiles(*m_pApplication);
	const SPassTime look = lookWatch.elapsed() * (1.0 / Looks);
	watchTable.addRow({ "one look, the files hashed (x 4 a second)", CTable::number(look.wallMs, 3),
			CTable::number(look.cpuMs, 3), "" });
	watchTable.print(stdout);

	progress("rebuilding every shader program " + std::to_string(m_cOptions.shaderRebuilds) + " times");
	std::vector<SRebuildState> states;
	states.push_back(readRebuildState(m_pDevice, 0));
	for (unsigned i = 1; i <= m_cOptions.shaderRebuilds; ++i)
	{
		CBenchAccess::rebuildAllShaders(*m_pApplication);
		runFrames(1);
		if (isCheckpoint(i) || i == m_cOptions.shaderRebuilds)
			states.push_back(readRebuildState(m_pDevice, i));
	}

	CTable rebuildTable("Rebuilding every shader program (F5), mode 3");
	rebuildTable.addColumn("when", false);
	rebuildTable.addColumn("resident MiB", true);
	rebuildTable.addColumn("trimmed MiB", true);
	rebuildTable.addColumn("malloc arenas MiB", true);
	rebuildTable.addColumn("live heap MiB", true);
	rebuildTable.addColumn("material types", true);
	rebuildTable.addColumn("live GL programs", true);
	for (const SRebuildState& state : states)
		rebuildTable.addRow({ state.rebuilds == 0 ? std::string("before")
					: "after " + std::to_string(state.rebuilds) + (state.rebuilds == 1 ? " rebuild" : ""),
				CTable::number(state.residentMiB, 1), CTable::number(state.trimmedMiB, 1),
				CTable::number(state.arenaMiB, 1), CTable::number(state.liveHeapMiB, 1),
				std::to_string(state.materialTypes), std::to_string(state.programs) });
	rebuildTable.addNote("A rebuild builds every program of the bench from its files, each taking the place of the one");
	rebuildTable.addNote("before; a frame follows each rebuild. Trimmed: after malloc_trim; malloc arenas: what the");
	rebuildTable.addNote("allocator took from the system; live heap: what the process's allocations hold, the driver's");
	rebuildTable.addNote("included. Over the first rebuilds the driver's compiling touches more of the arenas (which");
	rebuildTable.addNote("grow by a few MiB at most): resident memory rises by about 10 MiB, then stays.");
	rebuildTable.print(stdout);

	addGoal("shader_watch_frame_ratio", unwatched.wallMs > 0 ? frames[1].median().wallMs / unwatched.wallMs : 0);
	addGoal("shader_watch_frame_cpu_ratio", unwatched.cpuMs > 0 ? frames[1].median().cpuMs / unwatched.cpuMs : 0);
	// From the single rebuild to the last; and from the settled checkpoint on.
	const SRebuildState& single = states[1];
	const SRebuildState& last = states.back();
	addGoal("shader_rebuilds_rss_growth_mib", last.residentMiB - single.residentMiB);
	addGoal("shader_rebuilds_live_heap_growth_mib", last.liveHeapMiB - single.liveHeapMiB);
	addGoal("shader_rebuilds_material_type_growth", (double)last.materialTypes - single.materialTypes);
	addGoal("shader_rebuilds_program_growth", (double)last.programs - single.programs);
	for (const SRebuildState& state : states)
		if (state.rebuilds == SettledRebuilds && last.rebuilds > SettledRebuilds)
			addGoal("shader_rebuilds_settled_rss_growth_mib", last.residentMiB - state.residentMiB);
}

} // end namespace bench
} // end namespace orbelix
