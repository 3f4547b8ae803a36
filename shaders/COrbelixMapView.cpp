/*
 * Draws a depth map or a transparent-colour map as a textured quad and supplies the constants of
 * the program that does so. createMaterial, rebuildMaterial and revertMaterial have the builder
 * change the program record; takeProgram then copies its type into the material and forgets the
 * uniform ids. drawDepth and drawColor store what to show in members and call drawQuad, which
 * clips the quad and hands it to the driver. The driver calls OnSetConstants during that draw, and
 * it reads the members back, so they must be set first.
 */
#include "COrbelixMapView.h"

#include "OrbelixEngine.h"

using namespace irr;

namespace orbelix
{
namespace shaders
{

namespace
{
const c8* const MapViewVert = "data/shaders/orbelix_shader_mapview.vert";
const c8* const MapViewFrag = "data/shaders/orbelix_shader_mapview.frag";

// Indexed by the map view's EUniform.
const c8* const UniformNames[] = { "tMap", "iMapKind", "vDepthWindow", "vClearColor" };

const s32 MapUnit = 0;
} // end anonymous namespace

// A blue no depth reaches on the grey ramp.
const video::SColor COrbelixMapView::ClearedDepthColor(255, 40, 80, 160);

COrbelixMapView::COrbelixMapView(video::IVideoDriver* driver) :
	m_pDriver(driver),
	m_cProgram(MapViewVert, MapViewFrag, -1, video::EMT_SOLID, 0, ESSI_NONE),
	m_bRebuilt(false),
	m_iMaterial(-1),
	m_eKind(EMK_DEPTH),
	m_vDepthWindow(0.0f, 1.0f),
	m_pTunables(0)
{
	// Checks the number of names only: their order must be kept in step with EUniform by hand.
	static_assert(sizeof(UniformNames) / sizeof(UniformNames[0]) == UNIFORM_COUNT, "one name per uniform");
	for (s32 i = 0; i < UNIFORM_COUNT; ++i)
		m_aUniforms[i] = -1;

	// Texel values as they are: packed depth bytes must never be blended,
	// and a large map shrinks into a small image by taking one texel per
	// pixel. The view lies over the finished frame, as the GUI does.
	video::SMaterialLayer& layer = m_cMaterial.TextureLayer[MapUnit];
	layer.BilinearFilter = false;
	layer.TrilinearFilter = false;
	layer.AnisotropicFilter = 0;
	layer.TextureWrapU = video::ETC_CLAMP_TO_EDGE;
	layer.TextureWrapV = video::ETC_CLAMP_TO_EDGE;
	m_cMaterial.UseMipMaps = false;
	m_cMaterial.Lighting = false;
	m_cMaterial.BackfaceCulling = false;
	m_cMaterial.FogEnable = false;
	orbelix::engine::disableDepth(m_cMaterial);
}

void COrbelixMapView::createMaterial(CShaderProgramBuilder& builder)
{
	// Keeps the address, so the builder's tunables must outlive this object's draws.
	m_pTunables = &builder.getTunables();
	builder.build(m_cProgram, this, true);
	takeProgram();
}

bool COrbelixMapView::rebuildMaterial(CShaderProgramBuilder& builder, bool all)
{
	// Remembered for revertMaterial: a round that changed nothing here leaves nothing to put back.
	m_bRebuilt = builder.build(m_cProgram, this, all);
	if (m_bRebuilt)
		takeProgram();
	return m_bRebuilt;
}

bool COrbelixMapView::revertMaterial(CShaderProgramBuilder& builder, const std::string& why)
{
	if (!m_bRebuilt)
		return false;
	// Cleared before the attempt, so one rebuild is reverted at most once.
	m_bRebuilt = false;
	if (!builder.revert(m_cProgram, this, why))
		return false;
	takeProgram();
	return true;
}

void COrbelixMapView::takeProgram()
{
	m_iMaterial = m_cProgram.type;
	// With no program the material keeps its former type; drawQuad refuses to draw by m_iMaterial
	// instead.
	if (m_iMaterial >= 0)
		m_cMaterial.MaterialType = (video::E_MATERIAL_TYPE)m_iMaterial;
	// The ids belong to the program replaced; -1 makes OnSetConstants ask for the new ones at the
	// next draw.
	for (s32 i = 0; i < UNIFORM_COUNT; ++i)
		m_aUniforms[i] = -1;
	m_cTunableIds = STunableIds();
}

bool COrbelixMapView::drawDepth(video::ITexture* map, const core::vector2df& window,
		const core::recti& source, const core::recti& dest, const core::recti& clip)
{
	m_eKind = EMK_DEPTH;
	m_vDepthWindow = window;
	return drawQuad(map, source, dest, clip);
}

bool COrbelixMapView::drawColor(video::ITexture* map,
		const core::recti& source, const core::recti& dest, const core::recti& clip)
{
	m_eKind = EMK_COLOR;
	return drawQuad(map, source, dest, clip);
}

// False means the view cannot draw at all (no program, no map, an empty dest), true that there is
// nothing left for the caller to do.
bool COrbelixMapView::drawQuad(video::ITexture* map, const core::recti& source,
		const core::recti& dest, const core::recti& clip)
{
	if (m_iMaterial < 0 || !map || dest.getWidth() <= 0 || dest.getHeight() <= 0)
		return false;
	core::recti shown(dest);
	shown.clipAgainst(clip);
	// Clipped away entirely is still a success.
	if (shown.getWidth() <= 0 || shown.getHeight() <= 0)
		return true;

	// The map coordinates of the shown part of dest; render targets hold
	// their rows bottom up.
	const core::dimension2du& mapSize = map->getOriginalSize();
	const f32 texelsPerPixelX = (f32)source.getWidth() / dest.getWidth();
	const f32 texelsPerPixelY = (f32)source.getHeight() / dest.getHeight();
	// Clipping moves the map coordinates along with the edges, so the picture is cut and not
	// squeezed. With a 1024 texel map shown whole in a dest 256 pixels wide, a pixel steps 4
	// texels; if the clip hides the first 64 pixels, u0 is 64 * 4 / 1024 = 0.25.
	f32 u0 = (source.UpperLeftCorner.X + (shown.UpperLeftCorner.X - dest.UpperLeftCorner.X) * texelsPerPixelX) / mapSize.Width;
	f32 u1 = (source.UpperLeftCorner.X + (shown.LowerRightCorner.X - dest.UpperLeftCorner.X) * texelsPerPixelX) / mapSize.Width;
	f32 v0 = (source.UpperLeftCorner.Y + (shown.UpperLeftCorner.Y - dest.UpperLeftCorner.Y) * texelsPerPixelY) / mapSize.Height;
	f32 v1 = (source.UpperLeftCorner.Y + (shown.LowerRightCorner.Y - dest.UpperLeftCorner.Y) * texelsPerPixelY) / mapSize.Height;
	if (map->isRenderTarget())
	{
		v0 = 1.0f - v0;
		v1 = 1.0f - v1;
	}

	// Corners in clip space: the program places them as they are.
	const core::dimension2du& screen = m_pDriver->getCurrentRenderTargetSize();
	// Pixels run from 0 to the target's size, clip space from -1 to 1 with y upwards, hence the
	// reversed sign for y. On an 800 by 600 target, pixel (200, 150) becomes (-0.5, 0.5).
	const f32 x0 = 2.0f * shown.UpperLeftCorner.X / screen.Width - 1.0f;
	const f32 x1 = 2.0f * shown.LowerRightCorner.X / screen.Width - 1.0f;
	const f32 y0 = 1.0f - 2.0f * shown.UpperLeftCorner.Y / screen.Height;
	const f32 y1 = 1.0f - 2.0f * shown.LowerRightCorner.Y / screen.Height;
	const video::SColor white(255, 255, 255, 255);
	const video::S3DVertex corners[4] = {
		video::S3DVertex(x0, y0, 0.0f, 0.0f, 0.0f, -1.0f, white, u0, v0),
		video::S3DVertex(x1, y0, 0.0f, 0.0f, 0.0f, -1.0f, white, u1, v0),
		video::S3DVertex(x1, y1, 0.0f, 0.0f, 0.0f, -1.0f, white, u1, v1),
		video::S3DVertex(x0, y1, 0.0f, 0.0f, 0.0f, -1.0f, white, u0, v1),
	};
	// Two triangles sharing the diagonal from corner 0 to corner 2; with culling off their winding
	// does not matter.
	const u16 indices[6] = { 0, 1, 2, 0, 2, 3 };

	m_cMaterial.setTexture(MapUnit, map);
	m_pDriver->setMaterial(m_cMaterial);
	m_pDriver->drawIndexedTriangleList(corners, 4, indices, 2);
	// The image elements hold the map; the material need not.
	m_cMaterial.setTexture(MapUnit, 0);
	return true;
}

void COrbelixMapView::OnSetConstants(video::IMaterialRendererServices* services, s32 /*userData*/)
{
	// takeProgram resets all ids together, so the first one stands for the whole set.
	if (m_aUniforms[EU_MAP] == -1)
	{
		for (s32 i = 0; i < UNIFORM_COUNT; ++i)
			m_aUniforms[i] = orbelix::engine::getPixelShaderConstantID(services, UniformNames[i]);
	}

	const s32 unit = MapUnit;
	const s32 kind = m_eKind;
	const f32 window[2] = { m_vDepthWindow.X, m_vDepthWindow.Y };
	// Colour bytes scaled to 0..1: the blue's 160 becomes about 0.63.
	const f32 clearColor[3] = { ClearedDepthColor.getRed() / 255.0f, ClearedDepthColor.getGreen() / 255.0f,
			ClearedDepthColor.getBlue() / 255.0f };
	orbelix::engine::setPixelShaderConstant(services, m_aUniforms[EU_MAP], &unit, 1);
	orbelix::engine::setPixelShaderConstant(services, m_aUniforms[EU_MAP_KIND], &kind, 1);
	orbelix::engine::setPixelShaderConstant(services, m_aUniforms[EU_DEPTH_WINDOW], window, 2);
	orbelix::engine::setPixelShaderConstant(services, m_aUniforms[EU_CLEAR_COLOR], clearColor, 3);
	// Null until createMaterial has run.
	if (m_pTunables)
		m_pTunables->setUniforms(services, m_cProgram.vertexFile, m_cProgram.pixelFile, m_cTunableIds);
}

} // end namespace shaders
} // end namespace orbelix
