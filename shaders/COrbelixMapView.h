// Draws a shadow map as a person can read it, where the GUI shows it: depth
// as a grey ramp over a depth window with cleared texels in a colour of
// their own, a transparent-colour map over a checkerboard. Only the pixels
// on screen are decoded; the map itself is left as it is.
#ifndef ORBELIX_C_ORBELIX_MAP_VIEW_H
#define ORBELIX_C_ORBELIX_MAP_VIEW_H

#include <irrlicht.h>
#include <string>

#include "CShaderProgramBuilder.h"

namespace orbelix
{
namespace shaders
{

//! The constant callback and the one material of the map-view program. The
//! images that draw with it hold a reference each, its material renderer
//! one more.
class COrbelixMapView : public irr::video::IShaderConstantSetCallBack
{
public:
	explicit COrbelixMapView(irr::video::IVideoDriver* driver);

	//! Builds the material from data/shaders; call once, inside a round of
	//! the builder. Without it (no GLSL, a file missing or failing) every
	//! draw answers false, and the images show their texture plainly.
	void createMaterial(CShaderProgramBuilder& builder);
	//! Builds it again if its files changed (all: anyway), inside a round
	//! of the builder; a failed build keeps the program in use.
	bool rebuildMaterial(CShaderProgramBuilder& builder, bool all);
	//! Puts back the program of before the last rebuild, if that changed it.
	bool revertMaterial(CShaderProgramBuilder& builder, const std::string& why);
	//! Engine material type id, -1 where none was created.
	irr::s32 getMaterial() const { return m_iMaterial; }

	//! Draws the depth map's texels of source into dest (screen pixels),
	//! clipped to clip: depth window.X black to window.Y white, texels that
	//! hold the clear depth in ClearedDepthColor. False if nothing could
	//! be drawn.
	bool drawDepth(irr::video::ITexture* map, const irr::core::vector2df& window,
			const irr::core::recti& source, const irr::core::recti& dest, const irr::core::recti& clip);
	//! The same for a transparent-colour map: its colour over a
	//! checkerboard, by its opacity.
	bool drawColor(irr::video::ITexture* map,
			const irr::core::recti& source, const irr::core::recti& dest, const irr::core::recti& clip);

	virtual void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData);

	//! Shown for depth texels that nothing was drawn into.
	static const irr::video::SColor ClearedDepthColor;

private:
	//! Values of "iMapKind".
	enum EMapKind { EMK_DEPTH = 0, EMK_COLOR = 1 };

	enum EUniform { EU_MAP, EU_MAP_KIND, EU_DEPTH_WINDOW, EU_CLEAR_COLOR, UNIFORM_COUNT };

	bool drawQuad(irr::video::ITexture* map, const irr::core::recti& source,
			const irr::core::recti& dest, const irr::core::recti& clip);

	//! The built type into the material, its uniforms to be looked up again.
	void takeProgram();

	irr::video::IVideoDriver* m_pDriver; // not grabbed
	SShaderProgram m_cProgram;
	//! The last rebuild changed the program.
	bool m_bRebuilt;
	irr::s32 m_iMaterial;
	irr::video::SMaterial m_cMaterial;
	EMapKind m_eKind;
	irr::core::vector2df m_vDepthWindow;
	irr::s32 m_aUniforms[UNIFORM_COUNT];
	//! The builder's marked constants (not owned), and the program's ids of them.
	const CTunableConstants* m_pTunables;
	STunableIds m_cTunableIds;
};

} // end namespace shaders
} // end namespace orbelix

#endif
