// Timing helpers: a stopwatch reading wall time and the CPU time of all the
// process's threads (the software rasteriser's included), waiting for the
// GPU, and medians of a series of samples.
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

//! CPU time of every thread of the process so far, in milliseconds.
double processCpuMilliseconds();

//! Blocks until the OpenGL driver has finished every command given so far,
//! so the clock read next includes the GPU's work.
void finishGpu();

//! The median; 0 for no samples. Reorders the samples.
double median(std::vector<double>& samples);

//! Wall and CPU milliseconds of one measured piece of work.
struct SPassTime
{
	double wallMs;
	double cpuMs;
};

SPassTime operator+(const SPassTime& a, const SPassTime& b);
SPassTime operator-(const SPassTime& a, const SPassTime& b);
SPassTime operator*(const SPassTime& time, double factor);

//! Started on construction; elapsed() finishes the GPU's work first, so a
//! piece of work is counted whole and on its own.
class CStopwatch
{
public:
	CStopwatch();
	void restart();
	SPassTime elapsed() const;

private:
	BenchClock::time_point m_cWallStart;
	double m_fCpuStart;
};

//! Samples of one piece of work, wall and CPU time side by side.
class CTimeSeries
{
public:
	void add(const SPassTime& sample);
	//! Medians of wall and of CPU time, each on its own; zeros for no samples.
	SPassTime median() const;
	std::size_t size() const { return m_aWall.size(); }

private:
	std::vector<double> m_aWall;
	std::vector<double> m_aCpu;
};

} // end namespace bench
} // end namespace orbelix

#endif
