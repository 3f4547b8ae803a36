#include "ProcessHeap.h"

// Any C library header tells whether it is glibc.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{
//! The smallest shadow map (512 by 512 pixels, 4 bytes each) and up; the
//! frame's own allocations stay far below.
const int LargeBlockBytes = 1024 * 1024;
}

void returnLargeBlocksToSystem()
{
#if defined(__GLIBC__)
	// A fixed threshold also stops glibc from moving it.
	mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
#endif
}
