// The panel's images, the previews and the large viewer: an engine image
// element in all but one thing, that a shadow map shows decoded (depth as a
// grey ramp, a transparent-colour map over a checkerboard) instead of as
// its packed bytes, and a map the current mode does not draw (or that was
// not drawn since the scene was loaded) shows dimmed under a note that says
// so. The texture it holds stays the map itself, so "Save Texture" and
// getImage() see the map.
#ifndef ORBELIX_C_MAP_VIEW_IMAGE_H
#define ORBELIX_C_MAP_VIEW_IMAGE_H

#include <irrlicht.h>

namespace orbelix
{
namespace shaders
{
class COrbelixShaders;
class COrbelixMapView;
}
}

class CMapViewImage : public irr::gui::IGUIImage
{
public:
	//! Adds an image to the GUI root, which then holds the only reference.
	//! shaders: the application's, which tells a map from other textures;
	//! it must outlive the image's drawing (the application's does: the
	//! GUI goes with the device, before it). mapView: grabbed.
	static CMapViewImage* addTo(irr::gui::IGUIEnvironment* gui, const irr::core::recti& rect,
			const orbelix::shaders::COrbelixShaders* shaders, orbelix::shaders::COrbelixMapView* mapView);

	virtual ~CMapViewImage();

	virtual void setImage(irr::video::ITexture* image);
	virtual irr::video::ITexture* getImage() const { return m_pTexture; }
	virtual void setColor(irr::video::SColor color) { m_cColor = color; }
	virtual irr::video::SColor getColor() const { return m_cColor; }
	virtual void setScaleImage(bool scale) { m_bScaleImage = scale; }
	virtual bool isImageScaled() const { return m_bScaleImage; }
	virtual void setUseAlphaChannel(bool use) { m_bUseAlphaChannel = use; }
	virtual bool isAlphaChannelUsed() const { return m_bUseAlphaChannel; }

	// The image interface's newer members (source part, drawing bounds,
	// background), kept so the class stays whole on a newer engine.
	virtual void setSourceRect(const irr::core::rect<irr::s32>& sourceRect) { m_cSourceRect = sourceRect; }
	virtual irr::core::rect<irr::s32> getSourceRect() const { return m_cSourceRect; }
	virtual void setDrawBounds(const irr::core::rect<irr::f32>& drawBoundUVs = irr::core::rect<irr::f32>(0.f, 0.f, 1.f, 1.f))
	{
		m_cDrawBounds = drawBoundUVs;
	}
	virtual irr::core::rect<irr::f32> getDrawBounds() const { return m_cDrawBounds; }
	virtual void setDrawBackground(bool draw) { m_bDrawBackground = draw; }
	virtual bool isDrawBackgroundEnabled() const { return m_bDrawBackground; }

	virtual void draw();

	//! Off: maps show their raw bytes, as the engine's image draws them
	//! (to compare the decoding's cost). On by default.
	void setDecodeMaps(bool decode) { m_bDecodeMaps = decode; }
	bool isDecodingMaps() const { return m_bDecodeMaps; }

private:
	CMapViewImage(irr::gui::IGUIEnvironment* gui, const irr::core::recti& rect,
			const orbelix::shaders::COrbelixShaders* shaders, orbelix::shaders::COrbelixMapView* mapView);

	//! The part of the texture shown: the source rectangle, or all of it.
	irr::core::recti getShownPart() const;
	//! The clipping rectangle narrowed to the drawing bounds.
	irr::core::recti getBoundedClip() const;
	//! Draws the texture decoded if it is a shadow map; false if it is not
	//! one or cannot be decoded.
	bool drawDecoded(const irr::core::recti& source, const irr::core::recti& dest, const irr::core::recti& clip);
	//! Over a shadow map that does not show the scene as it is: the map
	//! dimmed under a band that says why.
	void drawStaleNote(const irr::core::recti& dest, const irr::core::recti& clip);

	const orbelix::shaders::COrbelixShaders* m_pShaders; // the application's
	orbelix::shaders::COrbelixMapView* m_pMapView;       // grabbed
	irr::video::ITexture* m_pTexture;                    // grabbed
	irr::video::SColor m_cColor;
	//! The note over a map that is not current, kept between frames.
	irr::core::stringw m_sStaleNote;
	irr::core::rect<irr::s32> m_cSourceRect;
	irr::core::rect<irr::f32> m_cDrawBounds;
	bool m_bScaleImage;
	bool m_bUseAlphaChannel;
	bool m_bDrawBackground;
	bool m_bDecodeMaps;
};

#endif
