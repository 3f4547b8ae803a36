/*
 * Gives each shadow map its own occlusion query and a flag telling whether that query has run
 * since the last reset; a GL context must be current from construction to destruction.
 */
#include "CMapSampleCounter.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

namespace orbelix
{
namespace bench
{

CMapSampleCounter::CMapSampleCounter()
{
	glGenQueries(shaders::ESMAP_COUNT, m_aQueries);
	reset();
}

CMapSampleCounter::~CMapSampleCounter()
{
	glDeleteQueries(shaders::ESMAP_COUNT, m_aQueries);
}

void CMapSampleCounter::beginCasters(int map)
{
	glBeginQuery(GL_SAMPLES_PASSED, m_aQueries[map]);
}

void CMapSampleCounter::endCasters(int map)
{
	glEndQuery(GL_SAMPLES_PASSED);
	m_abCounted[map] = true;
}

double CMapSampleCounter::getSamples(shaders::EShadowMap map)
{
	if (!m_abCounted[map])
		return 0.0;
	GLuint samples = 0;
	// Waits until the count is ready; the flag above keeps it from a query that never ran.
	glGetQueryObjectuiv(m_aQueries[map], GL_QUERY_RESULT, &samples);
	return samples;
}

void CMapSampleCounter::reset()
{
	for (bool& counted : m_abCounted)
		counted = false;
}

} // end namespace bench
} // end namespace orbelix
