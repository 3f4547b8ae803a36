// Counts heap allocations: this program replaces malloc and its relatives
// and the global operator new, so every allocation of the process passes
// through one counter, the engine's and the OpenGL driver's included.
#ifndef ORBELIX_BENCH_ALLOCATION_COUNTER_H
#define ORBELIX_BENCH_ALLOCATION_COUNTER_H

#include <cstdint>

namespace orbelix
{
namespace bench
{

//! Allocations counted so far.
struct SAllocationCount
{
	//! Every allocation of the calling thread (malloc level; includes new).
	std::uint64_t threadAllocations;
	//! Of these, the ones made through the global operator new.
	std::uint64_t threadNews;
	//! Every allocation of every thread.
	std::uint64_t processAllocations;
};

//! False in a build with the address sanitizer, which brings an allocator of
//! its own: the counts then stay zero.
bool areAllocationsCounted();

SAllocationCount countAllocations();

//! Bytes allocated and not yet freed by every thread, as the allocator sizes
//! the blocks: what the process holds on its heap, without the free memory
//! the allocator keeps.
std::int64_t liveHeapBytes();

//! The difference of two counts taken on the same thread.
SAllocationCount operator-(const SAllocationCount& after, const SAllocationCount& before);

//! Called by the allocation functions for every allocation; tracing hooks in here.
typedef void (*AllocationObserver)();

//! Installs an observer for the calling thread's allocations (null: none).
//! The observer may allocate: allocations made inside it are counted but
//! not observed again.
void setThreadAllocationObserver(AllocationObserver observer);

} // end namespace bench
} // end namespace orbelix

#endif
