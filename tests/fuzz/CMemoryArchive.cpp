/*
 * Serves one named file from a borrowed buffer: an open by name hands on to entry 0, which creates
 * a new reader over whatever setContents stored last.
 */
#include "CMemoryArchive.h"

using namespace irr;

CMemoryArchive::CMemoryArchive(io::IFileSystem* fileSystem, const io::path& fileName)
	: m_pFileSystem(fileSystem), m_pFileList(fileSystem->createEmptyFileList("", false, false)),
	m_sFileName(fileName), m_pData(0), m_iSize(0)
{
	m_pFileList->addItem(fileName, 0, 0, false);
	m_pFileList->sort();
}

CMemoryArchive::~CMemoryArchive()
{
	m_pFileList->drop();
}

void CMemoryArchive::setContents(const void* data, u32 size)
{
	m_pData = data;
	m_iSize = size;
}

io::IReadFile* CMemoryArchive::createAndOpenFile(const io::path& filename)
{
	if (filename != m_sFileName)
		return 0;
	return createAndOpenFile(0u);
}

io::IReadFile* CMemoryArchive::createAndOpenFile(u32 index)
{
	// Null data closes the entry: after setContents(0, 0) both opens return 0, though the file
	// list still names the file.
	if (index != 0 || !m_pData)
		return 0;
	// The engine reads through a non-const pointer but never writes a read file.
	return m_pFileSystem->createMemoryReadFile(const_cast<void*>(m_pData), static_cast<s32>(m_iSize), m_sFileName, false);
}

const io::IFileList* CMemoryArchive::getFileList() const
{
	return m_pFileList;
}
