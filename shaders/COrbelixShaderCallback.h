// Creates the eight GLSL shader materials and feeds their uniforms.
#ifndef ORBELIX_C_ORBELIX_SHADER_CALLBACK_H
#define ORBELIX_C_ORBELIX_SHADER_CALLBACK_H

#include <irrlicht.h>
#include <utility>
#include <vector>

#include "CShaderProgramBuilder.h"

namespace orbelix
{
namespace shaders
{

//! A view of the shadows instead of the lit picture, for judging them.
enum EShadowOverlay
{
	ESO_NONE = 0,
	ESO_CASCADES = 1,      //!< each pixel tinted by the cascade that shades it
	ESO_TEXEL_DENSITY = 2, //!< each pixel coloured by the texels per pixel of its cascade
	ESO_COUNT = 3
};

//! The cascades a scene program looks up: those that can shade a node, by
//! where its bounds lie in the light cameras' views.
enum EShadowCascades
{
	ESC_NONE = 0, //!< beyond both maps: no lookups, as in mode Off
	ESC_NEAR = 1, //!< wholly inside the near map's inner region, clear of its blend band
	ESC_FAR = 2,  //!< wholly outside the near map
	ESC_BOTH = 3  //!< anything else: both, blended across the near map's edge
};

//! Index of a shader material in the callback's table.
enum EShaderMaterial
{
	ESHM_SOLID_ONE_TEXTURE = 0,
	ESHM_SOLID_TWO_TEXTURES = 1,
	ESHM_SOLID_THREE_TEXTURES = 2,
	ESHM_TRANSPARENT = 3,
	ESHM_DEPTH = 4,
	ESHM_TRANSPARENT_COLOR = 6,
	ESHM_DEPTH_FULL = 7,
	ESHM_DEPTH_NO = 10,
	ESHM_COUNT = 11
};

//! The constant callback of every shader material of the bench. The shader
//! manager holds the reference it is created with; each material renderer
//! holds one more.
class COrbelixShaderCallback : public irr::video::IShaderConstantSetCallBack
{
public:
	COrbelixShaderCallback(irr::video::IVideoDriver* driver, irr::s32 rttSize);

	//! A material type that a rebuild could not keep: (old, new).
	typedef std::vector<std::pair<irr::s32, irr::s32> > TRetypes;

	//! Builds the eight materials from data/shaders; call once, inside a
	//! round of the builder. A material whose files do not build draws with
	//! a stand-in until they do.
	void createMaterials(CShaderProgramBuilder& builder);
	//! Describes, per scene material, one program for each lower shadow
	//! mode, made from the same files with that mode and the material's
	//! texture count compiled in: on a CPU rasteriser every lookup a program
	//! holds costs, taken or not; one for each overlay; and for each mode
	//! with shadows one with the near cascade's lookups only and one with the
	//! far one's. None is built until a material of that type is drawn with
	//! it (buildVariants), but the builder checks every change of their
	//! files against each. Call once, after createMaterials.
	void describeVariants(CShaderProgramBuilder& builder);
	//! Builds the programs of a scene material type that drawing it in a
	//! mode (0 to 3) with an overlay (ESO_NONE for none) can use and that
	//! were never tried: the mode Off program (the light views draw with
	//! it), the mode's own below the top mode, the overlay's, and the
	//! mode's near and far cascade programs. A scene uses few of the scene
	//! materials, a session few modes and overlays, and each program built
	//! holds driver memory. Call inside a round of the builder. True if any
	//! build was tried; false for any other type. Where one fails, its
	//! mode draws the named program.
	bool buildVariants(CShaderProgramBuilder& builder, irr::s32 materialType, irr::s32 mode, EShadowOverlay overlay);
	//! Whether buildVariants would try a build.
	bool areVariantsPending(irr::s32 materialType, irr::s32 mode, EShadowOverlay overlay) const;
	//! Builds again every program whose files changed (all: every program),
	//! inside a round of the builder. A program that fails stays as it was.
	//! Types that changed are added to retypes. True if any program changed.
	bool rebuildPrograms(CShaderProgramBuilder& builder, bool all, TRetypes& retypes);
	//! Builds the programs the last rebuild changed from the texts they had
	//! before it, telling why on their files. True if any program changed.
	bool revertPrograms(CShaderProgramBuilder& builder, const std::string& why, TRetypes& retypes);
	//! After the builder's trials: a variant they refused is not drawn,
	//! and a program they replaced by its stand-in looks its uniforms up again.
	void takeTrials();
	//! Engine material type id, -1 where none was created.
	irr::s32 getMaterial(EShaderMaterial material) const;
	//! The type to draw a material type with in a shadow mode: a scene
	//! material's program for that mode, the type itself for any other
	//! type, mode, or a program that failed to build. cascades: those that
	//! can shade what it draws; a program looking up only those draws the
	//! same picture (ESC_NONE: the mode Off program).
	irr::s32 getDrawnMaterial(irr::s32 materialType, irr::s32 mode, EShadowCascades cascades = ESC_BOTH) const;
	//! The type to draw a material type with while an overlay is shown: a
	//! scene material's overlay program, the type itself for any other.
	irr::s32 getOverlayMaterial(irr::s32 materialType, EShadowOverlay overlay) const;

	void setShadowMode(irr::s32 mode);
	void setRenderPass(irr::s32 pass);
	void setRttSize(irr::s32 size);

	//! Copies the light camera's projection, view and (near only) the
	//! direction towards the light; anything but a camera is ignored.
	void captureNearCamera(irr::scene::ICameraSceneNode* camera);
	void captureFarCamera(irr::scene::ICameraSceneNode* camera);

	//! The engine announces each material before it sets its constants:
	//! this tells which program is bound.
	virtual void OnSetMaterial(const irr::video::SMaterial& material);
	virtual void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData);

	// Read access for tests and the benchmark.
	irr::s32 getRenderPass() const { return m_iPass; }
	irr::s32 getShadowMode() const { return m_iShadowMode; }
	irr::s32 getRttSize() const { return m_iRttSize; }
	const irr::core::vector3df& getLight() const { return m_vLight; }

private:
	//! Materials that get the same set of uniforms.
	enum EUniformGroup { EUG_DEPTH = 0, EUG_COLOR = 1, EUG_RENDER = 2, EUG_COUNT = 3 };

	//! Uniforms in look-up order.
	enum EUniform
	{
		EU_LIGHT_MATRIX, EU_LIGHT_MATRIX_FAR, EU_WORLD, EU_MAX_DEPTH, EU_RTT_SIZE, EU_SHADOW_MODE,
		EU_WORLD_VIEW_PROJ, EU_TEXTURE1, EU_TEXTURE2, EU_TEXTURE3,
		EU_SHADOW1, EU_SHADOW2, EU_SHADOW3, EU_SHADOW4, EU_SHADOW5, EU_SHADOW6,
		EU_LIGHT, EU_NO_TEXTURES,
		UNIFORM_COUNT
	};

	//! The material's own textures and the six maps, each on its unit.
	enum { TEXTURE_UNIT_COUNT = 3, SHADOW_UNIT_COUNT = 6 };

	//! The scene materials (ESHM_SOLID_ONE_TEXTURE to ESHM_TRANSPARENT) have
	//! a program per mode below the highest; their named program serves that.
	//! Variant kinds: those modes, the overlays, then for modes 1 to 3 the
	//! near cascade's programs and the far cascade's.
	enum { SCENE_MATERIAL_COUNT = 4, VARIANT_MODE_COUNT = 3, SHADOWED_MODE_COUNT = 3,
		FIRST_CASCADE_KIND = VARIANT_MODE_COUNT + ESO_COUNT - 1,
		VARIANT_KIND_COUNT = FIRST_CASCADE_KIND + 2 * SHADOWED_MODE_COUNT,
		VARIANT_COUNT = SCENE_MATERIAL_COUNT * VARIANT_KIND_COUNT,
		PROGRAM_COUNT = ESHM_COUNT + VARIANT_COUNT, MAX_KINDS_IN_USE = 5 };

	static EUniformGroup getUniformGroup(irr::s32 userData);
	static EShaderStandIn getStandIn(irr::s32 userData);
	//! After a build of program: its type into the tables, its uniforms to
	//! be looked up again.
	void takeProgram(irr::s32 program, irr::s32 oldType, TRetypes& retypes);
	irr::s32 findBoundProgram(irr::s32 userData) const;
	static irr::s32 getTextureCount(irr::s32 userData);
	//! The variant kind of a mode's program with one cascade's lookups (mode 1 to 3).
	static irr::s32 getCascadeKind(irr::s32 mode, EShadowCascades cascades);
	//! The variant kind getDrawnMaterial reads for a mode and cascades, -1
	//! where it gives the type itself.
	static irr::s32 findVariantKind(irr::s32 mode, EShadowCascades cascades);
	//! The scene material of a type, -1 for none.
	irr::s32 findSceneMaterial(irr::s32 materialType) const;
	//! The variant kinds drawing in a mode with an overlay can use; returns
	//! how many it wrote (at most MAX_KINDS_IN_USE).
	static irr::s32 findKindsInUse(irr::s32 mode, EShadowOverlay overlay, irr::s32* kinds);
	void lookUpUniforms(irr::video::IMaterialRendererServices* services, irr::s32* ids) const;
	void setLightConstants(irr::video::IMaterialRendererServices* services, const irr::s32* ids,
			const irr::core::matrix4& world) const;
	void setRenderConstants(irr::video::IMaterialRendererServices* services, const irr::s32* ids,
			const irr::core::matrix4& world, irr::s32 userData) const;

	irr::video::IVideoDriver* m_pDriver; // not grabbed
	irr::s32 m_aMaterials[ESHM_COUNT];
	//! Variant ids, [scene material][mode]; -1 where none was built.
	irr::s32 m_aVariants[SCENE_MATERIAL_COUNT][VARIANT_KIND_COUNT];
	irr::s32 m_aTextureUnits[TEXTURE_UNIT_COUNT];
	irr::s32 m_aShadowUnits[SHADOW_UNIT_COUNT];
	irr::s32 m_iRttSize;
	irr::s32 m_iPass;
	irr::s32 m_iShadowMode;
	irr::f32 m_fMaxDepth;
	irr::core::matrix4 m_mNearProj;
	irr::core::matrix4 m_mNearView;
	irr::core::matrix4 m_mFarProj;
	irr::core::matrix4 m_mFarView;
	irr::core::vector3df m_vLight;
	//! Uniform ids per program, indexed by EShaderMaterial, then the
	//! variants from ESHM_COUNT on: on 1.9 an id is a place in one program's
	//! uniform list, so programs never share ids and each declares only what
	//! it uses.
	irr::s32 m_aUniforms[PROGRAM_COUNT][UNIFORM_COUNT];
	bool m_abUniformsFound[PROGRAM_COUNT];
	//! Where each program comes from, indexed as m_aUniforms (null files
	//! for the table positions no material fills).
	std::vector<SShaderProgram> m_aPrograms;
	//! Per program: the last rebuild changed it.
	bool m_abRebuilt[PROGRAM_COUNT];
	//! The program the engine announced last, -1 before any.
	irr::s32 m_iBoundProgram;
	//! The builder's marked constants (not owned), and each program's ids of them.
	const CTunableConstants* m_pTunables;
	STunableIds m_aTunableIds[PROGRAM_COUNT];
};

} // end namespace shaders
} // end namespace orbelix

#endif
