// Every key and mouse input of the bench, with what it does: the one list
// that F1 shows over the view and that README.md's key table repeats (a
// test compares the two). A new key is one more line in KeyHelp.cpp.
#ifndef ORBELIX_KEY_HELP_H
#define ORBELIX_KEY_HELP_H

#include <irrlicht.h>

struct SKeyHelp
{
	//! The key or mouse input, as the README's first column names it.
	const irr::c8* input;
	//! What it does, short enough for one line over the view.
	const irr::c8* effect;
};

//! In the order shown.
extern const SKeyHelp KeyHelp[];
extern const irr::u32 KeyHelpCount;

#endif
