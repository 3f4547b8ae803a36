/*
 * Holds the input and effect texts as a constant table whose row order is the order shown, with
 * its length computed beside it.
 */
#include "KeyHelp.h"

// Plain ASCII: the panel's bitmap font has no other characters, and the
// README's table cells hold the same text.
const SKeyHelp KeyHelp[] =
{
	{ "left button + drag", "look around" },
	{ "right button + drag", "move: up/down forward/back, left/right sideways" },
	{ "middle button + drag", "pan in the view plane" },
	{ "wheel", "move along the view, 5 units a notch" },
	{ "right button + wheel", "far distance, 2.5 units a notch" },
	{ "Space held + drag", "roll" },
	{ "Return", "reset the up vector" },
	{ "Home", "back to the scene's start view" },
	{ "F1", "show or hide this list" },
	{ "F2", "cascade overlay on or off" },
	{ "F3", "texel-density overlay on or off" },
	{ "F4", "error view against the reference: compute, renew, off" },
	{ "F5", "build every shader program again from its file" },
	{ "F6", "save the view into the scene's views file" },
	{ "F7 / Shift+F7", "next / previous saved view" },
	{ "F8", "tuning panel of the marked shader constants" },
	{ "F9", "frame cost line on or off" },
};
// Computed here because the header declares the array without a size, so sizeof cannot be applied
// to it elsewhere. It follows the table by itself: 17 rows now, 18 after one more line.
const irr::u32 KeyHelpCount = sizeof(KeyHelp) / sizeof(KeyHelp[0]);
