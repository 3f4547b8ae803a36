// Counts the samples each shadow map's casters write in a pass (an
// occlusion query around them): the packed fill those maps must pay at
// least, whatever their programs do.
#ifndef ORBELIX_BENCH_C_MAP_SAMPLE_COUNTER_H
#define ORBELIX_BENCH_C_MAP_SAMPLE_COUNTER_H

#include "COrbelixShaders.h"

namespace orbelix
{
namespace bench
{

class CMapSampleCounter : public shaders::IShadowMapObserver
{
public:
	CMapSampleCounter();
	//! Deletes the queries.
	virtual ~CMapSampleCounter();

	virtual void beginCasters(int map);
	virtual void endCasters(int map);

	//! Samples the map's casters wrote in the last pass that drew them; 0
	//! for a map that no pass drew casters into since the last reset.
	double getSamples(shaders::EShadowMap map);
	void reset();

private:
	CMapSampleCounter(const CMapSampleCounter&);
	CMapSampleCounter& operator=(const CMapSampleCounter&);

	unsigned m_aQueries[shaders::ESMAP_COUNT];
	bool m_abCounted[shaders::ESMAP_COUNT];
};

} // end namespace bench
} // end namespace orbelix

#endif
