/*
 * Replaces the C allocation functions and the global operator new, forwards to glibc's own entry
 * points and keeps count on the way. A request first passes countAllocation, which raises the
 * process and thread counters and calls the thread's observer; the block that comes back passes
 * countBlock, which adds its size to the live bytes until free takes it off again. operator new
 * reaches the same path through malloc, so it raises both the news and the allocations of its
 * thread.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <new>

// glibc's own allocator under the names it exports for exactly this use.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

#if defined(__SANITIZE_ADDRESS__)
#define ORBELIX_BENCH_COUNT_ALLOCATIONS 0
#else
#define ORBELIX_BENCH_COUNT_ALLOCATIONS 1
#endif

namespace
{
const bool AllocationsCounted = ORBELIX_BENCH_COUNT_ALLOCATIONS;

// Relaxed order is enough for both totals: no other data is published through them, but updates
// from several threads must not get lost.
std::atomic<std::uint64_t> g_processAllocations(0);
std::atomic<std::int64_t> g_liveBytes(0);

// Initial-exec thread locals of the executable: reading them never allocates.
__thread std::uint64_t t_allocations = 0;
__thread std::uint64_t t_news = 0;
__thread orbelix::bench::AllocationObserver t_observer = 0;
}

namespace orbelix
{
namespace bench
{

bool areAllocationsCounted()
{
	return AllocationsCounted;
}

SAllocationCount countAllocations()
{
	SAllocationCount count;
	count.threadAllocations = t_allocations;
	count.threadNews = t_news;
	count.processAllocations = g_processAllocations.load(std::memory_order_relaxed);
	return count;
}

std::int64_t liveHeapBytes()
{
	return g_liveBytes.load(std::memory_order_relaxed);
}

SAllocationCount operator-(const SAllocationCount& after, const SAllocationCount& before)
{
	SAllocationCount difference;
	difference.threadAllocations = after.threadAllocations - before.threadAllocations;
	difference.threadNews = after.threadNews - before.threadNews;
	difference.processAllocations = after.processAllocations - before.processAllocations;
	return difference;
}

void setThreadAllocationObserver(AllocationObserver observer)
{
	t_observer = observer;
}

} // end namespace bench
} // end namespace orbelix

#if ORBELIX_BENCH_COUNT_ALLOCATIONS

namespace
{
// An observer that allocates comes back into countAllocation on the same thread; without this flag
// it would be called again without end.
__thread bool t_insideObserver = false;

void countAllocation()
{
	g_processAllocations.fetch_add(1, std::memory_order_relaxed);
	++t_allocations;
	if (t_observer && !t_insideObserver)
	{
		t_insideObserver = true;
		t_observer();
		t_insideObserver = false;
	}
}

void* countBlock(void* pointer)
{
	// Sized by what the allocator handed out, not by what was asked for: free gets no size but can
	// query the same figure, so the two cancel.
	if (pointer)
		g_liveBytes.fetch_add((std::int64_t)malloc_usable_size(pointer), std::memory_order_relaxed);
	return pointer;
}

void uncountBlock(void* pointer)
{
	if (pointer)
		g_liveBytes.fetch_sub((std::int64_t)malloc_usable_size(pointer), std::memory_order_relaxed);
}

void* allocateForNewOrNull(std::size_t size)
{
	// Only the news are counted here; std::malloc below is the replacement in this file and counts
	// the allocation itself.
	++t_news;
	// operator new owes a non-null pointer even for zero bytes, which malloc(0) does not promise.
	return std::malloc(size ? size : 1);
}

void* allocateForNew(std::size_t size)
{
	void* pointer = allocateForNewOrNull(size);
	if (!pointer)
	{
		// The benchmark builds without exception handling of its own; running
		// out of memory ends the measurement.
		std::fputs("orbelix_bench: out of memory\n", stderr);
		std::abort();
	}
	return pointer;
}
}

extern "C" {

void* malloc(std::size_t size)
{
	countAllocation();
	return countBlock(__libc_malloc(size));
}

void* calloc(std::size_t count, std::size_t size)
{
	countAllocation();
	return countBlock(__libc_calloc(count, size));
}

void* realloc(void* pointer, std::size_t size)
{
	if (size)
		countAllocation();
	// Read before the call, which may free or move the block. Growing from 24 to 40 usable bytes
	// then subtracts 24 and adds 40, a net 16.
	const std::int64_t oldSize = pointer ? (std::int64_t)malloc_usable_size(pointer) : 0;
	void* moved = __libc_realloc(pointer, size);
	// Null with a size: the old block stands; null without one: it is freed.
	if (moved || !size)
		g_liveBytes.fetch_sub(oldSize, std::memory_order_relaxed);
	return countBlock(moved);
}

void free(void* pointer)
{
	// Has to come before the release: the size of a freed block can no longer be asked for.
	uncountBlock(pointer);
	__libc_free(pointer);
}

void* memalign(std::size_t alignment, std::size_t size)
{
	countAllocation();
	return countBlock(__libc_memalign(alignment, size));
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
	countAllocation();
	return countBlock(__libc_memalign(alignment, size));
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
	// Accepts only powers of two at least as large as a pointer: 24 & 23 is 16, so 24 is refused,
	// while 16 & 15 is 0. A refused request is not counted.
	if (alignment < sizeof(void*) || (alignment & (alignment - 1)))
		return EINVAL;
	countAllocation();
	void* pointer = countBlock(__libc_memalign(alignment, size));
	if (!pointer)
		return ENOMEM;
	*result = pointer;
	return 0;
}

} // extern "C"

void* operator new(std::size_t size) { return allocateForNew(size); }
void* operator new[](std::size_t size) { return allocateForNew(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateForNewOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateForNewOrNull(size); }
void operator delete(void* pointer) noexcept { std::free(pointer); }
void operator delete[](void* pointer) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { std::free(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { std::free(pointer); }

#endif // ORBELIX_BENCH_COUNT_ALLOCATIONS
