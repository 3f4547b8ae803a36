// Where the bytes of an encoded image go: the program's own files, which
// check every write (the engine's file writer does not).
#ifndef ORBELIX_I_BYTE_SINK_H
#define ORBELIX_I_BYTE_SINK_H

#include <cstddef>

namespace orbelix
{
namespace engine
{

class IByteSink
{
public:
	virtual ~IByteSink() {}

	//! Takes all of data, or fails; once a write has failed, every later
	//! one fails too.
	virtual bool write(const void* data, std::size_t size) = 0;
};

} // end namespace engine
} // end namespace orbelix

#endif
