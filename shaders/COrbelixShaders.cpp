// The shader manager's set-up: shadow-map render targets, light cameras and
// the registry of shadowed materials. The per-frame pass is in
// COrbelixShadowPass.cpp, the main draw's materials in COrbelixMainDraw.cpp.
#include "COrbelixShaders.h"

#include <cmath>

#include "CCascadeSplitNode.h"
#include "MaterialCutOut.h"
#include "OrbelixEngine.h"
#include "ShadowConstants.h"

using namespace irr;

namespace orbelix
{
namespace shaders
{

namespace
{
//! A shadow-map slot: its texture name prefix, the material layer that
//! carries it (the programs sample it there) and the lowest mode using it.
struct SShadowMapSlot
{
	const c8* namePrefix;
	u32 layer;
	EShadowMode lowestMode;
};

// Indexed by EShadowMap.
const SShadowMapSlot ShadowMapSlots[ESMAP_COUNT] = {
	{ "__shadow1TextureNearRtt_", 7, ESM_SOLID },
	{ "__shadow2TextureNearRtt_", 6, ESM_SOLID_TRANSPARENT },
	{ "__shadow3TextureNearRtt_", 5, ESM_TRANSPARENT_COLOR },
	{ "__shadow1TextureFarRtt_", 4, ESM_SOLID },
	{ "__shadow2TextureFarRtt_", 3, ESM_SOLID_TRANSPARENT },
	{ "__shadow3TextureFarRtt_", 2, ESM_TRANSPARENT_COLOR },
};

const u32 ShadowMapSides[] = { 16384, 8192, 4096, 2048, 1024, 512 };
const u32 SmallestShadowMapSide = 512;
//! How far from 1 the squared length of a normalised single-precision
//! vector can come out: a few units of its last bit.
const f64 UnitLengthTolerance = 4.0 / 16777216.0;

const c8* const NearLightCameraName = "__OrbelixShaderLightCamera";
const c8* const FarLightCameraName = "LightCameraFar";

//! Alpha-channel materials draw into the transparent maps, all others into
//! the solid maps; in the other maps a material carries SkippedInMap.
const video::E_MATERIAL_TYPE AlphaChannelMaterial = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
} // end anonymous namespace

COrbelixShaders::COrbelixShaders(IrrlichtDevice* device) :
	m_pDevice(device),
	m_pDriver(device->getVideoDriver()),
	m_pSmgr(device->getSceneManager()),
	m_pLightCamNear(0),
	m_pLightCamFar(0),
	m_pActiveCamera(0),
	m_pCallback(0),
	m_pMapObserver(0),
	m_pBuilder(0),
	m_uSplitNodesUsed(0),
	m_bSplitsAcrossCascades(true),
	m_uClipPlanes(static_cast<u32>(core::max_(
			device->getVideoDriver()->getDriverAttributes().getAttributeAsInt("MaxUserClipPlanes"), 0))),
	m_eMode(ESM_OFF),
	m_eDrawnMode(ESM_OFF),
	m_eQuality(ESQ_LOMID),
	m_uRefusedSide(0),
	m_eMadeQuality(ESQ_LOMID),
	m_bMadeQualityKnown(false),
	m_eOverlay(ESO_NONE),
	m_vLightDir(0.6f, 0.8f, 0.3f),
	m_fNearRange(NearLightRange),
	m_fFarRange(FarLightRange)
{
	for (s32 i = 0; i < ESMAP_COUNT; ++i)
	{
		m_aShadowMaps[i] = 0;
		m_abMarkedKnown[i] = false;
		m_abDrawn[i] = false;
	}
}

COrbelixShaders::~COrbelixShaders()
{
	for (CCascadeSplitNode* split : m_vSplitNodes)
	{
		split->remove();
		split->drop();
	}
	if (m_pCallback)
		m_pCallback->drop();
	delete m_pBuilder;
}

u32 COrbelixShaders::getShadowMapSize(EShadowQuality quality)
{
	if (quality < ESQ_TOP || quality > ESQ_POOR)
		return SmallestShadowMapSide;
	return ShadowMapSides[quality];
}

core::matrix4 COrbelixShaders::buildLightProjection(f32 width, f32 height)
{
	core::matrix4 projection;
	projection.buildProjectionMatrixOrthoLH(width, height, LightNearPlane, LightFarPlane);
	return projection;
}

void COrbelixShaders::setShadowMode(EShadowMode mode, EShadowQuality quality)
{
	const u32 side = getShadowMapSize(quality);
	if (!m_pCallback)
	{
		m_pCallback = new COrbelixShaderCallback(m_pDriver, side);
		m_pBuilder = new CShaderProgramBuilder(m_pDevice);
		m_pBuilder->beginRound();
		m_pCallback->createMaterials(*m_pBuilder);
		m_pCallback->describeVariants(*m_pBuilder);
		tryNewPrograms();
		m_pBuilder->endRound();
		m_pCallback->setShadowMode(mode);
	}

	// Leaving Off or changing the size starts from fresh maps; switching to
	// Off or to a lower mode keeps what exists. The old maps go first, so
	// the new side never shares memory with the old one.
	const bool fresh = (m_eMode == ESM_OFF && mode != ESM_OFF) || quality != m_eQuality;
	if (fresh && removeShadowMaps())
	{
		bindRegisteredShadowMaps();
		orbelix::engine::releaseRemovedTextures(m_pDriver);
	}

	m_eMode = mode;
	m_eQuality = quality;
	m_uRefusedSide = 0;

	createShadowMaps(side);
	if (!hasShadowMaps(side))
	{
		m_uRefusedSide = side;
		// Only a side whose maps were made can be kept: the last one (a
		// quality chosen in Off made none).
		if (m_bMadeQualityKnown && m_eMadeQuality != quality)
		{
			// What was made of the refused side goes too, before the side
			// before it is made again.
			if (removeShadowMaps())
				orbelix::engine::releaseRemovedTextures(m_pDriver);
			m_eQuality = m_eMadeQuality;
			createShadowMaps(getShadowMapSize(m_eQuality));
		}
	}
	else if (m_eMode != ESM_OFF)
	{
		m_eMadeQuality = m_eQuality;
		m_bMadeQualityKnown = true;
	}
	const u32 madeSide = getShadowMapSize(m_eQuality);
	m_eDrawnMode = findDrawableMode();
	m_pCallback->setShadowMode(m_eDrawnMode);
	bindRegisteredShadowMaps();
	buildVariantsInUse();

	m_pCallback->setRttSize(madeSide);
}

// In one round, before the next frame, which then draws with them.
void COrbelixShaders::buildVariantsInUse()
{
	bool building = false;
	for (const SNodeEntry& entry : m_vNodes)
	{
		for (const SMaterialEntry& material : entry.materials)
		{
			if (!m_pCallback->areVariantsPending(material.renderType, m_eDrawnMode, m_eOverlay))
				continue;
			if (!building)
				m_pBuilder->beginRound();
			building = true;
			m_pCallback->buildVariants(*m_pBuilder, material.renderType, m_eDrawnMode, m_eOverlay);
		}
	}
	// A variant that would make a frame far too slow gave its files' texts
	// back to those before: what was built from its text goes back too.
	if (building && tryNewPrograms())
	{
		rebuildShaders(false);
		tryNewPrograms();
	}
	if (building)
		m_pBuilder->endRound();
}

bool COrbelixShaders::removeShadowMaps()
{
	bool removed = false;
	for (s32 i = 0; i < ESMAP_COUNT; ++i)
	{
		if (m_aShadowMaps[i])
		{
			m_pDriver->removeTexture(m_aShadowMaps[i]);
			removed = true;
		}
		m_aShadowMaps[i] = 0;
		m_abMarkedKnown[i] = false;
		m_abDrawn[i] = false;
	}
	return removed;
}

void COrbelixShaders::createShadowMaps(u32 side)
{
	for (s32 i = 0; i < ESMAP_COUNT; ++i)
	{
		if (ShadowMapSlots[i].lowestMode > m_eMode)
			continue;

		core::stringc name = ShadowMapSlots[i].namePrefix;
		name += static_cast<s32>(m_eQuality);
		// Only among the textures the driver holds: getTexture would try a
		// file of that name (and log its absence on every change).
		video::ITexture* map = m_pDriver->findTexture(name);
		if (!map)
			map = m_pDriver->addRenderTargetTexture(core::dimension2du(side, side), name, video::ECF_A8R8G8B8);
		// Once one is refused, the others would be too (or use up memory
		// for a side that is not kept).
		if (!map)
		{
			m_aShadowMaps[i] = 0;
			break;
		}
		// A new map holds whatever its memory held: it is cleared at its first pass.
		if (map != m_aShadowMaps[i])
		{
			m_abMarkedKnown[i] = false;
			m_abDrawn[i] = false;
		}
		m_aShadowMaps[i] = map;
	}
}

bool COrbelixShaders::hasShadowMaps(u32 side) const
{
	for (s32 i = 0; i < ESMAP_COUNT; ++i)
	{
		if (ShadowMapSlots[i].lowestMode > m_eMode)
			continue;
		if (!m_aShadowMaps[i] || m_aShadowMaps[i]->getSize() != core::dimension2du(side, side))
			return false;
	}
	return true;
}

EShadowMode COrbelixShaders::findDrawableMode() const
{
	EShadowMode drawable = ESM_OFF;
	for (s32 mode = ESM_SOLID; mode <= m_eMode; ++mode)
	{
		for (s32 i = 0; i < ESMAP_COUNT; ++i)
		{
			if (ShadowMapSlots[i].lowestMode == mode && !m_aShadowMaps[i])
				return drawable;
		}
		drawable = static_cast<EShadowMode>(mode);
	}
	return drawable;
}

// The programs read the maps at texel centres only: filtering could only
// cost time, and would blend packed depths.
void COrbelixShaders::bindShadowMaps(video::SMaterial& material) const
{
	for (s32 i = 0; i < ESMAP_COUNT; ++i)
	{
		if (ShadowMapSlots[i].layer >= video::MATERIAL_MAX_TEXTURES)
			continue;
		video::SMaterialLayer& layer = material.TextureLayer[ShadowMapSlots[i].layer];
		layer.Texture = m_aShadowMaps[i];
		layer.BilinearFilter = false;
		layer.TrilinearFilter = false;
		layer.AnisotropicFilter = 0;
	}
}

void COrbelixShaders::bindRegisteredShadowMaps()
{
	for (SNodeEntry& entry : m_vNodes)
		for (const SMaterialEntry& material : entry.materials)
			bindShadowMaps(entry.node->getMaterial(material.materialIndex));
}

// Every surface a light camera sees is one its light reaches: the scene
// programs without lookups light it as the main draw lights a surface in
// full light. The types are set whatever they were (a scene reload's shadow
// pass leaves the map types on).
void COrbelixShaders::applyLightViewMaterials()
{
	for (SNodeEntry& entry : m_vNodes)
	{
		for (const SMaterialEntry& material : entry.materials)
		{
			video::SMaterial& shown = entry.node->getMaterial(material.materialIndex);
			shown.MaterialType = static_cast<video::E_MATERIAL_TYPE>(
					m_pCallback->getDrawnMaterial(material.renderType, ESM_OFF));
			for (const SShadowMapSlot& slot : ShadowMapSlots)
				shown.setTexture(slot.layer, 0);
		}
	}
}

void COrbelixShaders::restoreLightViewMaterials()
{
	setMaterialTypes(&SMaterialEntry::initialType);
	bindRegisteredShadowMaps();
}

void COrbelixShaders::initLightCameras()
{
	if (!m_pLightCamNear)
		m_pLightCamNear = m_pSmgr->addCameraSceneNode(0, DefaultLightPosition, DefaultLightTarget, -1, false);

	m_pLightCamNear->setProjectionMatrix(buildLightProjection(DefaultLightViewSize, DefaultLightViewSize), false);
	m_pLightCamNear->setPosition(DefaultLightPosition);
	m_pLightCamNear->setTarget(DefaultLightTarget);
	m_pLightCamNear->setName(NearLightCameraName);
	m_pLightCamNear->setIsDebugObject(true);
	m_pCallback->captureNearCamera(m_pLightCamNear);

	if (!m_pLightCamFar)
	{
		m_pLightCamFar = m_pSmgr->addCameraSceneNode(0, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), -1, false);
		m_pLightCamFar->setName(FarLightCameraName);
		m_pLightCamFar->setIsDebugObject(true);
	}
}

void COrbelixShaders::addNodeMaterial(scene::ISceneNode* node, u32 materialIndex, s32 renderMaterial)
{
	SNodeEntry* entry = findNode(node);
	if (!entry)
	{
		m_vNodes.push_back(SNodeEntry{ node, node->isVisible(), std::vector<SMaterialEntry>() });
		entry = &m_vNodes.back();
	}

	video::SMaterial& material = node->getMaterial(materialIndex);
	SMaterialEntry types = { materialIndex, getShaderMaterial(ESHM_DEPTH), SkippedInMap, SkippedInMap,
		renderMaterial, 0 };
	if (renderMaterial == AlphaChannelMaterial)
	{
		types.solidMapType = SkippedInMap;
		types.transMapType = getShaderMaterial(ESHM_DEPTH);
		types.colorMapType = getShaderMaterial(ESHM_TRANSPARENT_COLOR);
	}
	// The cut-out costs a texture lookup per fragment: an opaque material
	// whose texture cannot cut anything is drawn without it, to the same depths.
	else if (!canCutOut(m_pDriver, material))
		types.solidMapType = getShaderMaterial(ESHM_DEPTH_NO);

	types.initialType = material.MaterialType;
	bool known = false;
	for (SMaterialEntry& registered : entry->materials)
	{
		if (registered.materialIndex == materialIndex)
		{
			registered = types; // the layers were bound at the first registration
			known = true;
		}
	}
	if (!known)
	{
		bindShadowMaps(material);
		entry->materials.push_back(types);
	}
	buildVariantsInUse();
}

bool COrbelixShaders::rebuildShaders(bool all)
{
	COrbelixShaderCallback::TRetypes retypes;
	const bool changed = m_pCallback->rebuildPrograms(*m_pBuilder, all, retypes);
	retypeMaterials(retypes);
	return changed;
}

bool COrbelixShaders::tryNewPrograms()
{
	const bool reverted = m_pBuilder->tryRound();
	m_pCallback->takeTrials();
	return reverted;
}

bool COrbelixShaders::revertShaders(const std::string& why)
{
	COrbelixShaderCallback::TRetypes retypes;
	const bool changed = m_pCallback->revertPrograms(*m_pBuilder, why, retypes);
	retypeMaterials(retypes);
	return changed;
}

// Only where the engine cannot put a new program in the place of the old
// one (an unpatched engine): the old one then stays unused.
void COrbelixShaders::retypeMaterials(const COrbelixShaderCallback::TRetypes& retypes)
{
	for (const std::pair<s32, s32>& retype : retypes)
	{
		for (SNodeEntry& entry : m_vNodes)
		{
			for (SMaterialEntry& material : entry.materials)
			{
				s32* types[] = { &material.solidMapType, &material.transMapType, &material.colorMapType,
					&material.renderType, &material.initialType };
				for (s32* type : types)
				{
					if (*type == retype.first)
						*type = retype.second;
				}
			}
		}
	}
}

SNodeEntry* COrbelixShaders::findNode(scene::ISceneNode* node)
{
	for (SNodeEntry& entry : m_vNodes)
	{
		if (entry.node == node)
			return &entry;
	}
	return 0;
}

void COrbelixShaders::clearNodes()
{
	m_vNodes.clear();
	for (s32 i = 0; i < ESMAP_COUNT; ++i)
		m_abDrawn[i] = false;
	m_pLightCamNear = 0;
	m_pLightCamFar = 0;
}

scene::ICameraSceneNode* COrbelixShaders::getLightCameraNear() const
{
	return m_pLightCamNear;
}

scene::ICameraSceneNode* COrbelixShaders::getLightCameraFar() const
{
	return m_pLightCamFar;
}

video::ITexture* COrbelixShaders::getShadowMap(EShadowMap map) const
{
	if (map < 0 || map >= ESMAP_COUNT)
		return 0;
	return m_aShadowMaps[map];
}

core::recti COrbelixShaders::getMarkedRegion(EShadowMap map) const
{
	if (map < 0 || map >= ESMAP_COUNT || !m_abMarkedKnown[map])
		return core::recti(0, 0, 0, 0);
	return m_aMarked[map];
}

bool COrbelixShaders::drawsMap(EShadowMap map) const
{
	if (map < 0 || map >= ESMAP_COUNT || !m_aShadowMaps[map])
		return false;
	return ShadowMapSlots[map].lowestMode <= m_eDrawnMode;
}

bool COrbelixShaders::isMapCurrent(EShadowMap map) const
{
	return drawsMap(map) && m_abDrawn[map];
}

s32 COrbelixShaders::getShaderMaterial(EShaderMaterial material) const
{
	return m_pCallback->getMaterial(material);
}

core::vector3df COrbelixShaders::getLightDirection() const
{
	return m_vLightDir;
}

void COrbelixShaders::setOverlay(EShadowOverlay overlay)
{
	m_eOverlay = overlay > ESO_NONE && overlay < ESO_COUNT ? overlay : ESO_NONE;
	if (m_pCallback)
		buildVariantsInUse();
}

void COrbelixShaders::setLightDirection(const core::vector3df& direction)
{
	// In single precision the squared length of components beyond about
	// 1e19 overflows and that of components below about 1e-19 vanishes, and
	// the vector would come out zero or unscaled.
	core::vector3d<f64> precise(direction.X, direction.Y, direction.Z);
	// A direction of unit length already stays bit for bit, so one read
	// back and set again (a saved view) is the same light; normalising
	// again could move its last bit.
	if (std::fabs(precise.getLengthSQ() - 1.0) <= UnitLengthTolerance)
	{
		m_vLightDir = direction;
		return;
	}
	precise.normalize();
	m_vLightDir.set((f32)precise.X, (f32)precise.Y, (f32)precise.Z);
}

} // end namespace shaders
} // end namespace orbelix
