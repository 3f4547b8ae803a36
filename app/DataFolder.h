// The data folder every program of the bench reads: data/ below the working
// folder or below the root it is given, never the build's source folder.
#ifndef ORBELIX_DATA_FOLDER_H
#define ORBELIX_DATA_FOLDER_H

#include <cstdio>
#include <string>

//! Works in root, which must hold data/, and writes as the first line of
//! out "data: FOLDER" with a short hash of each shader file. False with one
//! line on standard error (the program's name first) if root holds no
//! data/ or cannot be worked in.
bool useDataFolder(const std::string& root, const char* program, std::FILE* out);

//! "name hash, name hash, ..." for the files of a shader folder, by name;
//! the hash: the first 32 bits of the contents' FNV-1a.
std::string describeShaderFiles(const std::string& folder);

//! The short hash describeShaderFiles gives text.
std::string shortHash(const std::string& text);

#endif
