// Where a frame's allocations come from: records the call stack of every
// allocation the calling thread makes while the trace runs, then names the
// function that asked for the memory and the program function above it.
#ifndef ORBELIX_BENCH_ALLOCATION_TRACE_H
#define ORBELIX_BENCH_ALLOCATION_TRACE_H

#include <string>
#include <vector>

namespace orbelix
{
namespace bench
{

//! One place that allocated, with the number of allocations made there.
struct SAllocationSite
{
	//! The frame step that was running (the label given to setStep).
	std::string step;
	//! The innermost function that is not allocator plumbing (malloc,
	//! operator new, the engine's and the standard library's containers).
	std::string site;
	//! The innermost function of the program's own code on the stack, empty
	//! if there is none.
	std::string programCaller;
	unsigned count;
};

//! Starts recording the calling thread's allocations; records beyond the
//! trace's capacity are counted as dropped.
void startAllocationTrace();
void stopAllocationTrace();

//! Labels the allocations recorded from now on. The label must outlive the trace.
void setAllocationTraceStep(const char* step);

//! Recorded allocations grouped by step, site and program caller, most
//! frequent first.
std::vector<SAllocationSite> summarizeAllocationTrace();

//! Allocations that did not fit into the trace.
unsigned getDroppedAllocationRecords();

//! Whether a demangled function name belongs to the program's own code
//! (the shader manager, the scene nodes, the application), not to the
//! engine, the driver or the benchmark.
bool isProgramFunction(const std::string& name);

} // end namespace bench
} // end namespace orbelix

#endif
