/*
 * Picks the window size by position in the mode list: of five modes, index 3 is taken.
 */
#include "WindowSize.h"

irr::core::dimension2du chooseWindowSize(irr::video::IVideoModeList* modes)
{
	irr::core::dimension2du size(1024, 768);
	if (!modes)
		return size;
	const irr::s32 count = modes->getVideoModeCount();
	if (count >= 2)
		size = modes->getVideoModeResolution(count - 2);
	else if (count == 1)
		size = modes->getVideoModeResolution(0);
	return size;
}
