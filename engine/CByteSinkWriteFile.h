// The engine's write-file interface over a byte sink, so the engine's image
// writers encode into the program's own files. The interface differs between
// engine versions (1.9 writes size_t counts and adds flush).
#ifndef ORBELIX_C_BYTE_SINK_WRITE_FILE_H
#define ORBELIX_C_BYTE_SINK_WRITE_FILE_H

#include <irrlicht.h>

#include "IByteSink.h"
#include "OrbelixEngine.h"

namespace orbelix
{
namespace engine
{

class CByteSinkWriteFile : public irr::io::IWriteFile
{
public:
	//! fileName: the name the engine's writers are chosen by (its extension).
	//! sink: borrowed; must outlive this object.
	CByteSinkWriteFile(const irr::io::path& fileName, IByteSink& sink);

#if ORBELIX_IRRLICHT_1_9
	virtual size_t write(const void* buffer, size_t sizeToWrite);
	//! The sink makes the bytes durable when it is done with them.
	virtual bool flush();
#else
	virtual irr::s32 write(const void* buffer, irr::u32 sizeToWrite);
#endif
	//! The image writers only append.
	virtual bool seek(long finalPos, bool relativeMovement = false);
	virtual long getPos() const;
	virtual const irr::io::path& getFileName() const;

private:
	irr::io::path m_sFileName;
	IByteSink& m_cSink;
	long m_iPos;
};

} // end namespace engine
} // end namespace orbelix

#endif
