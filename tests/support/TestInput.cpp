/*
 * Builds Irrlicht mouse and key events and posts them to the device one by one. The larger
 * gestures are made of the single ones: a click is a move, a press and a release, and text is a
 * stroke per character. No state is kept between calls, so whoever posts a press alone must also
 * post its release.
 */
#include "TestInput.h"

using namespace irr;

namespace
{
SEvent mouseEvent(EMOUSE_INPUT_EVENT type, s32 x, s32 y)
{
	// A local SEvent starts with indeterminate contents, so each mouse field is given a value
	// here.
	SEvent event;
	event.EventType = EET_MOUSE_INPUT_EVENT;
	event.MouseInput.Event = type;
	event.MouseInput.X = x;
	event.MouseInput.Y = y;
	event.MouseInput.Wheel = 0.0f;
	event.MouseInput.Shift = false;
	event.MouseInput.Control = false;
	event.MouseInput.ButtonStates = 0;
	return event;
}
}

void postMouseMove(IrrlichtDevice* device, s32 x, s32 y)
{
	device->postEventFromUser(mouseEvent(EMIE_MOUSE_MOVED, x, y));
}

void postMouseButton(IrrlichtDevice* device, ETestMouseButton button, bool down, s32 x, s32 y)
{
	// ETestMouseButton indexes both tables, so their order must stay left, right, middle.
	static const EMOUSE_INPUT_EVENT pressed[] = { EMIE_LMOUSE_PRESSED_DOWN, EMIE_RMOUSE_PRESSED_DOWN, EMIE_MMOUSE_PRESSED_DOWN };
	static const EMOUSE_INPUT_EVENT released[] = { EMIE_LMOUSE_LEFT_UP, EMIE_RMOUSE_LEFT_UP, EMIE_MMOUSE_LEFT_UP };
	SEvent event = mouseEvent(down ? pressed[button] : released[button], x, y);
	// A release keeps ButtonStates at 0, and a press reports its own button only, even if another
	// is still down.
	if (down)
		event.MouseInput.ButtonStates = button == ETMB_LEFT ? EMBSM_LEFT : button == ETMB_RIGHT ? EMBSM_RIGHT : EMBSM_MIDDLE;
	device->postEventFromUser(event);
}

void postMouseWheel(IrrlichtDevice* device, f32 wheel, s32 x, s32 y)
{
	SEvent event = mouseEvent(EMIE_MOUSE_WHEEL, x, y);
	event.MouseInput.Wheel = wheel;
	device->postEventFromUser(event);
}

void postClick(IrrlichtDevice* device, s32 x, s32 y)
{
	postMouseMove(device, x, y);
	postMouseButton(device, ETMB_LEFT, true, x, y);
	postMouseButton(device, ETMB_LEFT, false, x, y);
}

void postClick(IrrlichtDevice* device, const core::recti& rect)
{
	// Integer halves: edges at 10 and 21 give 15.
	const core::position2di centre = rect.getCenter();
	postClick(device, centre.X, centre.Y);
}

void postKey(IrrlichtDevice* device, EKEY_CODE key, bool down, wchar_t character)
{
	SEvent event;
	event.EventType = EET_KEY_INPUT_EVENT;
	event.KeyInput.Key = key;
	event.KeyInput.Char = character;
	event.KeyInput.PressedDown = down;
	event.KeyInput.Shift = false;
	event.KeyInput.Control = false;
	device->postEventFromUser(event);
}

void postKeyStroke(IrrlichtDevice* device, EKEY_CODE key, wchar_t character)
{
	postKey(device, key, true, character);
	postKey(device, key, false, character);
}

void postText(IrrlichtDevice* device, const wchar_t* text)
{
	for (; *text; ++text)
	{
		const wchar_t c = *text;
		// Characters without a case below go out as KEY_SPACE but keep their own Char. Letters
		// share a key in both cases: 'b' and 'B' both give KEY_KEY_A + 1, with Shift false, so
		// only Char tells them apart.
		EKEY_CODE key = KEY_SPACE;
		if (c >= L'0' && c <= L'9')
			key = (EKEY_CODE)(KEY_KEY_0 + (c - L'0'));
		else if (c >= L'a' && c <= L'z')
			key = (EKEY_CODE)(KEY_KEY_A + (c - L'a'));
		else if (c >= L'A' && c <= L'Z')
			key = (EKEY_CODE)(KEY_KEY_A + (c - L'A'));
		else if (c == L',')
			key = KEY_COMMA;
		else if (c == L'.')
			key = KEY_PERIOD;
		else if (c == L'-')
			key = KEY_MINUS;
		postKeyStroke(device, key, c);
	}
}
