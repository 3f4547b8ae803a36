// The process's resident memory as the kernel reports it.
#ifndef ORBELIX_BENCH_PROCESS_MEMORY_H
#define ORBELIX_BENCH_PROCESS_MEMORY_H

#include <cstdint>

namespace orbelix
{
namespace bench
{

//! Sizes in KiB from /proc/self/status; 0 where the kernel gave nothing.
struct SProcessMemory
{
	std::uint64_t peakKiB;     //!< VmHWM: highest resident size since start or the last reset
	std::uint64_t residentKiB; //!< VmRSS: resident size now
};

SProcessMemory readProcessMemory();

//! Restarts VmHWM from the present resident size; false where the kernel
//! does not allow it (VmHWM then stays the peak since start).
bool resetPeakMemory();

//! KiB as MiB with one decimal.
double toMiB(std::uint64_t kiB);

} // end namespace bench
} // end namespace orbelix

#endif
