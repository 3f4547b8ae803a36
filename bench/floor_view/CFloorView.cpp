/*
 * Compiles a grid of shader programs and draws the scene with them in place of the main ones.
 * createPrograms comes first: it fills m_aPrograms and registers this object as the constant
 * callback. drawScene then puts types from that grid on the nodes and split parts, calls drawAll
 * and has the shader manager restore the materials. During drawAll the engine calls OnSetMaterial,
 * which finds the bound program, before OnSetConstants, which fills that program's uniforms. A -1
 * in the grid means no program, and drawing falls back to the main one.
 */
#include "CFloorView.h"

#include <string>

#include "CCascadeSplitNode.h"
#include "OrbelixEngine.h"
#include "ShadowConstants.h"

namespace orbelix
{
namespace bench
{

using namespace irr;

namespace
{
const c8* const VertexFile = "data/shaders/orbelix_shader_solid.vert";
const c8* const FragmentFile = ORBELIX_SOURCE_DIR "/bench/floor_view/orbelix_floor_view.frag";
const c8* const ShadowModeDefine = "#define SHADOW_MODE ";
const c8* const CascadesDefine = "#define CASCADES ";
//! The cascades of each cascade kind, as the scene programs name them.
const shaders::EShadowCascades KindCascades[] = { shaders::ESC_BOTH, shaders::ESC_NEAR, shaders::ESC_FAR };

//! As the application's scene materials: base material per scene material,
//! whose index is also the user data.
const video::E_MATERIAL_TYPE BaseMaterials[] = {
	video::EMT_SOLID, video::EMT_SOLID, video::EMT_SOLID, video::EMT_TRANSPARENT_VERTEX_ALPHA
};

// The flag picks the lookup: true asks for a vertex shader constant, false for a pixel shader one.
struct SUniformName
{
	const c8* name;
	bool vertex;
};

// Indexed by CFloorView::EUniform.
const SUniformName UniformNames[] = {
	{ "mWorldViewProj", true }, { "mWorld", true }, { "mLightMatrix", true }, { "mLightMatrixFar", true },
	{ "iRttSize", true }, { "fMaxDepth", false }, { "iShadowMode", false }, { "vLight", false },
	{ "iNoTextures", false }, { "tTexture1", false }, { "tTexture2", false },
	{ "tShadow1", false }, { "tShadow2", false }, { "tShadow3", false },
	{ "tShadow4", false }, { "tShadow5", false }, { "tShadow6", false },
};

//! Texture units of the material's two textures and of the six maps, as
//! the shader manager binds them.
const s32 TextureUnits[] = { 0, 1 };
// Entry i belongs to EU_SHADOW1 + i, so the units run downwards: tShadow1 reads unit 7 and
// tShadow6 unit 2, above the two material textures.
const s32 ShadowUnits[] = { 7, 6, 5, 4, 3, 2 };

// An empty string stands for a file that cannot be opened or is read short; a file of no bytes
// gives the same.
std::string readFile(io::IFileSystem* fileSystem, const c8* path)
{
	io::IReadFile* file = fileSystem->createAndOpenFile(path);
	if (!file)
		return std::string();
	std::string text(static_cast<size_t>(file->getSize()), '\0');
	const bool read = text.empty() || static_cast<long>(file->read(&text[0], text.size())) == file->getSize();
	file->drop();
	return read ? text : std::string();
}

//! The mode's and the cascades' defines right after the #version line.
std::string withDefines(std::string text, s32 mode, s32 cascades)
{
	// GLSL wants #version ahead of any other code, so the defines go in after the first line
	// break. Text without one, such as the empty string of a failed read, gives an empty result,
	// which createPrograms takes as failure.
	const size_t lineEnd = text.find('\n');
	if (lineEnd == std::string::npos)
		return std::string();
	return text.insert(lineEnd + 1, ShadowModeDefine + std::to_string(mode) + "\n" + CascadesDefine
			+ std::to_string(cascades) + "\n");
}

// Reads right to left: model to world, to the light's view, to its projection.
core::matrix4 lightMatrix(const scene::ICameraSceneNode* camera, const core::matrix4& world)
{
	return camera->getProjectionMatrix() * camera->getViewMatrix() * world;
}
} // end anonymous namespace

CFloorView::CFloorView(video::IVideoDriver* driver, shaders::COrbelixShaders* shaders) :
	m_pDriver(driver),
	m_pShaders(shaders),
	m_iBound(0),
	m_iMode(shaders::ESM_TRANSPARENT_COLOR)
{
	// The checks sit in the constructor because the counts are private to the class.
	static_assert(sizeof(UniformNames) / sizeof(UniformNames[0]) == UNIFORM_COUNT, "one name per uniform");
	static_assert(sizeof(BaseMaterials) / sizeof(BaseMaterials[0]) == SCENE_MATERIAL_COUNT, "one per scene material");
	static_assert(sizeof(KindCascades) / sizeof(KindCascades[0]) == CASCADE_KIND_COUNT, "one per cascade kind");
	for (s32 material = 0; material < SCENE_MATERIAL_COUNT; ++material)
		for (s32 mode = 0; mode < MODE_COUNT; ++mode)
			for (s32 kind = 0; kind < CASCADE_KIND_COUNT; ++kind)
				m_aPrograms[material][mode][kind] = -1;
	for (s32 program = 0; program < PROGRAM_COUNT; ++program)
	{
		for (s32 i = 0; i < UNIFORM_COUNT; ++i)
			m_aUniforms[program][i] = -1;
		m_abUniformsFound[program] = false;
	}
}

bool CFloorView::createPrograms(io::IFileSystem* fileSystem)
{
	video::IGPUProgrammingServices* gpu = m_pDriver->getGPUProgrammingServices();
	const std::string vertexFile = readFile(fileSystem, VertexFile);
	const std::string pixelFile = readFile(fileSystem, FragmentFile);
	bool made = gpu != 0;
	for (s32 material = 0; made && material < SCENE_MATERIAL_COUNT; ++material)
	{
		// Mode and cascade kind are unpacked from one number: 7 gives 7 / 3 = 2 and 7 % 3 = 1, so
		// SHADOW_MODE 3 with the near cascade.
		for (s32 program = 0; program < MODE_COUNT * CASCADE_KIND_COUNT; ++program)
		{
			const s32 mode = program / CASCADE_KIND_COUNT;
			const s32 kind = program % CASCADE_KIND_COUNT;
			const std::string vertex = withDefines(vertexFile, mode + 1, KindCascades[kind]);
			const std::string pixel = withDefines(pixelFile, mode + 1, KindCascades[kind]);
			if (vertex.empty() || pixel.empty())
				return false;
			s32& id = m_aPrograms[material][mode][kind];
			id = gpu->addHighLevelShaderMaterial(
					vertex.c_str(), "main", video::EVST_VS_1_1,
					pixel.c_str(), "main", video::EPST_PS_1_1,
					0, "main", video::EGST_GS_4_0,
					scene::EPT_TRIANGLES, scene::EPT_TRIANGLE_STRIP, 0,
					this, BaseMaterials[material], material);
			// A failed program does not stop this loop, only the next material's; the ids built so
			// far stay in the table.
			made = made && id != -1;
		}
	}
	return made;
}

s32 CFloorView::findProgram(s32 renderType, s32 mode, shaders::EShadowCascades cascades) const
{
	const s32 kind = getCascadeKind(cascades);
	// Mode Off, a mode above 3 or no cascade has no program here. The check also keeps mode - 1
	// and kind within the table.
	if (mode < shaders::ESM_SOLID || mode > MODE_COUNT || kind < 0)
		return -1;
	for (s32 material = 0; material < SCENE_MATERIAL_COUNT; ++material)
	{
		// The -1 test keeps a missing type from matching a scene material whose own id is -1.
		if (renderType != -1 && renderType == m_pShaders->getShaderMaterial(static_cast<shaders::EShaderMaterial>(material)))
			return m_aPrograms[material][mode - 1][kind];
	}
	return -1;
}

// -1 for no cascade: the main draw's program then looks nothing up.
s32 CFloorView::getCascadeKind(shaders::EShadowCascades cascades)
{
	for (s32 kind = 0; kind < CASCADE_KIND_COUNT; ++kind)
	{
		if (KindCascades[kind] == cascades)
			return kind;
	}
	return -1;
}

void CFloorView::drawScene(scene::ISceneManager* smgr, shaders::EShadowMode mode)
{
	// Set before drawAll, since OnSetConstants sends it from within that call.
	m_iMode = mode;
	// Visibility as the main draw has it; then each material's floor type.
	m_pShaders->applyRenderMaterials();
	for (const shaders::SNodeEntry& entry : m_pShaders->getNodes())
	{
		for (const shaders::SMaterialEntry& material : entry.materials)
		{
			const shaders::EShadowCascades cascades = m_pShaders->findCascades(entry.node, material.materialIndex);
			const s32 floor = findProgram(material.renderType, mode, cascades);
			// Materials without a floor program get the type the main draw's callback names for
			// this mode and these cascades.
			const s32 type = floor != -1 ? floor
					: m_pShaders->getCallback()->getDrawnMaterial(material.renderType, mode, cascades);
			entry.node->getMaterial(material.materialIndex).MaterialType = static_cast<video::E_MATERIAL_TYPE>(type);
		}
	}
	// The parts of split nodes: each region's floor.
	for (u32 i = 0; i < m_pShaders->getSplitNodeCount(); ++i)
	{
		for (shaders::CCascadeSplitNode::SPart& part : m_pShaders->getSplitNode(i)->getParts())
		{
			// The cascades come from the part's region, not from the node; a part without a floor
			// program keeps its type.
			const s32 floor = findProgram(part.renderType, mode, m_pShaders->getCascadeRegions()[part.region].cascades);
			if (floor != -1)
				part.type = floor;
		}
	}
	smgr->drawAll();
	m_pShaders->restoreMaterials();
}

void CFloorView::OnSetMaterial(const video::SMaterial& material)
{
	// The table is walked as one row, so the match is material * 9 + (mode - 1) * 3 + kind, which
	// is also the row in m_aUniforms: material 1, mode 2, kind 2 gives 14. A type from outside the
	// table leaves m_iBound as it was.
	const s32* programs = &m_aPrograms[0][0][0];
	for (s32 program = 0; program < PROGRAM_COUNT; ++program)
	{
		if (programs[program] == static_cast<s32>(material.MaterialType))
			m_iBound = program;
	}
}

void CFloorView::OnSetConstants(video::IMaterialRendererServices* services, s32 userData)
{
	s32* ids = m_aUniforms[m_iBound];
	if (!m_abUniformsFound[m_iBound])
	{
		// Uniform ids belong to one linked program, so each program looks its own up on its first
		// draw and keeps them.
		for (s32 i = 0; i < UNIFORM_COUNT; ++i)
			ids[i] = UniformNames[i].vertex ? engine::getVertexShaderConstantID(services, UniformNames[i].name)
					: engine::getPixelShaderConstantID(services, UniformNames[i].name);
		m_abUniformsFound[m_iBound] = true;
	}

	video::IVideoDriver* driver = services->getVideoDriver();
	const core::matrix4 world = driver->getTransform(video::ETS_WORLD);
	const core::matrix4 worldViewProj = driver->getTransform(video::ETS_PROJECTION) * driver->getTransform(video::ETS_VIEW) * world;
	const scene::ICameraSceneNode* nearCamera = m_pShaders->getLightCameraNear();
	const scene::ICameraSceneNode* farCamera = m_pShaders->getLightCameraFar();
	const core::matrix4 nearLight = lightMatrix(nearCamera, world);
	const core::matrix4 farLight = lightMatrix(farCamera, world);
	core::vector3df towardsLight = nearCamera->getAbsolutePosition() - nearCamera->getTarget();
	towardsLight.normalize();
	const f32 light[3] = { towardsLight.X, towardsLight.Y, towardsLight.Z };
	const s32 side = static_cast<s32>(shaders::COrbelixShaders::getShadowMapSize(m_pShaders->getShadowQuality()));
	const f32 maxDepth = shaders::LightFarPlane;
	// Any other material, the transparent one included, counts one texture.
	const s32 textures = userData == shaders::ESHM_SOLID_THREE_TEXTURES ? 3 : (userData == shaders::ESHM_SOLID_TWO_TEXTURES ? 2 : 1);

	engine::setVertexShaderConstant(services, ids[EU_WORLD_VIEW_PROJ], worldViewProj.pointer(), 16);
	engine::setVertexShaderConstant(services, ids[EU_WORLD], world.pointer(), 16);
	engine::setVertexShaderConstant(services, ids[EU_LIGHT_MATRIX], nearLight.pointer(), 16);
	engine::setVertexShaderConstant(services, ids[EU_LIGHT_MATRIX_FAR], farLight.pointer(), 16);
	engine::setVertexShaderConstant(services, ids[EU_RTT_SIZE], &side, 1);
	engine::setPixelShaderConstant(services, ids[EU_MAX_DEPTH], &maxDepth, 1);
	engine::setPixelShaderConstant(services, ids[EU_SHADOW_MODE], &m_iMode, 1);
	engine::setPixelShaderConstant(services, ids[EU_LIGHT], light, 3);
	engine::setPixelShaderConstant(services, ids[EU_NO_TEXTURES], &textures, 1);
	// Relies on the EUniform order: the entries after EU_TEXTURE1 and EU_SHADOW1 must follow on
	// without gaps.
	for (s32 i = 0; i < static_cast<s32>(sizeof(TextureUnits) / sizeof(TextureUnits[0])); ++i)
		engine::setPixelShaderConstant(services, ids[EU_TEXTURE1 + i], &TextureUnits[i], 1);
	for (s32 i = 0; i < static_cast<s32>(sizeof(ShadowUnits) / sizeof(ShadowUnits[0])); ++i)
		engine::setPixelShaderConstant(services, ids[EU_SHADOW1 + i], &ShadowUnits[i], 1);
}

} // end namespace bench
} // end namespace orbelix
