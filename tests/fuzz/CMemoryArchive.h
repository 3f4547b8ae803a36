// One file in memory under a fixed name, for engine calls that open files
// only by name.
#ifndef ORBELIX_C_MEMORY_ARCHIVE_H
#define ORBELIX_C_MEMORY_ARCHIVE_H

#include <irrlicht.h>

//! Added to the file system, it answers for its one name before the disk
//! does; every other name falls through to the disk.
class CMemoryArchive : public irr::io::IFileArchive
{
public:
	//! fileSystem is not grabbed: the file system holds the archive.
	CMemoryArchive(irr::io::IFileSystem* fileSystem, const irr::io::path& fileName);
	virtual ~CMemoryArchive();

	//! The bytes the file reads from now on; not copied, so they must outlive
	//! every file opened before the next call.
	void setContents(const void* data, irr::u32 size);

	virtual irr::io::IReadFile* createAndOpenFile(const irr::io::path& filename);
	virtual irr::io::IReadFile* createAndOpenFile(irr::u32 index);
	virtual const irr::io::IFileList* getFileList() const;

private:
	irr::io::IFileSystem* m_pFileSystem;
	//! Owned: the one entry, so the file system's existFile sees it.
	irr::io::IFileList* m_pFileList;
	irr::io::path m_sFileName;
	const void* m_pData;
	irr::u32 m_iSize;
};

#endif
