// The engine every fuzz harness loads through: one null device per process.
#ifndef ORBELIX_C_FUZZ_ENGINE_H
#define ORBELIX_C_FUZZ_ENGINE_H

#include <irrlicht.h>
#include <cstddef>
#include <cstdint>

//! A quiet null device. Created on first use, dropped at exit; each harness
//! leaves it as it found it after every input.
class CFuzzEngine
{
public:
	static CFuzzEngine& get();

	irr::IrrlichtDevice* getDevice() const { return m_pDevice; }

	//! Loaders work in the project folder, so the file names in the shipped
	//! data (meshes, textures, the font's texture) resolve as they do for the
	//! program. Only while an input loads: libFuzzer opens the files it was
	//! given, relative to the folder it was started in, between inputs.
	void enterProjectFolder();
	void leaveProjectFolder();

	//! The input as a file of the given name, without a copy: the caller
	//! drops it before the input goes away.
	irr::io::IReadFile* createMemoryFile(const uint8_t* data, size_t size, const irr::io::path& fileName) const;

	//! The mesh or image loader the engine picks for a file name, or null.
	irr::scene::IMeshLoader* getMeshLoader(const irr::io::path& fileName) const;
	irr::video::IImageLoader* getImageLoader(const irr::io::path& fileName) const;

private:
	CFuzzEngine();
	~CFuzzEngine();
	CFuzzEngine(const CFuzzEngine&) = delete;
	CFuzzEngine& operator=(const CFuzzEngine&) = delete;

	irr::IrrlichtDevice* m_pDevice;
	irr::io::path m_sStartFolder;
};

#endif
