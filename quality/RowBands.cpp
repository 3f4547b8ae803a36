#include "RowBands.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace orbelix
{
namespace bench
{

namespace
{
//! Bands per thread: rows differ in cost (sky against scene), so smaller
//! bands taken in turn keep the threads busy to the end.
const unsigned BandsPerThread = 8;
}

void runOnRowBands(unsigned rows, const std::function<void(unsigned, unsigned)>& work)
{
	const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
	const unsigned bands = std::min(rows, threads * BandsPerThread);
	if (bands <= 1)
	{
		work(0, rows);
		return;
	}
	// Interleaved: thread t takes bands t, t + threads, ...
	auto runThread = [&](unsigned thread) {
		for (unsigned band = thread; band < bands; band += threads)
			work(band * rows / bands, (band + 1) * rows / bands);
	};
	std::vector<std::thread> helpers;
	for (unsigned thread = 1; thread < threads && thread < bands; ++thread)
		helpers.emplace_back(runThread, thread);
	runThread(0);
	for (std::thread& helper : helpers)
		helper.join();
}

} // end namespace bench
} // end namespace orbelix
