// Makes large allocations through operator new fail while an object of this
// class lives, as they do when memory runs out; small ones and every other
// allocation go on as usual. The engine allocates its images with new, so
// this reaches the bench's handling of a failed allocation at a small size,
// in every build (the address sanitizer's allocator aborts on a real one).
#ifndef ORBELIX_C_FAILING_ALLOCATIONS_H
#define ORBELIX_C_FAILING_ALLOCATIONS_H

#include <cstddef>

class CFailingAllocations
{
public:
	//! Allocations through operator new of at least bytes throw std::bad_alloc.
	explicit CFailingAllocations(std::size_t bytes);
	~CFailingAllocations();

	//! How many allocations were refused so far.
	static std::size_t getRefusedCount();

private:
	CFailingAllocations(const CFailingAllocations&);
	CFailingAllocations& operator=(const CFailingAllocations&);

	std::size_t m_iPreviousLimit;
};

#endif
