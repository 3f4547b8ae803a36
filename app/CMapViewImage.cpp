/*
 * Draws a texture as a GUI image and gives shadow maps a readable form. draw() works out the
 * source part, the destination and the clip, then tries drawDecoded(); if that returns false, it
 * draws the texture plainly, tinted with the image's colour. The stale note goes over either
 * result, and the base class draws last, so child elements lie on top. The texture and the map
 * view are reference counted here, while the shader manager is a plain pointer.
 */
#include "CMapViewImage.h"

#include "COrbelixMapView.h"
#include "COrbelixShaders.h"
#include "StaleMapNote.h"

using namespace irr;
using orbelix::shaders::COrbelixMapView;
using orbelix::shaders::COrbelixShaders;
using orbelix::shaders::EShadowMap;

namespace
{
//! Over a map that is not current: the map shows through at about a third
//! of its brightness, under a dark band with the note in a light colour.
const video::SColor StaleDimming(170, 0, 0, 0);
const video::SColor NoteBand(255, 32, 32, 32);
const video::SColor NoteText(255, 255, 220, 120);
//! Pixels between the note and the band's edges.
const s32 NotePadding = 3;
}

CMapViewImage* CMapViewImage::addTo(gui::IGUIEnvironment* gui, const core::recti& rect,
		const COrbelixShaders* shaders, COrbelixMapView* mapView)
{
	CMapViewImage* image = new CMapViewImage(gui, rect, shaders, mapView);
	// The constructor names the GUI root as parent, and the root grabs the image. After this drop
	// the returned pointer is good only while the root keeps the element.
	image->drop();
	return image;
}

CMapViewImage::CMapViewImage(gui::IGUIEnvironment* gui, const core::recti& rect,
		const COrbelixShaders* shaders, COrbelixMapView* mapView) :
	gui::IGUIImage(gui, gui->getRootGUIElement(), -1, rect),
	m_pShaders(shaders),
	m_pMapView(mapView),
	m_pTexture(0),
	m_cColor(255, 255, 255, 255),
	m_cSourceRect(0, 0, 0, 0),
	m_cDrawBounds(0.0f, 0.0f, 1.0f, 1.0f),
	m_bScaleImage(false),
	m_bUseAlphaChannel(false),
	m_bDrawBackground(true),
	m_bDecodeMaps(true)
{
	if (m_pMapView)
		m_pMapView->grab();
}

CMapViewImage::~CMapViewImage()
{
	if (m_pTexture)
		m_pTexture->drop();
	if (m_pMapView)
		m_pMapView->drop();
}

void CMapViewImage::setImage(video::ITexture* image)
{
	if (image == m_pTexture)
		return;
	// The new texture is grabbed before the old one is dropped. Null is allowed and just releases
	// the old one.
	if (image)
		image->grab();
	if (m_pTexture)
		m_pTexture->drop();
	m_pTexture = image;
}

void CMapViewImage::draw()
{
	if (!IsVisible)
		return;

	const core::recti clip = getBoundedClip();
	if (m_pTexture)
	{
		const core::recti source = getShownPart();
		// Unscaled, one texel covers one pixel from the upper left corner on; whatever reaches
		// past the element is cut off by the clip.
		const core::recti dest = m_bScaleImage ? AbsoluteRect
				: core::recti(AbsoluteRect.UpperLeftCorner, source.getSize());
		if (!drawDecoded(source, dest, clip))
		{
			const video::SColor colors[4] = { m_cColor, m_cColor, m_cColor, m_cColor };
			Environment->getVideoDriver()->draw2DImage(m_pTexture, dest, source, &clip, colors, m_bUseAlphaChannel);
		}
		drawStaleNote(dest, clip);
	}
	else if (m_bDrawBackground)
	{
		gui::IGUISkin* skin = Environment->getSkin();
		skin->draw2DRectangle(this, skin->getColor(gui::EGDC_3D_DARK_SHADOW), AbsoluteRect, &clip);
	}

	IGUIElement::draw();
}

// Call it only with a texture set, since the fallback reads its size. A source rectangle without
// area, as the constructor leaves it, means the whole texture.
core::recti CMapViewImage::getShownPart() const
{
	if (m_cSourceRect.getWidth() > 0 && m_cSourceRect.getHeight() > 0)
		return m_cSourceRect;
	return core::recti(core::position2di(0, 0), core::dimension2di(m_pTexture->getOriginalSize()));
}

// The bounds are fractions of the visible clipping rectangle, not of the whole element. With a
// left edge at 100 and a width of 200, bounds from 0.25 to 0.75 give 150 to 250.
core::recti CMapViewImage::getBoundedClip() const
{
	const core::recti& clip = AbsoluteClippingRect;
	const f32 width = (f32)clip.getWidth();
	const f32 height = (f32)clip.getHeight();
	const core::position2di& corner = clip.UpperLeftCorner;
	return core::recti(corner.X + core::round32(m_cDrawBounds.UpperLeftCorner.X * width),
			corner.Y + core::round32(m_cDrawBounds.UpperLeftCorner.Y * height),
			corner.X + core::round32(m_cDrawBounds.LowerRightCorner.X * width),
			corner.Y + core::round32(m_cDrawBounds.LowerRightCorner.Y * height));
}

bool CMapViewImage::drawDecoded(const core::recti& source, const core::recti& dest, const core::recti& clip)
{
	using namespace orbelix::shaders;
	if (!m_bDecodeMaps || !m_pShaders || !m_pMapView)
		return false;

	// The texture is the map of whichever slot holds it now; anything else
	// (the light views) is a picture already.
	for (s32 i = 0; i < ESMAP_COUNT; ++i)
	{
		const EShadowMap map = (EShadowMap)i;
		// Slots are matched by pointer. The caller has checked that the texture is not null, so an
		// empty slot cannot match.
		if (m_pShaders->getShadowMap(map) != m_pTexture)
			continue;
		if (map == ESMAP_NEAR_TCOLOR || map == ESMAP_FAR_TCOLOR)
			return m_pMapView->drawColor(m_pTexture, source, dest, clip);
		return m_pMapView->drawDepth(m_pTexture, m_pShaders->getDepthWindow(map), source, dest, clip);
	}
	return false;
}

void CMapViewImage::drawStaleNote(const core::recti& dest, const core::recti& clip)
{
	if (!findStaleMapNote(m_pShaders, m_pTexture, m_sStaleNote))
		return;
	const core::stringw& note = m_sStaleNote;

	video::IVideoDriver* driver = Environment->getVideoDriver();
	driver->draw2DRectangle(StaleDimming, dest, &clip);

	// The skin's font where the note fits across, the engine's small one
	// where it does not (a preview is only as wide as the panel's rows).
	gui::IGUIFont* font = Environment->getSkin()->getFont(gui::EGDF_DEFAULT);
	// The padding counts on both sides: an image 200 pixels wide leaves 194 for the note.
	if (!font || (s32)font->getDimension(note.c_str()).Width > dest.getWidth() - 2 * NotePadding)
		font = Environment->getBuiltInFont();
	if (!font)
		return;
	// Measured again, because the font may have been changed above, and the band's height follows
	// from it.
	const core::dimension2du size = font->getDimension(note.c_str());
	const core::recti band(dest.UpperLeftCorner.X, dest.UpperLeftCorner.Y,
			dest.LowerRightCorner.X, dest.UpperLeftCorner.Y + (s32)size.Height + 2 * NotePadding);
	// The text is clipped to the band as well as to the visible area, so a note too wide even for
	// the small font does not run out of it.
	core::recti bandClip(band);
	bandClip.clipAgainst(clip);
	if (bandClip.getWidth() <= 0 || bandClip.getHeight() <= 0)
		return;
	driver->draw2DRectangle(NoteBand, band, &clip);
	font->draw(note.c_str(), band, NoteText, true, true, &bandClip);
}
