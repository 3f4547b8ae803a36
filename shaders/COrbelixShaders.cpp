#include "COrbelixShaders.h"
// placeholder until implemented
using namespace irr;
namespace orbelix { namespace shaders {
COrbelixShaders::COrbelixShaders(IrrlichtDevice* device) : m_pDevice(device), m_pDriver(device->getVideoDriver()), m_pSmgr(device->getSceneManager()),
 m_pLightCamNear(0), m_pLightCamFar(0), m_pActiveCamera(0), m_pCallback(0), m_eMode(ESM_OFF), m_eQuality(ESQ_LOMID), m_vLightDir(0.6f, 0.8f, 0.3f), m_fNearRange(250.0f), m_fFarRange(1500.0f)
{ for (int i = 0; i < ESMAP_COUNT; ++i) m_aShadowMaps[i] = 0; }
COrbelixShaders::~COrbelixShaders() { if (m_pCallback) m_pCallback->drop(); }
void COrbelixShaders::setShadowMode(EShadowMode mode, EShadowQuality quality) { m_eMode = mode; m_eQuality = quality; }
void COrbelixShaders::initLightCameras() {}
void COrbelixShaders::addNodeMaterial(scene::ISceneNode*, u32, s32) {}
void COrbelixShaders::clearNodes() { m_vNodes.clear(); m_pLightCamNear = m_pLightCamFar = 0; }
scene::ICameraSceneNode* COrbelixShaders::getLightCameraNear() const { return m_pLightCamNear; }
scene::ICameraSceneNode* COrbelixShaders::getLightCameraFar() const { return m_pLightCamFar; }
video::ITexture* COrbelixShaders::getShadowMap(EShadowMap map) const { return m_aShadowMaps[map]; }
s32 COrbelixShaders::getShaderMaterial(EShaderMaterial) const { return -1; }
core::vector3df COrbelixShaders::getLightDirection() const { return m_vLightDir; }
void COrbelixShaders::setLightDirection(const core::vector3df& d) { m_vLightDir = d; m_vLightDir.normalize(); }
void COrbelixShaders::renderShadowMaps() {}
void COrbelixShaders::applyRenderMaterials() {}
void COrbelixShaders::restoreMaterials() {}
u32 COrbelixShaders::getShadowMapSize(EShadowQuality) { return 512; }
void COrbelixShaders::updateLightCamera(scene::ICameraSceneNode*, f32) {}
}}
