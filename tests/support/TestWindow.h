// The X11 side of an OpenGL test window: its caption, and closing it as a
// window manager would.
#ifndef ORBELIX_TEST_WINDOW_H
#define ORBELIX_TEST_WINDOW_H

#include <irrlicht.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>

//! The window caption of a device, as the X server has it.
std::string windowCaption(irr::IrrlichtDevice* device);

//! Whether a window of process owner (by default this one) whose caption
//! starts with prefix is on the display in DISPLAY.
bool isWindowWithCaptionShown(const std::string& prefix, pid_t owner = getpid());

//! Looks for a window of process owner (by default this one) whose caption
//! starts with prefix on the display in DISPLAY and asks it to close
//! (WM_DELETE_WINDOW). False if there is no such window. The owner counts,
//! not the caption alone: other tests may show windows with the same
//! caption on the same display.
bool closeWindowWithCaption(const std::string& prefix, pid_t owner = getpid());

//! Sends that window a press or release of X mouse button number button
//! (1 left, 3 right, 4 and 5 the wheel) near its right edge, half way
//! down: over the bench's 3D view. False if there is no such window.
bool sendButtonToWindowWithCaption(const std::string& prefix, unsigned int button, bool pressed, pid_t owner = getpid());

#endif
