// Scenes written for the benchmark: a ground and a number of starting grids,
// so frame time can be measured against the number of registered nodes.
#ifndef ORBELIX_BENCH_GENERATED_SCENES_H
#define ORBELIX_BENCH_GENERATED_SCENES_H

#include <irrlicht.h>
#include <string>
#include <vector>

namespace orbelix
{
namespace bench
{

//! Owns a scratch folder below /tmp and every file written into it; the
//! destructor removes them.
class CGeneratedScenes
{
public:
	CGeneratedScenes();
	~CGeneratedScenes();

	//! Creates the folder and the ground mesh; false if it cannot.
	bool create();

	//! Writes a scene with gridCount starting grids of 16 marbles each on a
	//! ground, laid out ahead of a viewer at the origin that looks along
	//! forward. Returns the scene's path, empty on failure.
	std::string writeGridScene(unsigned gridCount, const irr::core::vector3df& forward);

	//! Writes a scene without nodes. Returns its path, empty on failure.
	std::string writeEmptyScene();

private:
	CGeneratedScenes(const CGeneratedScenes&);
	CGeneratedScenes& operator=(const CGeneratedScenes&);

	bool writeFile(const std::string& name, const std::string& content);

	std::string m_sFolder;
	std::vector<std::string> m_aFiles;
};

} // end namespace bench
} // end namespace orbelix

#endif
