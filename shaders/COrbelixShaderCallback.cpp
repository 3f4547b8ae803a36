#include "COrbelixShaderCallback.h"
// placeholder until implemented
using namespace irr;
namespace orbelix { namespace shaders {
COrbelixShaderCallback::COrbelixShaderCallback(video::IVideoDriver* driver, s32 rttSize) : m_pDriver(driver), m_iRttSize(rttSize), m_iPass(0), m_iShadowMode(0), m_fMaxDepth(2000.0f)
{ for (int i = 0; i < ESHM_COUNT; ++i) m_aMaterials[i] = -1; }
void COrbelixShaderCallback::createMaterials() {}
s32 COrbelixShaderCallback::getMaterial(EShaderMaterial m) const { return m_aMaterials[m]; }
void COrbelixShaderCallback::setShadowMode(s32 mode) { m_iShadowMode = mode; }
void COrbelixShaderCallback::setRenderPass(s32 pass) { m_iPass = pass; }
void COrbelixShaderCallback::setRttSize(s32 size) { m_iRttSize = size; }
void COrbelixShaderCallback::captureNearCamera(scene::ICameraSceneNode*) {}
void COrbelixShaderCallback::captureFarCamera(scene::ICameraSceneNode*) {}
void COrbelixShaderCallback::OnSetConstants(video::IMaterialRendererServices*, s32) {}
}}
