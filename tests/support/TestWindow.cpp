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
	XResClientIdSpec client = { window, XRES_CLIENT_ID_PID_MASK };
	long count = 0;
	XResClientIdValue* ids = nullptr;
	pid_t owner = -1;
	if (XResQueryClientIds(display, 1, &client, &count, &ids) == Success)
	{
		for (long i = 0; i < count && owner == -1; ++i)
			owner = XResGetClientPid(&ids[i]);
		XResClientIdsDestroy(count, ids);
	}
	return owner;
}

//! Tests run side by side on one display: another test's window may be gone
//! between listing the windows and asking one of them for its name. That is
//! no error here; Xlib's default handler would end the test program.
int ignoreError(Display*, XErrorEvent*)
{
	return 0;
}

//! A connection of its own for one look at the display, tolerating windows
//! that go away meanwhile.
class CDisplayLook
{
public:
	CDisplayLook() :
		m_pDisplay(XOpenDisplay(nullptr)),
		m_pPreviousHandler(XSetErrorHandler(ignoreError))
	{
	}

	~CDisplayLook()
	{
		if (m_pDisplay)
		{
			// Errors arrive with the replies: take them all before the
			// handler goes back.
			XSync(m_pDisplay, False);
			XCloseDisplay(m_pDisplay);
		}
		XSetErrorHandler(m_pPreviousHandler);
	}

	Display* get() const { return m_pDisplay; }

private:
	CDisplayLook(const CDisplayLook&);
	CDisplayLook& operator=(const CDisplayLook&);

	Display* m_pDisplay;
	XErrorHandler m_pPreviousHandler;
};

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
	CDisplayLook look;
	Display* display = look.get();
	if (!display)
		return false;
	const Window window = findByCaption(display, DefaultRootWindow(display), owner, prefix);
	return window != 0;
}

bool closeWindowWithCaption(const std::string& prefix, pid_t owner)
{
	CDisplayLook look;
	Display* display = look.get();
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
	return window != 0;
}

bool sendButtonToWindowWithCaption(const std::string& prefix, unsigned int button, bool pressed, pid_t owner)
{
	CDisplayLook look;
	Display* display = look.get();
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
	return window != 0;
}
