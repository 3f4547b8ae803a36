/*
 * Connects to the X display, creates a one-pixel window and makes a GLX context current on it.
 * open() keeps display, window and context in members as it goes, and the destructor releases
 * those that exist, so a half-finished open() needs no cleanup of its own.
 */
#include "CGlslCheckContext.h"

#ifndef _WIN32
#include <GL/glx.h>
#include <X11/Xlib.h>
#endif

namespace orbelix
{
namespace engine
{

CGlslCheckContext::CGlslCheckContext() :
	m_pDisplay(0),
	m_pContext(0),
	m_iWindow(0)
{
}

#ifdef _WIN32
CGlslCheckContext::~CGlslCheckContext()
{
}

bool CGlslCheckContext::open()
{
	return false;
}
#else
CGlslCheckContext::~CGlslCheckContext()
{
	Display* display = static_cast<Display*>(m_pDisplay);
	if (!display)
		return;
	if (m_pContext)
	{
		// GLX puts off destroying a context that is still current, so it is unbound first.
		glXMakeCurrent(display, None, 0);
		glXDestroyContext(display, static_cast<GLXContext>(m_pContext));
	}
	if (m_iWindow)
		XDestroyWindow(display, m_iWindow);
	XCloseDisplay(display);
}

bool CGlslCheckContext::open()
{
	Display* display = XOpenDisplay(0);
	m_pDisplay = display;
	if (!display)
		return false;
	int attributes[] = { GLX_RGBA, None };
	XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
	if (!visual)
		return false;
	XSetWindowAttributes windowAttributes;
	// X can refuse a window whose visual or depth differs from its parent's unless colormap and
	// border pixel are given.
	windowAttributes.colormap = XCreateColormap(display, RootWindow(display, visual->screen), visual->visual, AllocNone);
	windowAttributes.border_pixel = 0;
	m_iWindow = XCreateWindow(display, RootWindow(display, visual->screen), 0, 0, 1, 1, 0, visual->depth, InputOutput,
			visual->visual, CWColormap | CWBorderPixel, &windowAttributes);
	GLXContext context = glXCreateContext(display, visual, 0, True);
	XFree(visual);
	m_pContext = context;
	return m_iWindow && context && glXMakeCurrent(display, m_iWindow, context);
}
#endif

} // end namespace engine
} // end namespace orbelix
