// Tells, before a newly built program draws a frame, how long a frame with
// it would take: a draw with it over a few pixels of the frame buffer,
// timed and scaled to the whole screen. A program that would hold the
// window for seconds is found on a few pixels, in a few milliseconds of
// its cost, instead of after a frame that can take minutes.
#ifndef ORBELIX_C_SHADER_TRIAL_H
#define ORBELIX_C_SHADER_TRIAL_H

#include <irrlicht.h>

namespace orbelix
{
namespace shaders
{

//! A frame this long with a new program is far too slow.
const irr::f64 TooSlowFrameSeconds = 2.0;

class CShaderTrial
{
public:
	//! driver: not grabbed.
	explicit CShaderTrial(irr::video::IVideoDriver* driver);

	//! Seconds of the process's running time that covering the screen with
	//! the material type would take; 0 where the driver cannot tell. The
	//! trial grows from 4 pixels to 16384, each square's time less the
	//! smallest's (the draw's own overhead), and stops as soon as its own
	//! time tells the answer, so it costs at most a few times the draw of
	//! the pixels that showed it. It draws into the frame buffer's corner,
	//! which the next frame clears; transforms and viewport are put back.
	irr::f64 predictScreenSeconds(irr::s32 materialType);

private:
	//! Running time (never more than the wall time) of one draw of a side x side square.
	irr::f64 timeSquare(irr::s32 materialType, irr::s32 side);
	//! Puts the driver's transforms and viewport back; returns predicted.
	irr::f64 restore(const irr::core::matrix4& world, const irr::core::matrix4& view,
			const irr::core::matrix4& projection, const irr::core::recti& viewPort, irr::f64 predicted);

	irr::video::IVideoDriver* m_pDriver; // not grabbed
};

} // end namespace shaders
} // end namespace orbelix

#endif
