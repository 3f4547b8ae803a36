// The scene files the program ships, as its panel lists them.
#ifndef ORBELIX_BENCH_SHIPPED_SCENES_H
#define ORBELIX_BENCH_SHIPPED_SCENES_H

#include <string>
#include <vector>

namespace orbelix
{
namespace bench
{

//! Folder of the shipped scenes, relative to the folder holding data/.
extern const char* const SceneFolder;

//! The scene files of the folder (names only), sorted by name.
std::vector<std::string> listScenes();

} // end namespace bench
} // end namespace orbelix

#endif
