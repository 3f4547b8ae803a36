// Pasting another program's text into the light direction box, as X11
// hands it over (the sanitizer run checks that the read leaks nothing).
#include <gtest/gtest.h>

#include <cstring>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "CNoWaitClock.h"
#include "COrbelixShaderTest.h"
#include "TestDevices.h"
#include "TestPanelInput.h"

using namespace irr;

namespace
{
//! A window of another X client that owns the clipboard, with the text
//! where the engine reads it: the owner's PRIMARY property.
class CClipboardOwner
{
public:
	explicit CClipboardOwner(const char* text) :
		m_pDisplay(XOpenDisplay(nullptr)),
		m_iWindow(0)
	{
		if (!m_pDisplay)
			return;
		m_iWindow = XCreateSimpleWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), 0, 0, 1, 1, 0, 0, 0);
		XSetSelectionOwner(m_pDisplay, XInternAtom(m_pDisplay, "CLIPBOARD", False), m_iWindow, CurrentTime);
		XChangeProperty(m_pDisplay, m_iWindow, XA_PRIMARY, XA_STRING, 8, PropModeReplace,
				reinterpret_cast<const unsigned char*>(text), (int)std::strlen(text));
		XSync(m_pDisplay, False);
	}

	~CClipboardOwner()
	{
		if (!m_pDisplay)
			return;
		XDestroyWindow(m_pDisplay, m_iWindow);
		XCloseDisplay(m_pDisplay);
	}

	bool isOwner() const { return m_iWindow != 0; }

private:
	CClipboardOwner(const CClipboardOwner&) = delete;
	CClipboardOwner& operator=(const CClipboardOwner&) = delete;

	Display* m_pDisplay;
	Window m_iWindow;
};

void postPaste(IrrlichtDevice* device)
{
	SEvent event;
	event.EventType = EET_KEY_INPUT_EVENT;
	event.KeyInput.Key = KEY_KEY_V;
	event.KeyInput.Char = 0;
	event.KeyInput.Shift = false;
	event.KeyInput.Control = true;
	event.KeyInput.PressedDown = true;
	device->postEventFromUser(event);
	event.KeyInput.PressedDown = false;
	device->postEventFromUser(event);
}
}

TEST_F(OpenGLTest, PastingAnotherProgramsTextFillsTheLightDirectionBox)
{
	const char* const Pasted = "0.5, -1, 0.25";
	CClipboardOwner owner(Pasted);
	ASSERT_TRUE(owner.isOwner());
	CNoWaitClock clock;
	COrbelixShaderTest bench(m_pDevice, &clock);
	ASSERT_TRUE(bench.run());

	replaceEditText(m_pDevice, "editDirection", L"");
	postPaste(m_pDevice);
	ASSERT_TRUE(bench.run());
	gui::IGUIElement* edit = panelElement<gui::IGUIElement>(m_pDevice, "editDirection", gui::EGUIET_EDIT_BOX);
	ASSERT_NE(edit, nullptr);
	EXPECT_EQ(core::stringc(edit->getText()), core::stringc(Pasted));
}
