// The only place that knows which Irrlicht version the bench is built with.
//
// The program is written against the 1.9 interface: clear flags on
// beginScene and setRenderTarget, shader constants set through ids, camera
// matrices refreshed on demand and the cursor read with an explicit refresh.
// On 1.9 every function here forwards to the engine; on 1.8 it maps the call
// onto the older interface with the same effect.
#ifndef ORBELIX_ENGINE_H
#define ORBELIX_ENGINE_H

#include <irrlicht.h>

#if IRRLICHT_VERSION_MAJOR > 1 || (IRRLICHT_VERSION_MAJOR == 1 && IRRLICHT_VERSION_MINOR >= 9)
#define ORBELIX_IRRLICHT_1_9 1
#else
#define ORBELIX_IRRLICHT_1_9 0
#endif

namespace orbelix
{
namespace engine
{

#if ORBELIX_IRRLICHT_1_9
using irr::video::E_CLEAR_BUFFER_FLAG;
using irr::video::ECBF_NONE;
using irr::video::ECBF_COLOR;
using irr::video::ECBF_DEPTH;
using irr::video::ECBF_STENCIL;
using irr::video::ECBF_ALL;
#else
//! Buffers to clear, as 1.9 names them.
enum E_CLEAR_BUFFER_FLAG
{
	ECBF_NONE = 0,
	ECBF_COLOR = 1,
	ECBF_DEPTH = 2,
	ECBF_STENCIL = 4,
	ECBF_ALL = ECBF_COLOR | ECBF_DEPTH | ECBF_STENCIL
};
#endif

//! Engine version as "major.minor.revision", for logs and the benchmark.
const char* getEngineVersion();

//! Starts a frame, clearing the buffers named in clearFlag.
//! On 1.8 the depth buffer is always cleared to 1.0 and the stencil buffer
//! whenever the device has one; the bench asks for neither anything else nor
//! a stencil buffer.
bool beginScene(irr::video::IVideoDriver* driver, irr::u16 clearFlag,
		irr::video::SColor clearColor, irr::f32 clearDepth, irr::u8 clearStencil,
		const irr::video::SExposedVideoData& videoData, irr::core::rect<irr::s32>* sourceRect);

//! Binds a render-target texture (null: the frame buffer) and clears the
//! buffers named in clearFlag.
bool setRenderTarget(irr::video::IVideoDriver* driver, irr::video::ITexture* texture,
		irr::u16 clearFlag, irr::video::SColor clearColor, irr::f32 clearDepth, irr::u8 clearStencil);

//! Clears the buffers named in clearFlag inside rect of the bound render
//! target, in its pixels as OpenGL counts them (rows from the bottom), and
//! leaves every other state as it was. An empty rect clears nothing.
void clearRegion(irr::video::IVideoDriver* driver, const irr::core::recti& rect, irr::u16 clearFlag,
		irr::video::SColor clearColor, irr::f32 clearDepth);

//! Id of a uniform of the shader program being bound, -1 if the program does
//! not declare it. Only valid inside OnSetConstants.
irr::s32 getVertexShaderConstantID(irr::video::IMaterialRendererServices* services, const irr::c8* name);
irr::s32 getPixelShaderConstantID(irr::video::IMaterialRendererServices* services, const irr::c8* name);

//! Sets a uniform by the id from the functions above; an id of -1 does nothing.
bool setVertexShaderConstant(irr::video::IMaterialRendererServices* services, irr::s32 index, const irr::f32* floats, int count);
bool setVertexShaderConstant(irr::video::IMaterialRendererServices* services, irr::s32 index, const irr::s32* ints, int count);
bool setPixelShaderConstant(irr::video::IMaterialRendererServices* services, irr::s32 index, const irr::f32* floats, int count);
bool setPixelShaderConstant(irr::video::IMaterialRendererServices* services, irr::s32 index, const irr::s32* ints, int count);

//! Recomputes the camera's view matrix and frustum from its pose now,
//! leaving the driver's transforms as they were.
void updateMatrices(irr::scene::ICameraSceneNode* camera);

//! The cursor position; with updateCursor the device is asked afresh.
irr::core::position2di getCursorPosition(irr::gui::ICursorControl* cursor, bool updateCursor);

//! Makes the material neither test nor write depth, for drawing over a
//! finished frame as the GUI does.
void disableDepth(irr::video::SMaterial& material);

//! Lets the material type added last take the place of an earlier added
//! type: the old type's renderer (and its GLSL program) goes, materials of
//! oldType draw with the new one, and the driver's count of types stays as
//! it was. False where the engine cannot replace a renderer (an unpatched
//! 1.8): then nothing changed, newType stays a type of its own and oldType
//! keeps its renderer.
bool replaceMaterialType(irr::video::IVideoDriver* driver, irr::s32 oldType, irr::s32 newType);

//! Whether OpenGL compiles the text as a vertex shader, asked of the
//! current context directly; the engine compiles only whole programs and
//! tells no stage in its messages.
bool compilesAsVertexShader(const irr::c8* source);

//! After removing textures: the context lets go of them now. Draws with no
//! texture bound bring its bindings in step with the engine, and flushing
//! them lets the rasteriser drop what its last batches used; otherwise
//! removed render targets keep their memory until the next frame has drawn,
//! beside the new ones.
void releaseRemovedTextures(irr::video::IVideoDriver* driver);

//! Adds an archive that the caller made with new; the file system then holds
//! the only reference and drops it when it goes.
bool addFileArchive(irr::io::IFileSystem* fileSystem, irr::io::IFileArchive* archive);

} // end namespace engine
} // end namespace orbelix

#endif
