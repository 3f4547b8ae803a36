// The floor of the main view: the scene drawn as the main draw draws it, but
// with the scene programs' early-exit version at its best (orbelix_floor_view.frag:
// four lookups per map and cascade instead of nine), from the same
// viewer, light cameras and maps, each material with the cascades the main
// draw gives it, and a node the main draw splits across the cascades'
// regions in the same parts. Its own constant callback feeds those
// programs, reading the shader manager's light cameras.
#ifndef ORBELIX_BENCH_C_FLOOR_VIEW_H
#define ORBELIX_BENCH_C_FLOOR_VIEW_H

#include <irrlicht.h>

#include "COrbelixShaders.h"

namespace orbelix
{
namespace bench
{

class CFloorView : public irr::video::IShaderConstantSetCallBack
{
public:
	//! shaders: the application's shader manager (registry, light cameras, map side).
	CFloorView(irr::video::IVideoDriver* driver, shaders::COrbelixShaders* shaders);

	//! Builds the programs, one per scene material, shadow mode and set of
	//! cascades looked up; false if any failed (the engine's log says why).
	bool createPrograms(irr::io::IFileSystem* fileSystem);

	//! The scene manager's drawAll with every registered scene material (and
	//! every part of a split node) on its floor program for the mode and its
	//! cascades, the other registered materials (and those no map shades) as
	//! the main draw has them; afterwards the materials carry their own types.
	void drawScene(irr::scene::ISceneManager* smgr, shaders::EShadowMode mode);

	virtual void OnSetMaterial(const irr::video::SMaterial& material);
	virtual void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData);

private:
	//! Programs per scene material and mode: both cascades, the near one, the far one.
	enum { SCENE_MATERIAL_COUNT = shaders::ESHM_TRANSPARENT + 1, MODE_COUNT = 3, CASCADE_KIND_COUNT = 3,
		PROGRAM_COUNT = SCENE_MATERIAL_COUNT * MODE_COUNT * CASCADE_KIND_COUNT };
	enum EUniform
	{
		EU_WORLD_VIEW_PROJ, EU_WORLD, EU_LIGHT_MATRIX, EU_LIGHT_MATRIX_FAR, EU_RTT_SIZE, EU_MAX_DEPTH,
		EU_SHADOW_MODE, EU_LIGHT, EU_NO_TEXTURES, EU_TEXTURE1, EU_TEXTURE2,
		EU_SHADOW1, EU_SHADOW2, EU_SHADOW3, EU_SHADOW4, EU_SHADOW5, EU_SHADOW6,
		UNIFORM_COUNT
	};

	//! The floor program drawing a main-draw type in a mode over those
	//! cascades, -1 for none.
	irr::s32 findProgram(irr::s32 renderType, irr::s32 mode, shaders::EShadowCascades cascades) const;
	static irr::s32 getCascadeKind(shaders::EShadowCascades cascades);

	irr::video::IVideoDriver* m_pDriver;             // the device's
	shaders::COrbelixShaders* m_pShaders;            // the application's
	//! Engine material ids, [scene material][mode - 1][cascade kind]; -1 where none was built.
	irr::s32 m_aPrograms[SCENE_MATERIAL_COUNT][MODE_COUNT][CASCADE_KIND_COUNT];
	irr::s32 m_aUniforms[PROGRAM_COUNT][UNIFORM_COUNT];
	bool m_abUniformsFound[PROGRAM_COUNT];
	//! Index into m_aUniforms of the program bound last.
	irr::s32 m_iBound;
	irr::s32 m_iMode;
};

} // end namespace bench
} // end namespace orbelix

#endif
