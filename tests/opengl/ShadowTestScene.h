// A small scene for the shadow tests: meshes built in code, registered with
// a shader manager as the application registers a loaded scene, and drawn
// with the application's frame bracket.
#ifndef ORBELIX_SHADOW_TEST_SCENE_H
#define ORBELIX_SHADOW_TEST_SCENE_H

#include <irrlicht.h>

#include "COrbelixShaders.h"
#include "TestPixels.h"

class CShadowTestScene
{
public:
	CShadowTestScene(irr::IrrlichtDevice* device, orbelix::shaders::EShadowMode mode,
			orbelix::shaders::EShadowQuality quality = orbelix::shaders::ESQ_LOW);
	~CShadowTestScene();

	//! A horizontal plane at height y, facing up, with a plain grey texture.
	irr::scene::IMeshSceneNode* addGround(irr::f32 size, irr::f32 y = 0.0f);
	//! A cube of the given side, with the same texture.
	irr::scene::IMeshSceneNode* addBox(irr::f32 side, const irr::core::vector3df& centre);
	//! A coarse sphere (16 segments round), with the same texture.
	irr::scene::IMeshSceneNode* addSphere(irr::f32 radius, const irr::core::vector3df& centre);
	//! A horizontal alpha-channel pane facing up, with the given texture.
	irr::scene::IMeshSceneNode* addPane(irr::f32 side, const irr::core::vector3df& centre, irr::video::ITexture* texture);

	//! Textures: one colour with alpha, or stripes along the pane's u axis
	//! alternating between opaque and fully transparent.
	irr::video::ITexture* makeTexture(const irr::io::path& name, irr::video::SColor color);
	irr::video::ITexture* makeStripes(const irr::io::path& name, irr::u32 stripes, irr::video::SColor bar);

	//! Registers every material of the node as the application does:
	//! solid ones with the one-texture shader, alpha-channel ones as such.
	void registerNode(irr::scene::ISceneNode* node);

	//! The viewer; it becomes the active camera.
	irr::scene::ICameraSceneNode* setViewer(const irr::core::vector3df& position, const irr::core::vector3df& target);

	//! One frame as the application draws it; the back buffer is read
	//! before endScene.
	SPixels renderFrame();
	//! The same frame as a reference for renderFrame(): every node drawn
	//! whole (none split across the cascades' regions), and the registered
	//! materials of one main-draw type (-1: every registered material)
	//! drawn with another type instead (-1: as the main draw chose).
	SPixels renderFrameWith(irr::s32 renderType, irr::s32 type);

	//! Where a world point appears in the window.
	irr::core::position2di toScreen(const irr::core::vector3df& point) const;

	orbelix::shaders::COrbelixShaders* shaders() const { return m_pShaders; }

private:
	SPixels drawFrame(irr::s32 renderType, irr::s32 type);

	irr::IrrlichtDevice* m_pDevice;
	irr::scene::ISceneManager* m_pSmgr;
	irr::video::IVideoDriver* m_pDriver;
	irr::video::ITexture* m_pGrey;
	orbelix::shaders::COrbelixShaders* m_pShaders; // owned
};

//! A square of pixels around a point, for mean and spread.
irr::core::recti around(const irr::core::position2di& point, irr::s32 radius);

#endif
