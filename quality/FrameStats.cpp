/*
 * Measures work in wall and CPU milliseconds and reduces repeated samples to medians. A stopwatch
 * notes both clocks at restart and subtracts them in elapsed(), after draining the GL queue, so
 * elapsed() needs a current GL context. The resulting pairs go into a series holding two parallel
 * vectors.
 */
#include "FrameStats.h"

#include <algorithm>
#include <GL/gl.h>
#include <time.h>

namespace orbelix
{
namespace bench
{

double millisecondsSince(BenchClock::time_point start)
{
	return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

double processCpuMilliseconds()
{
	timespec now;
	if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0)
		return 0.0;
	return now.tv_sec * 1000.0 + now.tv_nsec / 1.0e6;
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
	// nth_element leaves nothing larger in front of the upper middle, so the largest value there
	// is the lower middle: 4, 1, 3, 2 gives upper 3, lower 2 and median 2.5.
	const double lower = *std::max_element(samples.begin(), samples.begin() + middle);
	return (lower + upper) / 2.0;
}

SPassTime operator+(const SPassTime& a, const SPassTime& b)
{
	SPassTime sum = { a.wallMs + b.wallMs, a.cpuMs + b.cpuMs };
	return sum;
}

SPassTime operator-(const SPassTime& a, const SPassTime& b)
{
	SPassTime difference = { a.wallMs - b.wallMs, a.cpuMs - b.cpuMs };
	return difference;
}

SPassTime operator*(const SPassTime& time, double factor)
{
	SPassTime product = { time.wallMs * factor, time.cpuMs * factor };
	return product;
}

CStopwatch::CStopwatch()
{
	restart();
}

void CStopwatch::restart()
{
	m_cWallStart = BenchClock::now();
	m_fCpuStart = processCpuMilliseconds();
}

SPassTime CStopwatch::elapsed() const
{
	finishGpu();
	SPassTime time = { millisecondsSince(m_cWallStart), processCpuMilliseconds() - m_fCpuStart };
	return time;
}

void CTimeSeries::add(const SPassTime& sample)
{
	m_aWall.push_back(sample.wallMs);
	m_aCpu.push_back(sample.cpuMs);
}

SPassTime CTimeSeries::median() const
{
	// Copied because the free median() reorders its input, while the members must keep wall and
	// CPU samples paired by index.
	std::vector<double> wall(m_aWall);
	std::vector<double> cpu(m_aCpu);
	SPassTime middle = { bench::median(wall), bench::median(cpu) };
	return middle;
}

} // end namespace bench
} // end namespace orbelix
