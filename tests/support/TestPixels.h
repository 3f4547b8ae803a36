// Pixels read back from OpenGL. The window's front buffer is empty under
// Xvfb, so frames are read from the back buffer before endScene, and render
// targets through the driver.
#ifndef ORBELIX_TEST_PIXELS_H
#define ORBELIX_TEST_PIXELS_H

#include <irrlicht.h>
#include <vector>

//! A picture in top-down rows of 32-bit ARGB colours.
struct SPixels
{
	irr::u32 width = 0;
	irr::u32 height = 0;
	std::vector<irr::video::SColor> colors;

	irr::video::SColor at(irr::u32 x, irr::u32 y) const { return colors[y * width + x]; }
	bool empty() const { return colors.empty(); }
	//! Mean brightness (0 to 255) of a rectangle, clipped to the picture.
	irr::f32 meanLuminance(const irr::core::recti& rect) const;
	//! Largest difference of brightness between two pixels of a rectangle.
	irr::f32 luminanceSpread(const irr::core::recti& rect) const;
	//! Writes the picture as a PNG through the driver; for looking at failures.
	bool writePng(irr::video::IVideoDriver* driver, const irr::io::path& fileName) const;
};

//! The back buffer of the current frame (call between beginScene and endScene).
SPixels readBackBuffer(irr::video::IVideoDriver* driver);

//! Draws the scene manager's scene once, on black, through a new camera at
//! position looking at the origin with an orthographic view viewHeight
//! units high (the window's aspect), and reads the frame back; the camera
//! is left in the scene (the scene manager's) and given through camera.
SPixels drawOrthographicFrame(irr::scene::ISceneManager* smgr, const irr::core::vector3df& position,
		irr::f32 viewHeight, irr::f32 farPlane, irr::scene::ICameraSceneNode** camera = 0);

//! A render-target (or any) texture, through the driver's createImage.
SPixels readTexture(irr::video::IVideoDriver* driver, irr::video::ITexture* texture);

//! Brightness of a colour, 0 to 255.
irr::f32 luminance(irr::video::SColor color);

//! Largest difference of the red, green and blue channels of two colours.
irr::u32 channelDistance(irr::video::SColor a, irr::video::SColor b);

//! The largest channelDistance of two frames' pixels within rect.
irr::u32 largestDifference(const SPixels& a, const SPixels& b, const irr::core::recti& rect);

#endif
