// Told when the shadow pass draws a map's casters, after the map's clear:
// the benchmark counts the samples each map's casters write there.
#ifndef ORBELIX_I_SHADOW_MAP_OBSERVER_H
#define ORBELIX_I_SHADOW_MAP_OBSERVER_H

namespace orbelix
{
namespace shaders
{

class IShadowMapObserver
{
public:
	virtual ~IShadowMapObserver() {}
	//! map: an EShadowMap.
	virtual void beginCasters(int map) = 0;
	virtual void endCasters(int map) = 0;
};

} // end namespace shaders
} // end namespace orbelix

#endif
