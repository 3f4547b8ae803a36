// The shader files watched while the bench runs: the frame with the look at
// the files on and off, in alternating rounds; and what rebuilding every
// program leaves behind, after one rebuild and after many: resident memory,
// the driver's material types and the live GL programs.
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
//! GL program names are small numbers handed out in order; this covers
//! every one a run of the bench makes and frees.
const GLuint ProgramNamesLooked = 20000;

//! Programs alive in the current context.
u32 countLivePrograms()
{
	u32 live = 0;
	for (GLuint name = 1; name < ProgramNamesLooked; ++name)
		live += glIsProgram(name) == GL_TRUE;
	return live;
}

struct SRebuildState
{
	double residentMiB;
	//! After the allocator returned its free heap.
	double trimmedMiB;
	double liveHeapMiB;
	u32 materialTypes;
	u32 programs;
};

SRebuildState readRebuildState(IrrlichtDevice* device)
{
	SRebuildState state;
	state.residentMiB = toMiB(readProcessMemory().residentKiB);
	malloc_trim(0);
	state.trimmedMiB = toMiB(readProcessMemory().residentKiB);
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
	watchTable.print(stdout);

	progress("rebuilding every shader program " + std::to_string(m_cOptions.shaderRebuilds) + " times");
	std::vector<SRebuildState> states;
	states.push_back(readRebuildState(m_pDevice));
	for (unsigned i = 1; i <= m_cOptions.shaderRebuilds; ++i)
	{
		CBenchAccess::rebuildAllShaders(*m_pApplication);
		runFrames(1);
		if (i == 1 || i == m_cOptions.shaderRebuilds)
			states.push_back(readRebuildState(m_pDevice));
	}

	CTable rebuildTable("Rebuilding every shader program (F5), mode 3");
	rebuildTable.addColumn("when", false);
	rebuildTable.addColumn("resident MiB", true);
	rebuildTable.addColumn("trimmed MiB", true);
	rebuildTable.addColumn("live heap MiB", true);
	rebuildTable.addColumn("material types", true);
	rebuildTable.addColumn("live GL programs", true);
	const std::string labels[3] = { "before", "after 1 rebuild", "after " + std::to_string(m_cOptions.shaderRebuilds) };
	for (size_t i = 0; i < states.size() && i < 3; ++i)
		rebuildTable.addRow({ labels[i], CTable::number(states[i].residentMiB, 1),
				CTable::number(states[i].trimmedMiB, 1), CTable::number(states[i].liveHeapMiB, 1),
				std::to_string(states[i].materialTypes), std::to_string(states[i].programs) });
	rebuildTable.addNote("A rebuild builds the scene, depth, colour and map-view programs from their files (21");
	rebuildTable.addNote("programs), each taking the place of the one before; a frame follows each rebuild. Trimmed:");
	rebuildTable.addNote("after malloc_trim; live heap: what the process's allocations hold.");
	rebuildTable.print(stdout);

	addGoal("shader_watch_frame_ratio", unwatched.wallMs > 0 ? frames[1].median().wallMs / unwatched.wallMs : 0);
	addGoal("shader_watch_frame_cpu_ratio", unwatched.cpuMs > 0 ? frames[1].median().cpuMs / unwatched.cpuMs : 0);
	if (states.size() == 3)
	{
		addGoal("shader_rebuilds_rss_growth_mib", states[2].residentMiB - states[1].residentMiB);
		addGoal("shader_rebuilds_live_heap_growth_mib", states[2].liveHeapMiB - states[1].liveHeapMiB);
		addGoal("shader_rebuilds_material_type_growth", (double)states[2].materialTypes - states[1].materialTypes);
		addGoal("shader_rebuilds_program_growth", (double)states[2].programs - states[1].programs);
	}
}

} // end namespace bench
} // end namespace orbelix
