/*
 * Times single clears and full-target quads to find what the machine can fill at best. setSide has
 * to succeed before sample does anything; sample then runs each probe once and files its time
 * under the probe's enum value. The screen passes need their own target, a texture and shader
 * programs, all set up by the constructor, and are left out when the first program is not there.
 * Around the probes the code keeps the engine's render target and colour mask in a known state,
 * because one probe's leftovers would distort the next.
 */
#include "CLimitProbes.h"

#include <functional>
#include <string>

#include "OrbelixEngine.h"

namespace orbelix
{
namespace bench
{

using namespace irr;

namespace
{
const c8* const TargetName = "__benchLimitTarget_";
const c8* const ScreenTargetName = "__benchLimitScreen";
//! Any texture of the data folder; the screen passes look it up unfiltered,
//! as the programs read the maps.
const c8* const LookedUpTexture = "data/textures/spheretexture.png";
// One entry per screen probe, in the order of ScreenNames; each number is also compiled into that
// probe's program as LOOKUPS.
const u32 ScreenLookups[ELP_COUNT - ELP_SCREEN_FIRST] = { 1, 5, 10, 19 };
const double ScissoredShares[2] = { 0.25, 0.5 };
const video::SColor ClearColour(0, 255, 255, 255);
const video::SColor QuadColour(255, 128, 64, 32);
const u16 ClearColourDepth = engine::ECBF_COLOR | engine::ECBF_DEPTH;
const video::SColor FrameBufferClear(255, 0, 0, 0);

// Indexed by ELimitProbe, so the order must follow the enum.
const char* const ProbeNames[ELP_SCREEN_FIRST] = {
	"clear, colour and depth", "scissored clear, colour and depth, 25 % of the target",
	"scissored clear, colour and depth, 50 % of the target", "depth-only fill (with its clear)",
	"packed fill, one colour per pixel (with its clear)"
};
const char* const ScreenNames[ELP_COUNT - ELP_SCREEN_FIRST] = {
	"screen pass, lit, 1 texture lookup", "screen pass, lit, 5 texture lookups",
	"screen pass, lit, 10 texture lookups", "screen pass, lit, 19 texture lookups"
};

// Inputs: the quad's corners in clip space, its texture coordinates and
// normal. Outputs: the position, the coordinates and the normal.
const c8* const ScreenVertexProgram =
	"varying vec2 uv;\n"
	"varying vec3 normal;\n"
	"void main()\n"
	"{\n"
	"	uv = gl_MultiTexCoord0.xy;\n"
	"	normal = gl_Normal;\n"
	"	gl_Position = gl_Vertex;\n"
	"}\n";
// Inputs: uv, normal; uniform: the texture on layer 0 (the default unit).
// Output: the mean of LOOKUPS lookups around uv, lit by one direction.
const c8* const ScreenFragmentProgram =
	"uniform sampler2D lookedUp;\n"
	"varying vec2 uv;\n"
	"varying vec3 normal;\n"
	"void main()\n"
	"{\n"
	"	vec4 sum = vec4(0.0);\n"
	"	for (int i = 0; i < LOOKUPS; ++i)\n"
	"		sum += texture2D(lookedUp, uv + vec2(float(i) * 0.0013, float(i) * 0.0007));\n"
	"	float light = 0.2 + 0.8 * max(dot(normalize(normal), vec3(0.0, 0.6, 0.8)), 0.0);\n"
	"	gl_FragColor = vec4(sum.rgb * (light / float(LOOKUPS)), 1.0);\n"
	"}\n";
}

CLimitProbes::CLimitProbes(video::IVideoDriver* driver, const core::dimension2du& screen) :
	m_pDriver(driver),
	m_pTarget(0),
	m_pScreen(driver->addRenderTargetTexture(screen, ScreenTargetName, video::ECF_A8R8G8B8)),
	m_pLookedUp(driver->getTexture(LookedUpTexture))
{
	// Set before the programs are built, because createScreenPrograms may return early and
	// hasScreenPasses takes a negative type to mean that there are none.
	for (s32& type : m_aScreenTypes)
		type = -1;
	createScreenPrograms();
}

CLimitProbes::~CLimitProbes()
{
	removeTargets();
}

const char* CLimitProbes::getName(ELimitProbe probe)
{
	// The screen probes start at 5, so probe 6 reads ScreenNames[1], the pass with 5 lookups.
	return probe < ELP_SCREEN_FIRST ? ProbeNames[probe] : ScreenNames[probe - ELP_SCREEN_FIRST];
}

u32 CLimitProbes::getLookups(ELimitProbe probe)
{
	return probe >= ELP_SCREEN_FIRST ? ScreenLookups[probe - ELP_SCREEN_FIRST] : 0;
}

double CLimitProbes::getScissoredShare(ELimitProbe probe)
{
	// Meaningful for the two scissored probes only: any other value gets the lower share.
	return ScissoredShares[probe == ELP_SCISSORED_HIGH ? 1 : 0];
}

u32 CLimitProbes::getSide() const
{
	return m_pTarget ? m_pTarget->getSize().Width : 0;
}

bool CLimitProbes::setSide(u32 side)
{
	// Asking for the present side again keeps the target, so repeated calls cost nothing.
	if (m_pTarget && m_pTarget->getSize().Width == side)
		return true;
	if (m_pTarget)
	{
		// The old target may still be bound, so the frame buffer is bound before the texture is
		// removed.
		engine::setRenderTarget(m_pDriver, 0, ClearColourDepth, FrameBufferClear, 1.0f, 0);
		m_pDriver->removeTexture(m_pTarget);
	}
	const std::string name = TargetName + std::to_string(side);
	m_pTarget = m_pDriver->addRenderTargetTexture(core::dimension2du(side, side), name.c_str(), video::ECF_A8R8G8B8);
	// After a refusal there is no target: getSide gives 0 and sample returns at once.
	return m_pTarget != 0;
}

void CLimitProbes::createScreenPrograms()
{
	video::IGPUProgrammingServices* gpu = m_pDriver->getGPUProgrammingServices();
	if (!gpu || !m_pScreen || !m_pLookedUp)
		return;
	for (u32 i = 0; i < ELP_COUNT - ELP_SCREEN_FIRST; ++i)
	{
		// The count goes in as a #define ahead of the source, which makes the loop bound a
		// compile-time constant. The second program, for example, starts with "#define LOOKUPS 5".
		const std::string fragment = "#define LOOKUPS " + std::to_string(ScreenLookups[i]) + "\n" + ScreenFragmentProgram;
		m_aScreenTypes[i] = gpu->addHighLevelShaderMaterial(ScreenVertexProgram, "main", video::EVST_VS_1_1,
				fragment.c_str(), "main", video::EPST_PS_1_1, 0, video::EMT_SOLID);
	}
}

void CLimitProbes::sample(CTimeSeries* samples)
{
	if (!m_pTarget)
		return;
	const s32 side = static_cast<s32>(m_pTarget->getSize().Width);
	CStopwatch watch;
	// Binds the target without clearing and waits for the GPU before the watch restarts, so
	// neither the target switch nor work left from the previous probe is counted. Whatever belongs
	// to the probe, its own clear included, must happen inside draw.
	auto timed = [&](s32 probe, video::ITexture* target, const std::function<void()>& draw) {
		engine::setRenderTarget(m_pDriver, target, engine::ECBF_NONE, ClearColour, 1.0f, 0);
		finishGpu();
		watch.restart();
		draw();
		samples[probe].add(watch.elapsed());
	};
	video::SMaterial fill;
	fill.Lighting = false;
	fill.FogEnable = false;
	fill.BackfaceCulling = false;
	fill.ZBuffer = video::ECFN_LESSEQUAL;
	fill.ZWriteEnable = true;

	timed(ELP_CLEAR, m_pTarget, [&]() { engine::setRenderTarget(m_pDriver, m_pTarget, ClearColourDepth, ClearColour, 1.0f, 0); });
	for (ELimitProbe probe : { ELP_SCISSORED_LOW, ELP_SCISSORED_HIGH })
	{
		// Full-width rows from the top of the rectangle: for a side of 2048, 512 rows at 25 % and
		// 1024 at 50 %.
		const s32 rows = static_cast<s32>(side * getScissoredShare(probe));
		timed(probe, m_pTarget, [&]() { engine::clearRegion(m_pDriver, core::recti(0, 0, side, rows), ClearColourDepth, ClearColour, 1.0f); });
	}
	// Runs before the depth fill, against the enum's order, because the depth fill is the probe
	// that leaves colour writes off. The samples are stored by probe, so the order does not show
	// in them.
	timed(ELP_PACKED_FILL, m_pTarget, [&]() {
		engine::setRenderTarget(m_pDriver, m_pTarget, ClearColourDepth, ClearColour, 1.0f, 0);
		drawQuad(fill);
	});
	// Takes effect only when drawQuad draws with this material, so the clear before it still
	// covers colour as well as depth.
	fill.ColorMask = video::ECP_NONE;
	timed(ELP_DEPTH_FILL, m_pTarget, [&]() {
		engine::setRenderTarget(m_pDriver, m_pTarget, ClearColourDepth, ClearColour, 1.0f, 0);
		drawQuad(fill);
	});
	// Must come before the next clear, which would otherwise leave the colour untouched.
	restoreColourWrites();
	fill.ColorMask = video::ECP_ALL;

	if (hasScreenPasses())
	{
		video::SMaterial lit = fill;
		lit.setTexture(0, m_pLookedUp);
		lit.TextureLayer[0].BilinearFilter = false;
		// Cleared once, outside the timing: unlike the two fills, the screen passes do not include
		// a clear.
		engine::setRenderTarget(m_pDriver, m_pScreen, ClearColourDepth, ClearColour, 1.0f, 0);
		for (u32 i = 0; i < ELP_COUNT - ELP_SCREEN_FIRST; ++i)
		{
			lit.MaterialType = static_cast<video::E_MATERIAL_TYPE>(m_aScreenTypes[i]);
			// The depth test passes every pixel: each is drawn once.
			lit.ZBuffer = video::ECFN_ALWAYS;
			lit.ZWriteEnable = false;
			timed(ELP_SCREEN_FIRST + i, m_pScreen, [&]() { drawQuad(lit); });
		}
	}
	engine::setRenderTarget(m_pDriver, 0, ClearColourDepth, FrameBufferClear, 1.0f, 0);
}

// In clip space: identity transforms, one quad over the whole target.
void CLimitProbes::drawQuad(const video::SMaterial& material)
{
	// The screen programs pass the vertex position through unchanged, but the plain fills go
	// through these matrices, so both need identity to cover the target exactly.
	m_pDriver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	m_pDriver->setTransform(video::ETS_VIEW, core::IdentityMatrix);
	m_pDriver->setTransform(video::ETS_PROJECTION, core::IdentityMatrix);
	m_pDriver->setMaterial(material);
	const core::vector3df facing(0.0f, 0.0f, 1.0f);
	const video::S3DVertex corners[4] = {
		video::S3DVertex(-1.0f, -1.0f, 0.5f, facing.X, facing.Y, facing.Z, QuadColour, 0.0f, 1.0f),
		video::S3DVertex(1.0f, -1.0f, 0.5f, facing.X, facing.Y, facing.Z, QuadColour, 1.0f, 1.0f),
		video::S3DVertex(1.0f, 1.0f, 0.5f, facing.X, facing.Y, facing.Z, QuadColour, 1.0f, 0.0f),
		video::S3DVertex(-1.0f, 1.0f, 0.5f, facing.X, facing.Y, facing.Z, QuadColour, 0.0f, 0.0f),
	};
	// Two triangles sharing the diagonal from corner 0 to corner 2, which cover each pixel once.
	const u16 indices[6] = { 0, 1, 2, 0, 2, 3 };
	m_pDriver->drawVertexPrimitiveList(corners, 4, indices, 2, video::EVT_STANDARD, scene::EPT_TRIANGLES, video::EIT_16BIT);
}

// The engine does not switch colour writes back on for a clear; a draw that
// covers no pixel brings the engine and the context back in step.
void CLimitProbes::restoreColourWrites()
{
	video::SMaterial material;
	material.Lighting = false;
	// A default material has all colour channels enabled. Setting it only records it; the draw
	// below is what makes the driver apply it.
	m_pDriver->setMaterial(material);
	const video::S3DVertex vertices[3];
	const u16 indices[3] = { 0, 1, 2 };
	m_pDriver->drawVertexPrimitiveList(vertices, 3, indices, 1, video::EVT_STANDARD, scene::EPT_TRIANGLES, video::EIT_16BIT);
}

void CLimitProbes::removeTargets()
{
	// Unbinds whichever target is current before the textures go. The pointers are cleared at the
	// end, so a second call removes nothing twice.
	engine::setRenderTarget(m_pDriver, 0, ClearColourDepth, FrameBufferClear, 1.0f, 0);
	if (m_pTarget)
		m_pDriver->removeTexture(m_pTarget);
	if (m_pScreen)
		m_pDriver->removeTexture(m_pScreen);
	m_pTarget = 0;
	m_pScreen = 0;
}

} // end namespace bench
} // end namespace orbelix
