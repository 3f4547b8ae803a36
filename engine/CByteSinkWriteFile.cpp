/*
 * Passes an image writer's bytes straight on to the borrowed sink, with no buffer of its own, and
 * counts the accepted ones so that getPos can report a position.
 */
#include "CByteSinkWriteFile.h"

namespace orbelix
{
namespace engine
{

CByteSinkWriteFile::CByteSinkWriteFile(const irr::io::path& fileName, IByteSink& sink) :
	m_sFileName(fileName), m_cSink(sink), m_iPos(0)
{
}

#if ORBELIX_IRRLICHT_1_9
size_t CByteSinkWriteFile::write(const void* buffer, size_t sizeToWrite)
{
	if (!m_cSink.write(buffer, sizeToWrite))
		return 0;
	// Only accepted bytes count, so a failed write leaves the position where it was.
	m_iPos += (long)sizeToWrite;
	return sizeToWrite;
}

bool CByteSinkWriteFile::flush()
{
	return true;
}
#else
irr::s32 CByteSinkWriteFile::write(const void* buffer, irr::u32 sizeToWrite)
{
	// A short count makes the engine's writers give up at once.
	if (!m_cSink.write(buffer, sizeToWrite))
		return 0;
	m_iPos += (long)sizeToWrite;
	return (irr::s32)sizeToWrite;
}
#endif

bool CByteSinkWriteFile::seek(long, bool)
{
	// Refused without touching the position: IByteSink offers no way back to bytes already given.
	return false;
}

long CByteSinkWriteFile::getPos() const
{
	return m_iPos;
}

const irr::io::path& CByteSinkWriteFile::getFileName() const
{
	return m_sFileName;
}

} // end namespace engine
} // end namespace orbelix
