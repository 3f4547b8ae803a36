// Raw fill rates of this machine, each measured in a small pass of its own,
// apart from the program's draw path: from them the benchmark builds the
// limit of each shadow-map pass.
//
//   clear:          a whole colour and depth clear of a target of the map side
//   scissored:      a colour and depth clear of 25 % and 50 % of it
//   depth fill:     the whole clear, then one quad over the target with
//                   colour writes off
//   packed fill:    the whole clear, then one quad writing one colour per
//                   pixel into the maps' format (A8R8G8B8)
//   screen pass:    a quad over a target of the window's size, lit, with k
//                   texture lookups per pixel
#ifndef ORBELIX_BENCH_C_LIMIT_PROBES_H
#define ORBELIX_BENCH_C_LIMIT_PROBES_H

#include <irrlicht.h>

#include "FrameStats.h"

namespace orbelix
{
namespace bench
{

enum ELimitProbe
{
	ELP_CLEAR = 0,
	ELP_SCISSORED_LOW,
	ELP_SCISSORED_HIGH,
	ELP_DEPTH_FILL,
	ELP_PACKED_FILL,
	ELP_SCREEN_FIRST,
	ELP_COUNT = ELP_SCREEN_FIRST + 4
};

class CLimitProbes
{
public:
	//! screen: the size of the screen passes' target (the window's).
	CLimitProbes(irr::video::IVideoDriver* driver, const irr::core::dimension2du& screen);
	//! Removes the targets; the programs stay with the driver.
	~CLimitProbes();

	//! (Re)creates the map-side target; false if the driver refuses.
	bool setSide(irr::u32 side);
	//! Each probe once, each timed on its own, into samples[ELP_COUNT].
	void sample(CTimeSeries* samples);

	static const char* getName(ELimitProbe probe);
	//! Texture lookups of a screen probe.
	static irr::u32 getLookups(ELimitProbe probe);
	//! The shares of the map the two scissored clears cover.
	static double getScissoredShare(ELimitProbe probe);
	irr::u32 getSide() const;
	bool hasScreenPasses() const { return m_aScreenTypes[0] >= 0; }

private:
	CLimitProbes(const CLimitProbes&);
	CLimitProbes& operator=(const CLimitProbes&);

	void createScreenPrograms();
	void drawQuad(const irr::video::SMaterial& material);
	void restoreColourWrites();
	void removeTargets();

	irr::video::IVideoDriver* m_pDriver; // the device's
	irr::video::ITexture* m_pTarget;     // the driver's; we remove it
	irr::video::ITexture* m_pScreen;     // the driver's; we remove it
	irr::video::ITexture* m_pLookedUp;   // the driver's texture cache's
	irr::s32 m_aScreenTypes[ELP_COUNT - ELP_SCREEN_FIRST];
};

} // end namespace bench
} // end namespace orbelix

#endif
