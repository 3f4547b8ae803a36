#include "CFailingAllocations.h"

#include <atomic>
#include <dlfcn.h>
#include <new>

namespace
{
//! 0: no allocation fails.
std::atomic<std::size_t> g_limit(0);
std::atomic<std::size_t> g_refused(0);

typedef void* (*FNew)(std::size_t);

//! The operator new this file stands in front of: the standard library's,
//! or the address sanitizer's, whose checks thus stay in place.
FNew nextNew(const char* mangledName)
{
	return reinterpret_cast<FNew>(dlsym(RTLD_NEXT, mangledName));
}

void refuseIfLimited(std::size_t size)
{
	const std::size_t limit = g_limit.load(std::memory_order_relaxed);
	if (limit != 0 && size >= limit)
	{
		g_refused.fetch_add(1, std::memory_order_relaxed);
		throw std::bad_alloc();
	}
}
}

CFailingAllocations::CFailingAllocations(std::size_t bytes) :
	m_iPreviousLimit(g_limit.exchange(bytes))
{
}

CFailingAllocations::~CFailingAllocations()
{
	g_limit.store(m_iPreviousLimit);
}

std::size_t CFailingAllocations::getRefusedCount()
{
	return g_refused.load();
}

// Only the throwing forms, which the engine uses; the memory is freed by the
// next library's operator delete, which allocated it.
void* operator new(std::size_t size)
{
	refuseIfLimited(size);
	static const FNew allocate = nextNew("_Znwm");
	return allocate(size);
}

void* operator new[](std::size_t size)
{
	refuseIfLimited(size);
	static const FNew allocate = nextNew("_Znam");
	return allocate(size);
}
