#include "TestWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

namespace
{
std::string fetchName(Display* display, Window window)
{
	char* name = nullptr;
	std::string result;
	if (XFetchName(display, window, &name) && name)
	{
		result = name;
		XFree(name);
	}
	return result;
}

//! The process of the client that made the window, as the X server knows it
//! (X-Resource extension), or -1.
pid_t ownerOf(Display* display, Window window)
{
	XResClientIdSpec spec = { window, XRES_CLIENT_ID_PID_MASK };
	long count = 0;
	XResClientIdValue* ids = nullptr;
	pid_t owner = -1;
	if (XResQueryClientIds(display, 1, &spec, &count, &ids) == Success)
	{
		for (long i = 0; i < count && owner == -1; ++i)
			owner = XResGetClientPid(&ids[i]);
		XResClientIdsDestroy(count, ids);
	}
	return owner;
}

Window findByCaption(Display* display, Window parent, pid_t owner, const std::string& prefix)
{
	if (parent != DefaultRootWindow(display) && fetchName(display, parent).compare(0, prefix.size(), prefix) == 0
			&& ownerOf(display, parent) == owner)
		return parent;
	Window root, ancestor, *children = nullptr;
	unsigned int count = 0;
	Window found = 0;
	if (XQueryTree(display, parent, &root, &ancestor, &children, &count))
	{
		for (unsigned int i = 0; i < count && !found; ++i)
			found = findByCaption(display, children[i], owner, prefix);
		if (children)
			XFree(children);
	}
	return found;
}
}

std::string windowCaption(irr::IrrlichtDevice* device)
{
	const irr::video::SExposedVideoData& data = device->getVideoDriver()->getExposedVideoData();
	Display* display = static_cast<Display*>(data.OpenGLLinux.X11Display);
	if (!display)
		return std::string();
	return fetchName(display, static_cast<Window>(data.OpenGLLinux.X11Window));
}

bool isWindowWithCaptionShown(const std::string& prefix, pid_t owner)
{
	Display* display = XOpenDisplay(nullptr);
	if (!display)
		return false;
	const Window window = findByCaption(display, DefaultRootWindow(display), owner, prefix);
	XCloseDisplay(display);
	return window != 0;
}

bool closeWindowWithCaption(const std::string& prefix, pid_t owner)
{
	Display* display = XOpenDisplay(nullptr);
	if (!display)
		return false;
	const Window window = findByCaption(display, DefaultRootWindow(display), owner, prefix);
	if (window)
	{
		XEvent event = {};
		event.xclient.type = ClientMessage;
		event.xclient.window = window;
		event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", True);
		event.xclient.format = 32;
		event.xclient.data.l[0] = XInternAtom(display, "WM_DELETE_WINDOW", False);
		event.xclient.data.l[1] = CurrentTime;
		XSendEvent(display, window, False, NoEventMask, &event);
		XFlush(display);
	}
	XCloseDisplay(display);
	return window != 0;
}

bool sendButtonToWindowWithCaption(const std::string& prefix, unsigned int button, bool pressed, pid_t owner)
{
	Display* display = XOpenDisplay(nullptr);
	if (!display)
		return false;
	const Window window = findByCaption(display, DefaultRootWindow(display), owner, prefix);
	XWindowAttributes attributes;
	if (window && XGetWindowAttributes(display, window, &attributes))
	{
		XEvent event = {};
		event.xbutton.type = pressed ? ButtonPress : ButtonRelease;
		event.xbutton.window = window;
		event.xbutton.root = DefaultRootWindow(display);
		event.xbutton.time = CurrentTime;
		event.xbutton.x = attributes.width - 40;
		event.xbutton.y = attributes.height / 2;
		event.xbutton.button = button;
		event.xbutton.same_screen = True;
		XSendEvent(display, window, False, pressed ? ButtonPressMask : ButtonReleaseMask, &event);
		XFlush(display);
	}
	XCloseDisplay(display);
	return window != 0;
}
