// The tuning panel F8 opens and closes at the window's right edge: a slider
// for each marked shader constant, with its name and value, "Write to
// file", which puts the values into the shader files, "Reset", which takes
// the files' values again, and a note on what was clamped or written. It
// is made when first opened, and again whenever the marked constants
// change; the control panel's strip stays as it is.
#ifndef ORBELIX_C_TUNING_PANEL_H
#define ORBELIX_C_TUNING_PANEL_H

#include <irrlicht.h>
#include <string>
#include <vector>

namespace orbelix
{
namespace shaders
{
class CTunableConstants;
}
}

class CTuningPanel
{
public:
	CTuningPanel();

	//! gui, tunables: not owned; they outlive the panel.
	void setUp(irr::gui::IGUIEnvironment* gui, orbelix::shaders::CTunableConstants* tunables);

	//! F8: shows the panel, or hides it.
	void toggle();
	bool isVisible() const;

	//! Once a frame: the rows follow the constants and their values.
	void update();

	//! The panel's own GUI events (its sliders and buttons); true if it took one.
	bool OnEvent(const irr::SEvent& event);

	//! "Write to file": the values into the files; what happened goes into the note.
	bool writeToFiles(std::string& report);
	//! "Reset".
	void reset();

	//! The panel's frame, for tests; null until first opened.
	irr::gui::IGUIElement* getElement() const { return m_pPanel; }

	//! Slider positions from 0 to this.
	static const irr::s32 SliderPositions = 1000;

private:
	CTuningPanel(const CTuningPanel&);
	CTuningPanel& operator=(const CTuningPanel&);

	void build();
	void showValues();
	void showNote();

	irr::gui::IGUIEnvironment* m_pGui;
	orbelix::shaders::CTunableConstants* m_pTunables;
	//! The GUI's; null until first opened.
	irr::gui::IGUIElement* m_pPanel;
	//! Per constant, in the constants' order: its label and slider (the GUI's).
	std::vector<irr::gui::IGUIStaticText*> m_apLabels;
	std::vector<irr::gui::IGUIScrollBar*> m_apSliders;
	irr::gui::IGUIStaticText* m_pNote;
	//! What the last write or reset said.
	std::string m_sLastAction;
	irr::u32 m_iLayout;
	irr::u32 m_iValueVersion;
};

#endif
