/*
 * Takes the time, GPU wait and median behind the benchmark's figures; the median partly orders the
 * caller's samples instead of sorting them.
 */
#include "FrameStats.h"

#include <algorithm>
#include <GL/gl.h>

namespace orbelix
{
namespace bench
{

double millisecondsSince(BenchClock::time_point start)
{
	return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

void finishGpu()
{
	glFinish();
}

double median(std::vector<double>& samples)
{
	if (samples.empty())
		return 0.0;
	const std::size_t middle = samples.size() / 2;
	std::nth_element(samples.begin(), samples.begin() + middle, samples.end());
	const double upper = samples[middle];
	if (samples.size() % 2)
		return upper;
	// For 4, 1, 3, 2 upper is 3, the left half's largest is 2, the median 2.5.
	const double lower = *std::max_element(samples.begin(), samples.begin() + middle);
	return (lower + upper) / 2.0;
}

} // end namespace bench
} // end namespace orbelix
