/*
 * Owns the table of scene, depth and colour programs and uploads their constants whenever the
 * engine draws with one. The table holds the named programs first, built by createMaterials, then
 * a block of variants per scene material, which describeVariants fills in and buildVariants builds
 * when a mode or overlay needs them. Each build, rebuild or revert ends in takeProgram, which
 * publishes the engine type that the lookups such as getDrawnMaterial return. For a draw,
 * OnSetMaterial finds the program from the material type, then OnSetConstants sends it the
 * captured cameras, pass and mode.
 */
#include "COrbelixShaderCallback.h"

#include "OrbelixEngine.h"
#include "ShadowConstants.h"

#include <string>

using namespace irr;

namespace orbelix
{
namespace shaders
{

namespace
{
//! One shader material: its program files, base material and user data.
struct SShaderMaterialSource
{
	// Also the program's index in m_aPrograms, so the order of the table below is free.
	EShaderMaterial material;
	const c8* vertexFile;
	const c8* pixelFile;
	video::E_MATERIAL_TYPE baseMaterial;
	// Comes back in OnSetConstants, where it selects the uniform group and the texture count.
	s32 userData;
};

const c8* const SolidVert = "data/shaders/orbelix_shader_solid.vert";
const c8* const SolidFrag = "data/shaders/orbelix_shader_solid.frag";
const c8* const DepthVert = "data/shaders/orbelix_shader_depthmap.vert";
const c8* const DepthFrag = "data/shaders/orbelix_shader_depthmap.frag";
const c8* const DepthNoFrag = "data/shaders/orbelix_shader_depthmap_no.frag";
const c8* const ColorVert = "data/shaders/orbelix_shader_tcolor.vert";
const c8* const ColorFrag = "data/shaders/orbelix_shader_tcolor.frag";

// In creation order. ESHM_DEPTH_NO is a depth-group program, hence user data 4.
const SShaderMaterialSource ShaderMaterials[] = {
	{ ESHM_DEPTH, DepthVert, DepthFrag, video::EMT_SOLID, 4 },
	{ ESHM_DEPTH_FULL, DepthVert, DepthFrag, video::EMT_SOLID, 7 },
	{ ESHM_DEPTH_NO, DepthVert, DepthNoFrag, video::EMT_SOLID, 4 },
	{ ESHM_TRANSPARENT_COLOR, ColorVert, ColorFrag, video::EMT_SOLID, 6 },
	{ ESHM_SOLID_ONE_TEXTURE, SolidVert, SolidFrag, video::EMT_SOLID, 0 },
	{ ESHM_SOLID_TWO_TEXTURES, SolidVert, SolidFrag, video::EMT_SOLID, 1 },
	{ ESHM_SOLID_THREE_TEXTURES, SolidVert, SolidFrag, video::EMT_SOLID, 2 },
	{ ESHM_TRANSPARENT, SolidVert, SolidFrag, video::EMT_TRANSPARENT_VERTEX_ALPHA, 3 },
};

//! A uniform's name and whether its id is asked of the vertex stage.
struct SUniformName
{
	const c8* name;
	bool vertex;
};

// Indexed by the callback's EUniform.
const SUniformName UniformNames[] = {
	{ "mLightMatrix", false }, { "mLightMatrixFar", false }, { "mWorld", true },
	{ "fMaxDepth", true }, { "iRttSize", true }, { "iShadowMode", false },
	{ "mWorldViewProj", true }, { "tTexture1", false }, { "tTexture2", false }, { "tTexture3", false },
	{ "tShadow1", false }, { "tShadow2", false }, { "tShadow3", false },
	{ "tShadow4", false }, { "tShadow5", false }, { "tShadow6", false },
	{ "vLight", false }, { "iNoTextures", false },
};

// User data that selects a uniform group; getUniformGroup gives values not listed here the render
// group.
const s32 DepthGroupUserData = 4;
const s32 DepthGroupUserDataAlt = 5;
const s32 ColorGroupUserData = 6;
//! Shadow modes from this one on look up maps.
const s32 LowestShadowedMode = 1;
} // end anonymous namespace

COrbelixShaderCallback::COrbelixShaderCallback(video::IVideoDriver* driver, s32 rttSize) :
	m_pDriver(driver),
	m_iRttSize(rttSize),
	m_iPass(NearRenderPass),
	m_iShadowMode(0),
	m_fMaxDepth(LightFarPlane),
	m_vLight(0.0f, 0.0f, 0.0f),
	m_iBoundProgram(-1),
	m_pTunables(0)
{
	// A missing name would shift or overrun the lookup by EUniform; the order itself is not
	// checked.
	static_assert(sizeof(UniformNames) / sizeof(UniformNames[0]) == UNIFORM_COUNT, "one name per uniform");

	for (s32 i = 0; i < ESHM_COUNT; ++i)
		m_aMaterials[i] = -1;
	// Units 0..2 for the textures, 7 down to 2 for the maps: the layers the
	// shader manager binds them to.
	for (s32 i = 0; i < TEXTURE_UNIT_COUNT; ++i)
		m_aTextureUnits[i] = i;
	for (s32 i = 0; i < SHADOW_UNIT_COUNT; ++i)
		m_aShadowUnits[i] = 7 - i;
	for (s32 material = 0; material < SCENE_MATERIAL_COUNT; ++material)
		for (s32 kind = 0; kind < VARIANT_KIND_COUNT; ++kind)
			m_aVariants[material][kind] = -1;
	// Blank records with null file names, so m_aPrograms can be indexed by program number from the
	// start; rebuildPrograms skips those still blank.
	for (s32 program = 0; program < PROGRAM_COUNT; ++program)
	{
		for (s32 i = 0; i < UNIFORM_COUNT; ++i)
			m_aUniforms[program][i] = -1;
		m_abUniformsFound[program] = false;
		m_abRebuilt[program] = false;
		m_aPrograms.push_back(SShaderProgram(0, 0, -1, video::EMT_SOLID, 0, ESSI_NONE));
	}
}

void COrbelixShaderCallback::createMaterials(CShaderProgramBuilder& builder)
{
	// Stays empty: takeProgram notes a change of type only when given an old type, and a first
	// build has none.
	TRetypes retypes;
	m_pTunables = &builder.getTunables();
	for (const SShaderMaterialSource& source : ShaderMaterials)
	{
		SShaderProgram& program = m_aPrograms[source.material];
		program = SShaderProgram(source.vertexFile, source.pixelFile, -1, source.baseMaterial, source.userData,
				getStandIn(source.userData));
		builder.build(program, this, true);
		takeProgram(source.material, -1, retypes);
	}
}

// Needs to run before buildVariants, which builds from the records filled in here.
void COrbelixShaderCallback::describeVariants(CShaderProgramBuilder& builder)
{
	for (const SShaderMaterialSource& source : ShaderMaterials)
	{
		// Materials numbered past ESHM_TRANSPARENT have no variants.
		if (source.material > ESHM_TRANSPARENT)
			continue;
		// The lower modes, the overlays, then each cascade's programs.
		for (s32 kind = 0; kind < VARIANT_KIND_COUNT; ++kind)
		{
			// One block of VARIANT_KIND_COUNT records per material, after the named programs. Kind
			// 2 of material 1 is at ESHM_COUNT + VARIANT_KIND_COUNT + 2; takeProgram gets both
			// numbers back by division and remainder.
			const s32 index = ESHM_COUNT + source.material * VARIANT_KIND_COUNT + kind;
			// The first kind after the plain modes is the first overlay and gets
			// OverlayProgramMode itself, the next one that plus 1.
			s32 mode = kind < VARIANT_MODE_COUNT ? kind : OverlayProgramMode + kind - VARIANT_MODE_COUNT;
			s32 cascades = -1;
			if (kind >= FIRST_CASCADE_KIND)
			{
				// The cascade kinds are two runs of SHADOWED_MODE_COUNT, near then far, each
				// starting at the lowest shadowed mode. This must stay the inverse of
				// getCascadeKind.
				mode = LowestShadowedMode + (kind - FIRST_CASCADE_KIND) % SHADOWED_MODE_COUNT;
				cascades = (kind - FIRST_CASCADE_KIND) < SHADOWED_MODE_COUNT ? ESC_NEAR : ESC_FAR;
			}
			SShaderProgram& program = m_aPrograms[index];
			program = SShaderProgram(source.vertexFile, source.pixelFile, mode, source.baseMaterial, source.userData,
					ESSI_NONE);
			program.textureCount = getTextureCount(source.userData);
			program.cascades = cascades;
			builder.describe(program);
		}
	}
}

// Appends an (old type, new type) pair for each program whose engine type changed, so that the
// caller can move materials still holding the old one. Returns whether any program changed, which
// may be so without a pair.
bool COrbelixShaderCallback::rebuildPrograms(CShaderProgramBuilder& builder, bool all, TRetypes& retypes)
{
	bool changed = false;
	for (s32 i = 0; i < PROGRAM_COUNT; ++i)
	{
		SShaderProgram& program = m_aPrograms[i];
		// Cleared even for programs skipped below, so the marks describe this round alone when
		// revertPrograms reads them.
		m_abRebuilt[i] = false;
		// A variant nothing asked for stays unbuilt.
		if (!program.vertexFile || (i >= ESHM_COUNT && !program.tried))
			continue;
		// Read before the build, which may put a new type in the same record.
		const s32 oldType = program.type;
		if (!builder.build(program, this, all))
			continue;
		m_abRebuilt[i] = true;
		takeProgram(i, oldType, retypes);
		changed = true;
	}
	return changed;
}

bool COrbelixShaderCallback::revertPrograms(CShaderProgramBuilder& builder, const std::string& why, TRetypes& retypes)
{
	bool changed = false;
	for (s32 i = 0; i < PROGRAM_COUNT; ++i)
	{
		if (!m_abRebuilt[i])
			continue;
		// Cleared first, so a second call does not revert the same rebuild again.
		m_abRebuilt[i] = false;
		const s32 oldType = m_aPrograms[i].type;
		if (!builder.revert(m_aPrograms[i], this, why))
			continue;
		takeProgram(i, oldType, retypes);
		changed = true;
	}
	return changed;
}

void COrbelixShaderCallback::takeProgram(s32 program, s32 oldType, TRetypes& retypes)
{
	// A variant its trial refused is not drawn: its mode draws the named program.
	const s32 type = m_aPrograms[program].refused && program >= ESHM_COUNT ? -1 : m_aPrograms[program].type;
	// Named programs and variants publish their types in separate tables, as the lookups go from a
	// named type to its variant.
	if (program < ESHM_COUNT)
		m_aMaterials[program] = type;
	else
		m_aVariants[(program - ESHM_COUNT) / VARIANT_KIND_COUNT][(program - ESHM_COUNT) % VARIANT_KIND_COUNT] = type;
	// A program built anew has uniform ids of its own.
	m_abUniformsFound[program] = false;
	// Fresh tunable ids for the same reason.
	m_aTunableIds[program] = STunableIds();
	// A pair needs two usable types: 30 replaced by 34 gives (30, 34), while a first build or a
	// refused variant gives none.
	if (oldType != -1 && type != -1 && oldType != type)
		retypes.push_back(std::make_pair(oldType, type));
}

// Applies refusals recorded in the programs after takeProgram ran. Named programs keep their
// types, being what a refused variant falls back to.
void COrbelixShaderCallback::takeTrials()
{
	for (s32 i = ESHM_COUNT; i < PROGRAM_COUNT; ++i)
	{
		if (m_aPrograms[i].refused)
			m_aVariants[(i - ESHM_COUNT) / VARIANT_KIND_COUNT][(i - ESHM_COUNT) % VARIANT_KIND_COUNT] = -1;
	}
	// Uniform ids are kept only for programs whose usedVertex is filled; the others look theirs up
	// again at their next draw.
	for (s32 i = 0; i < PROGRAM_COUNT; ++i)
		m_abUniformsFound[i] = m_abUniformsFound[i] && !m_aPrograms[i].usedVertex.empty();
}

EShaderStandIn COrbelixShaderCallback::getStandIn(s32 userData)
{
	// For named programs only: describeVariants gives variants ESSI_NONE, since a variant without
	// a type already falls back to its named program.
	switch (getUniformGroup(userData))
	{
	case EUG_DEPTH: return ESSI_CLEAR_DEPTH;
	case EUG_COLOR: return ESSI_CLEAR_COLOR;
	default: return ESSI_TEXTURED;
	}
}

// Expects the type of a named program, as materials are registered with. A variant's own type
// matches no entry and comes back unchanged, so asking again with a result would not switch the
// mode. Where no usable variant exists the named type is returned, and -1 stays -1 for the caller
// to handle.
s32 COrbelixShaderCallback::getDrawnMaterial(s32 materialType, s32 mode, EShadowCascades cascades) const
{
	const s32 kind = findVariantKind(mode, cascades);
	if (materialType == -1 || kind < 0)
		return materialType;
	for (s32 material = 0; material < SCENE_MATERIAL_COUNT; ++material)
	{
		if (m_aMaterials[material] == materialType && m_aVariants[material][kind] != -1)
			return m_aVariants[material][kind];
	}
	return materialType;
}

s32 COrbelixShaderCallback::findVariantKind(s32 mode, EShadowCascades cascades)
{
	// Shadowed modes run from 1 to SHADOWED_MODE_COUNT; anything outside 0 to that has no variant.
	if (mode < 0 || mode > LowestShadowedMode + SHADOWED_MODE_COUNT - 1)
		return -1;
	// Where no map can shade it, the lit picture is mode Off's.
	if (cascades == ESC_NONE)
		return 0;
	if (mode >= LowestShadowedMode && (cascades == ESC_NEAR || cascades == ESC_FAR))
		return getCascadeKind(mode, cascades);
	// Over both cascades only modes below VARIANT_MODE_COUNT have a variant; -1 sends the others
	// to the named program.
	return mode < VARIANT_MODE_COUNT ? mode : -1;
}

s32 COrbelixShaderCallback::findSceneMaterial(s32 materialType) const
{
	for (s32 material = 0; material < SCENE_MATERIAL_COUNT; ++material)
	{
		// Programs that were not built hold -1 as well, so an unset type must not be compared with
		// them.
		if (materialType != -1 && m_aMaterials[material] == materialType)
			return material;
	}
	return -1;
}

// Writes the kinds a material may draw with in this mode and overlay, at most five, so the array
// needs MAX_KINDS_IN_USE places.
s32 COrbelixShaderCallback::findKindsInUse(s32 mode, EShadowOverlay overlay, s32* kinds)
{
	s32 count = 0;
	// Kind 0 is needed in every mode: findVariantKind answers it for materials no cascade reaches.
	kinds[count++] = 0;
	if (mode > 0 && mode < VARIANT_MODE_COUNT)
		kinds[count++] = mode;
	// Overlay values start at 1 above ESO_NONE's place, so overlay 1 takes the first kind after
	// the plain modes.
	if (overlay > ESO_NONE && overlay < ESO_COUNT)
		kinds[count++] = VARIANT_MODE_COUNT + overlay - 1;
	if (mode >= LowestShadowedMode && mode < LowestShadowedMode + SHADOWED_MODE_COUNT)
	{
		kinds[count++] = getCascadeKind(mode, ESC_NEAR);
		kinds[count++] = getCascadeKind(mode, ESC_FAR);
	}
	return count;
}

// True while at least one variant needed here has not been tried. One that was tried and failed
// does not count, so a broken file does not keep a caller waiting.
bool COrbelixShaderCallback::areVariantsPending(s32 materialType, s32 mode, EShadowOverlay overlay) const
{
	const s32 material = findSceneMaterial(materialType);
	if (material == -1)
		return false;
	s32 kinds[MAX_KINDS_IN_USE];
	const s32 count = findKindsInUse(mode, overlay, kinds);
	for (s32 i = 0; i < count; ++i)
	{
		if (!m_aPrograms[ESHM_COUNT + material * VARIANT_KIND_COUNT + kinds[i]].tried)
			return true;
	}
	return false;
}

// Tries all untried variants of one material for this mode and overlay. True says that builds were
// attempted, not that they succeeded.
bool COrbelixShaderCallback::buildVariants(CShaderProgramBuilder& builder, s32 materialType, s32 mode, EShadowOverlay overlay)
{
	if (!areVariantsPending(materialType, mode, overlay))
		return false;
	const s32 material = findSceneMaterial(materialType);
	s32 kinds[MAX_KINDS_IN_USE];
	const s32 count = findKindsInUse(mode, overlay, kinds);
	TRetypes retypes;
	for (s32 i = 0; i < count; ++i)
	{
		const s32 index = ESHM_COUNT + material * VARIANT_KIND_COUNT + kinds[i];
		if (m_aPrograms[index].tried)
			continue;
		builder.build(m_aPrograms[index], this, true);
		// No old type to report: nothing could have drawn with an untried variant.
		takeProgram(index, -1, retypes);
	}
	return true;
}

s32 COrbelixShaderCallback::getCascadeKind(s32 mode, EShadowCascades cascades)
{
	// Mode 1 near is FIRST_CASCADE_KIND itself; mode 2 far lies SHADOWED_MODE_COUNT + 1 further
	// on.
	return FIRST_CASCADE_KIND + (cascades == ESC_FAR ? SHADOWED_MODE_COUNT : 0) + mode - LowestShadowedMode;
}

s32 COrbelixShaderCallback::getOverlayMaterial(s32 materialType, EShadowOverlay overlay) const
{
	if (materialType == -1 || overlay <= ESO_NONE || overlay >= ESO_COUNT)
		return materialType;
	// The same numbering as in findKindsInUse and describeVariants; all three must change
	// together.
	const s32 kind = VARIANT_MODE_COUNT + overlay - 1;
	for (s32 material = 0; material < SCENE_MATERIAL_COUNT; ++material)
	{
		if (m_aMaterials[material] == materialType && m_aVariants[material][kind] != -1)
			return m_aVariants[material][kind];
	}
	return materialType;
}

// Answers -1 both for a value out of range and for a program without a type.
s32 COrbelixShaderCallback::getMaterial(EShaderMaterial material) const
{
	if (material < 0 || material >= ESHM_COUNT)
		return -1;
	return m_aMaterials[material];
}

void COrbelixShaderCallback::setShadowMode(s32 mode)
{
	// Reaches the programs as a uniform at their next draw; choosing the variant for the mode is
	// up to the caller of getDrawnMaterial.
	m_iShadowMode = mode;
}

void COrbelixShaderCallback::setRenderPass(s32 pass)
{
	// Must leave FarRenderPass before the scene is drawn, or the near light matrix would be the
	// far camera's.
	m_iPass = pass;
}

void COrbelixShaderCallback::setRttSize(s32 size)
{
	m_iRttSize = size;
}

// A null or other kind of camera leaves the last captured values in use. The matrices are copies,
// so a camera moved later has to be captured again.
void COrbelixShaderCallback::captureNearCamera(scene::ICameraSceneNode* camera)
{
	if (!camera || camera->getType() != scene::ESNT_CAMERA)
		return;

	// Brought up to date first, or the copies could lag behind the camera's position and target.
	orbelix::engine::updateMatrices(camera);
	m_mNearProj = camera->getProjectionMatrix();
	m_mNearView = camera->getViewMatrix();
	// Points from the target towards the light: a camera at (0, 100, 0) aimed at the origin gives
	// (0, 1, 0).
	m_vLight = camera->getAbsolutePosition() - camera->getTarget();
	m_vLight.normalize();
}

// Leaves the light direction alone; that comes from the near camera.
void COrbelixShaderCallback::captureFarCamera(scene::ICameraSceneNode* camera)
{
	if (!camera || camera->getType() != scene::ESNT_CAMERA)
		return;

	orbelix::engine::updateMatrices(camera);
	m_mFarProj = camera->getProjectionMatrix();
	m_mFarView = camera->getViewMatrix();
}

// The engine calls this before OnSetConstants. The type is the only way to tell programs apart
// that share user data, such as a named program and its variants.
void COrbelixShaderCallback::OnSetMaterial(const video::SMaterial& material)
{
	// A type that is not in either table must not leave the previous draw's program selected.
	m_iBoundProgram = -1;
	for (s32 i = 0; i < ESHM_COUNT; ++i)
	{
		if (m_aMaterials[i] != -1 && m_aMaterials[i] == static_cast<s32>(material.MaterialType))
			m_iBoundProgram = i;
	}
	for (s32 i = 0; i < VARIANT_COUNT; ++i)
	{
		const s32 variant = m_aVariants[i / VARIANT_KIND_COUNT][i % VARIANT_KIND_COUNT];
		if (variant != -1 && variant == static_cast<s32>(material.MaterialType))
			m_iBoundProgram = ESHM_COUNT + i;
	}
}

void COrbelixShaderCallback::OnSetConstants(video::IMaterialRendererServices* services, s32 userData)
{
	const EUniformGroup group = getUniformGroup(userData);
	const s32 program = findBoundProgram(userData);
	s32* ids = m_aUniforms[program];
	// Ids are looked up once per program, at its first draw, since the engine answers for the
	// program in use.
	if (!m_abUniformsFound[program])
	{
		lookUpUniforms(services, ids);
		m_abUniformsFound[program] = true;
	}

	const core::matrix4 world = services->getVideoDriver()->getTransform(video::ETS_WORLD);
	setLightConstants(services, ids, world);
	if (m_pTunables)
		m_pTunables->setUniforms(services, m_aPrograms[program].vertexFile, m_aPrograms[program].pixelFile,
				m_aTunableIds[program]);
	// The depth group needs neither the view's matrix nor textures or shadow maps.
	if (group == EUG_DEPTH)
		return;
	setRenderConstants(services, ids, world, userData);
}

COrbelixShaderCallback::EUniformGroup COrbelixShaderCallback::getUniformGroup(s32 userData)
{
	if (userData == DepthGroupUserData || userData == DepthGroupUserDataAlt)
		return EUG_DEPTH;
	// ESHM_DEPTH_FULL's user data 7 is in neither special group, so it gets the render constants
	// too.
	if (userData == ColorGroupUserData)
		return EUG_COLOR;
	return EUG_RENDER;
}

// Called outside a draw (as tests do), no program was announced: the user
// data names the material, but for ESHM_DEPTH_NO, which is ESHM_DEPTH's.
s32 COrbelixShaderCallback::findBoundProgram(s32 userData) const
{
	if (m_iBoundProgram != -1)
		return m_iBoundProgram;
	if (userData >= 0 && userData < ESHM_COUNT)
		return userData;
	return ESHM_SOLID_ONE_TEXTURE;
}

s32 COrbelixShaderCallback::getTextureCount(s32 userData)
{
	// The solid materials' user data equals their EShaderMaterial value, which makes this
	// comparison work. All others, the transparent one included, count as one texture.
	if (userData == ESHM_SOLID_THREE_TEXTURES)
		return 3;
	if (userData == ESHM_SOLID_TWO_TEXTURES)
		return 2;
	return 1;
}

void COrbelixShaderCallback::lookUpUniforms(video::IMaterialRendererServices* services, s32* ids) const
{
	for (s32 i = 0; i < UNIFORM_COUNT; ++i)
	{
		const SUniformName& uniform = UniformNames[i];
		ids[i] = uniform.vertex ? orbelix::engine::getVertexShaderConstantID(services, uniform.name)
				: orbelix::engine::getPixelShaderConstantID(services, uniform.name);
	}
}

void COrbelixShaderCallback::setLightConstants(video::IMaterialRendererServices* services, const s32* ids,
		const core::matrix4& world) const
{
	// Irrlicht's matrix product applies the right-hand factor first: world, then view, then
	// projection.
	const core::matrix4 farLight = m_mFarProj * m_mFarView * world;
	// While the far maps are drawn the depth programs place vertices with the far camera.
	const core::matrix4 light = m_iPass == FarRenderPass ? farLight : m_mNearProj * m_mNearView * world;

	orbelix::engine::setPixelShaderConstant(services, ids[EU_LIGHT_MATRIX], light.pointer(), 16);
	orbelix::engine::setPixelShaderConstant(services, ids[EU_LIGHT_MATRIX_FAR], farLight.pointer(), 16);
	orbelix::engine::setVertexShaderConstant(services, ids[EU_WORLD], world.pointer(), 16);
	orbelix::engine::setPixelShaderConstant(services, ids[EU_MAX_DEPTH], &m_fMaxDepth, 1);
	orbelix::engine::setVertexShaderConstant(services, ids[EU_RTT_SIZE], &m_iRttSize, 1);
	orbelix::engine::setPixelShaderConstant(services, ids[EU_SHADOW_MODE], &m_iShadowMode, 1);
}

void COrbelixShaderCallback::setRenderConstants(video::IMaterialRendererServices* services, const s32* ids,
		const core::matrix4& world, s32 userData) const
{
	video::IVideoDriver* driver = services->getVideoDriver();
	// Taken from the driver at each draw, so it follows the camera and node being drawn, not the
	// light cameras.
	const core::matrix4 worldViewProj = driver->getTransform(video::ETS_PROJECTION)
			* driver->getTransform(video::ETS_VIEW) * world;
	orbelix::engine::setVertexShaderConstant(services, ids[EU_WORLD_VIEW_PROJ], worldViewProj.pointer(), 16);

	// Adding i to EU_TEXTURE1 and EU_SHADOW1 relies on those enumerators being consecutive, in the
	// order of UniformNames.
	for (s32 i = 0; i < TEXTURE_UNIT_COUNT; ++i)
		orbelix::engine::setPixelShaderConstant(services, ids[EU_TEXTURE1 + i], &m_aTextureUnits[i], 1);
	for (s32 i = 0; i < SHADOW_UNIT_COUNT; ++i)
		orbelix::engine::setPixelShaderConstant(services, ids[EU_SHADOW1 + i], &m_aShadowUnits[i], 1);

	const f32 light[3] = { m_vLight.X, m_vLight.Y, m_vLight.Z };
	orbelix::engine::setPixelShaderConstant(services, ids[EU_LIGHT], light, 3);
	const s32 textureCount = getTextureCount(userData);
	orbelix::engine::setPixelShaderConstant(services, ids[EU_NO_TEXTURES], &textureCount, 1);
}

} // end namespace shaders
} // end namespace orbelix
