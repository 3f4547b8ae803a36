/*
 * Measures each step with one stopwatch, restarted at its begin and read at its end, so steps must
 * not overlap. Each result goes into that step's ring, and queries walk back from the newest
 * sample until one is too old.
 */
#include "CRecentStepTimes.h"

#include <algorithm>

namespace orbelix
{
namespace bench
{

namespace
{
const std::chrono::seconds Window(1);

//! The median of count values, reordering them; as median() of FrameStats.
double middleValue(double* values, unsigned count)
{
	// For an even count this is the upper middle, and the largest value before it is the lower: 4,
	// 1, 3, 2 gives (2 + 3) / 2 = 2.5. The count must not be 0.
	const unsigned middle = count / 2;
	std::nth_element(values, values + middle, values + count);
	const double upper = values[middle];
	if (count % 2)
		return upper;
	return (*std::max_element(values, values + middle) + upper) / 2.0;
}
}

CRecentStepTimes::CRecentStepTimes()
{
	clear();
}

void CRecentStepTimes::clear()
{
	for (int step = 0; step < EFS_COUNT; ++step)
	{
		m_aNext[step] = 0;
		m_aCount[step] = 0;
	}
}

void CRecentStepTimes::beginStep(EFrameStep)
{
	m_cWatch.restart();
}

void CRecentStepTimes::endStep(EFrameStep step)
{
	SSample& sample = m_aSamples[step][m_aNext[step]];
	sample.time = m_cWatch.elapsed();
	sample.end = BenchClock::now();
	m_aNext[step] = (m_aNext[step] + 1) % Capacity;
	m_aCount[step] = std::min(m_aCount[step] + 1, Capacity);
}

unsigned CRecentStepTimes::countOf(EFrameStep step) const
{
	const BenchClock::time_point since = BenchClock::now() - Window;
	unsigned count = 0;
	for (unsigned i = 0; i < m_aCount[step]; ++i)
	{
		// Adding Capacity keeps the unsigned index from wrapping: with next at 0, the newest is
		// 1023.
		const SSample& sample = m_aSamples[step][(m_aNext[step] + Capacity - 1 - i) % Capacity];
		// Samples are stored in order of their end, so the remaining ones are older still.
		if (sample.end < since)
			break;
		++count;
	}
	return count;
}

SPassTime CRecentStepTimes::medianOf(EFrameStep step) const
{
	const unsigned count = countOf(step);
	if (count == 0)
	{
		const SPassTime none = { -1.0, -1.0 };
		return none;
	}
	// On the stack: a frame that shows its cost asks for no heap.
	double wall[Capacity];
	double cpu[Capacity];
	for (unsigned i = 0; i < count; ++i)
	{
		const SSample& sample = m_aSamples[step][(m_aNext[step] + Capacity - 1 - i) % Capacity];
		wall[i] = sample.time.wallMs;
		cpu[i] = sample.time.cpuMs;
	}
	const SPassTime middle = { middleValue(wall, count), middleValue(cpu, count) };
	return middle;
}

} // end namespace bench
} // end namespace orbelix
