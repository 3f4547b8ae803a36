// A file that takes the place of an existing one only once all of it is on
// disk. The bytes go to a new temporary file beside the target, created
// exclusively under a unique name (never an existing file, never through a
// link); commit() syncs and closes it and renames it over the target.
// Whatever fails removes the temporary file and leaves the target as it was.
#ifndef ORBELIX_C_REPLACING_FILE_H
#define ORBELIX_C_REPLACING_FILE_H

#include <string>

#include "IByteSink.h"
#include "SReplacingFileCalls.h"

class CReplacingFile : public orbelix::engine::IByteSink
{
public:
	//! Creates the temporary file; isOpen() tells whether that worked.
	explicit CReplacingFile(const std::string& fileName);
	//! Removes the temporary file unless it was committed.
	virtual ~CReplacingFile();

	bool isOpen() const;

	//! Writes all of data or records why it could not.
	virtual bool write(const void* data, std::size_t size);

	//! Syncs, closes and renames the temporary file over the target; false,
	//! with the temporary file removed, if any step or earlier write failed.
	bool commit();

	//! Gives up: the temporary file goes, the target stays. reason: why, if
	//! nothing else failed before.
	void discard(const char* reason);

	//! Why the file could not be written; empty while nothing failed.
	const std::string& getError() const { return m_sError; }

	//! The temporary file's name, empty once it is gone.
	const std::string& getTemporaryName() const { return m_sTemporaryName; }

	//! The calls every replacing file made from now on uses; null: the
	//! system's own. For tests, which plant names and failures with it.
	static void useCalls(const SReplacingFileCalls* calls);
	//! The system's own calls, for a test to take the steps it does not replace.
	static const SReplacingFileCalls& getSystemCalls();

private:
	CReplacingFile(const CReplacingFile&);
	CReplacingFile& operator=(const CReplacingFile&);

	// Platform steps; each records the system's reason when it fails.
	bool createTemporary();
	bool writeAll(const char* data, std::size_t size);
	bool syncAndClose();
	bool replaceTarget();
	void closeAndRemove();
	void fail(const std::string& reason);

	std::string m_sFileName;
	std::string m_sTemporaryName;
	std::string m_sError;
	const SReplacingFileCalls& m_cCalls;
	bool m_bOpen;
#ifdef _WIN32
	void* m_pHandle;
#else
	int m_iDescriptor;
#endif
};

#endif
