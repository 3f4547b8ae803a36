/*
 * Defines the label tables. Each count is taken from its array here, because the header declares
 * the arrays without a size and sizeof cannot work there.
 */
#include "PanelTexts.h"

const wchar_t* const ShadowModeItems[] =
{
	L"Off", L"Solid", L"Solid / Transparent", L"Transparent Color"
};
const irr::u32 ShadowModeItemCount = sizeof(ShadowModeItems) / sizeof(ShadowModeItems[0]);

const wchar_t* const PreviewItems[] =
{
	L"Shadow Map: Solid", L"Shadow Map: Trans", L"Shadow Map: TColor", L"Light Perspective",
	L"Far Shadow Map: Solid", L"Far Shadow Map: Trans", L"Far Shadow Map: TColor", L"Far Light Perspective"
};
const irr::u32 PreviewItemCount = sizeof(PreviewItems) / sizeof(PreviewItems[0]);
