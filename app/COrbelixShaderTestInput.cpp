// Where mouse and key input goes. The bench is the device's first receiver,
// ahead of the GUI and the camera, and uses that to send input where the
// user points: the engine's GUI keeps the focus on the last element used, so
// left alone it would take the wheel and the camera's keys, and a drag that
// ends over the panel would never end for the camera.
#include "COrbelixShaderTest.h"

#include "COrbelixShaders.h"

using namespace irr;

namespace
{
//! The button that this event presses, as an EMBSM_ bit; 0 for other events.
u32 pressedButton(EMOUSE_INPUT_EVENT event)
{
	switch (event)
	{
	case EMIE_LMOUSE_PRESSED_DOWN: return EMBSM_LEFT;
	case EMIE_RMOUSE_PRESSED_DOWN: return EMBSM_RIGHT;
	case EMIE_MMOUSE_PRESSED_DOWN: return EMBSM_MIDDLE;
	default: return 0;
	}
}

u32 releasedButton(EMOUSE_INPUT_EVENT event)
{
	switch (event)
	{
	case EMIE_LMOUSE_LEFT_UP: return EMBSM_LEFT;
	case EMIE_RMOUSE_LEFT_UP: return EMBSM_RIGHT;
	case EMIE_MMOUSE_LEFT_UP: return EMBSM_MIDDLE;
	default: return 0;
	}
}

//! The camera's keys: roll, up vector reset, home view.
bool isCameraKey(EKEY_CODE key)
{
	return key == KEY_SPACE || key == KEY_RETURN || key == KEY_HOME;
}

//! The overlay a key toggles: F2 the cascades, F3 the texel density; 0 for other keys.
s32 overlayOfKey(EKEY_CODE key)
{
	return key == KEY_F2 ? orbelix::shaders::ESO_CASCADES : (key == KEY_F3 ? orbelix::shaders::ESO_TEXEL_DENSITY : 0);
}
}

bool COrbelixShaderTest::routeInput(const SEvent& event)
{
	// Mouse and key events reach this receiver only from the device, never
	// from inside the GUI's own dispatch: here the focus can go safely.
	if (m_bReleasePanelFocus)
	{
		m_bReleasePanelFocus = false;
		m_pGui->setFocus(0);
	}

	if (event.EventType == EET_MOUSE_INPUT_EVENT)
		return routeMouse(event);
	return routeKey(event);
}

bool COrbelixShaderTest::routeMouse(const SEvent& event)
{
	const SEvent::SMouseInput& mouse = event.MouseInput;
	const u32 pressed = pressedButton(mouse.Event);
	const u32 released = releasedButton(mouse.Event);

	// While a drag that began in the view lasts, the view has the mouse: the
	// panel under the pointer sees none of it, so the release clicks nothing
	// and opens no list. Only the release of a button the panel took before
	// goes to the panel.
	const bool releasesPanelButton = released && !(released & m_iViewButtons);
	if (m_iViewButtons && !releasesPanelButton)
	{
		m_iViewButtons = (m_iViewButtons | pressed) & ~released;
		return sendToCamera(event);
	}

	// A press goes to the GUI first, as the engine would send it; one that
	// no element takes begins a drag in the view.
	if (pressed)
	{
		if (m_pGui->postEventFromUser(event))
			return true;
		m_iViewButtons = pressed;
		return sendToCamera(event);
	}

	if (mouse.Event == EMIE_MOUSE_WHEEL && isOverView(core::position2di(mouse.X, mouse.Y)))
		return sendToCamera(event);
	return false;
}

bool COrbelixShaderTest::routeKey(const SEvent& event)
{
	if (event.KeyInput.Key == KEY_F1)
	{
		if (event.KeyInput.PressedDown)
			toggleKeyHelp();
		return true;
	}

	// Built at the next frame, outside the device's event dispatch.
	if (event.KeyInput.Key == KEY_F5)
	{
		if (event.KeyInput.PressedDown)
			m_bRebuildAllShaders = true;
		return true;
	}

	if (event.KeyInput.Key == KEY_F8)
	{
		if (event.KeyInput.PressedDown)
			m_cTuning.toggle();
		return true;
	}

	if (event.KeyInput.Key == KEY_F6 || event.KeyInput.Key == KEY_F7)
	{
		if (event.KeyInput.PressedDown && event.KeyInput.Key == KEY_F6)
			saveCurrentView();
		else if (event.KeyInput.PressedDown)
			stepView(event.KeyInput.Shift ? -1 : 1);
		return true;
	}

	if (routeMeasureKey(event))
		return true;
	const s32 overlay = overlayOfKey(event.KeyInput.Key);
	if (overlay)
	{
		if (event.KeyInput.PressedDown)
			toggleOverlay(overlay);
		return true;
	}
	if (isCameraKey(event.KeyInput.Key) && !isTypingInPanel())
		return sendToCamera(event);
	return false;
}

bool COrbelixShaderTest::sendToCamera(const SEvent& event)
{
	m_pSmgr->postEventFromUser(event);
	// Taken, so the device does not hand it to the GUI and the camera again.
	return true;
}

bool COrbelixShaderTest::isOverView(const core::position2di& point) const
{
	gui::IGUIElement* root = m_pGui->getRootGUIElement();
	return root->getElementFromPoint(point) == root;
}

bool COrbelixShaderTest::isTypingInPanel() const
{
	// The light direction box, or the open list of a combo box, which takes
	// Home, the arrows and Return to choose an item.
	const gui::IGUIElement* focus = m_pGui->getFocus();
	return focus && (focus->getType() == gui::EGUIET_EDIT_BOX || focus->getType() == gui::EGUIET_LIST_BOX);
}
