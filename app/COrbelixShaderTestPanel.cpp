// The control panel along the left edge and its event handling.
#include "COrbelixShaderTest.h"

#include "COrbelixShaders.h"
#include "GuiHelpers.h"

using namespace irr;

void COrbelixShaderTest::buildPanel()
{
}

video::ITexture* COrbelixShaderTest::getPreviewTexture(s32 index) const
{
	using namespace orbelix::shaders;
	switch (index)
	{
	case 0: return m_pShaders->getShadowMap(ESMAP_NEAR_SOLID);
	case 1: return m_pShaders->getShadowMap(ESMAP_NEAR_TRANSPARENT);
	case 2: return m_pShaders->getShadowMap(ESMAP_NEAR_TCOLOR);
	case 3: return m_pLightViewNear;
	case 4: return m_pShaders->getShadowMap(ESMAP_FAR_SOLID);
	case 5: return m_pShaders->getShadowMap(ESMAP_FAR_TRANSPARENT);
	case 6: return m_pShaders->getShadowMap(ESMAP_FAR_TCOLOR);
	default: return m_pLightViewFar;
	}
}

bool COrbelixShaderTest::OnEvent(const SEvent& event)
{
	if (event.EventType != EET_GUI_EVENT)
		return false;
	return false;
}
