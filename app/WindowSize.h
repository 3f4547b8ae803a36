#ifndef ORBELIX_WINDOW_SIZE_H
#define ORBELIX_WINDOW_SIZE_H

#include <irrlicht.h>

//! The window size for a display: the mode just below the largest one of the
//! (ascending) list, its only mode when it has one, and 1024 by 768 when
//! there is no list or it is empty.
irr::core::dimension2du chooseWindowSize(irr::video::IVideoModeList* modes);

#endif
