// Work over the rows of a view shared among the machine's threads: each
// thread takes one band of rows, and the call returns when all are done.
#ifndef ORBELIX_QUALITY_ROW_BANDS_H
#define ORBELIX_QUALITY_ROW_BANDS_H

#include <functional>

namespace orbelix
{
namespace bench
{

//! Calls work(firstRow, endRow) for bands that together cover rows 0 to
//! rows - 1, on as many threads as the machine runs at once (the caller's
//! among them).
void runOnRowBands(unsigned rows, const std::function<void(unsigned, unsigned)>& work);

} // end namespace bench
} // end namespace orbelix

#endif
