// Reads the frame that the bench itself draws: an invisible GUI element,
// added after the panel, copies the back buffer when the GUI is drawn, that
// is after the scene and the panel and just before the frame is shown.
#ifndef ORBELIX_C_BACK_BUFFER_GRAB_H
#define ORBELIX_C_BACK_BUFFER_GRAB_H

#include <irrlicht.h>

#include "TestPixels.h"

class CBackBufferGrab : public irr::gui::IGUIElement
{
public:
	//! Adds itself to the GUI root, which then holds the only reference.
	static CBackBufferGrab* addTo(irr::gui::IGUIEnvironment* gui)
	{
		CBackBufferGrab* grab = new CBackBufferGrab(gui);
		grab->drop();
		return grab;
	}

	//! The next frame drawn is copied.
	void arm() { m_bArmed = true; m_cPixels = SPixels(); }

	//! The copied frame; empty until a frame has been drawn since arm().
	const SPixels& getPixels() const { return m_cPixels; }

	virtual void draw()
	{
		if (m_bArmed)
		{
			m_cPixels = readBackBuffer(Environment->getVideoDriver());
			m_bArmed = false;
		}
	}

private:
	explicit CBackBufferGrab(irr::gui::IGUIEnvironment* gui) :
		irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, gui, gui->getRootGUIElement(), -1, irr::core::recti(0, 0, 1, 1)),
		m_bArmed(false)
	{
		setName("__backBufferGrab");
	}

	bool m_bArmed;
	SPixels m_cPixels;
};

#endif
