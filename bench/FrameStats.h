// Timing helpers: a stopwatch on the monotonic clock, waiting for the GPU,
// and the median of a series of samples.
#ifndef ORBELIX_BENCH_FRAME_STATS_H
#define ORBELIX_BENCH_FRAME_STATS_H

#include <chrono>
#include <vector>

namespace orbelix
{
namespace bench
{

typedef std::chrono::steady_clock BenchClock;

//! Milliseconds from start to now.
double millisecondsSince(BenchClock::time_point start);

//! Blocks until the OpenGL driver has finished every command given so far,
//! so the clock read next includes the GPU's work.
void finishGpu();

//! The median; 0 for no samples. Reorders the samples.
double median(std::vector<double>& samples);

} // end namespace bench
} // end namespace orbelix

#endif
