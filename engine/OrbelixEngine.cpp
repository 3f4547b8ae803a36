#include "OrbelixEngine.h"

#ifdef _WIN32
#include <windows.h>
#include <GL/gl.h>
#else
// Must stand before the includes: glext.h declares the functions beyond the oldest OpenGL versions
// only when this is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif
#if !ORBELIX_IRRLICHT_1_9
#include <string>
#include <vector>
#endif

namespace orbelix
{
namespace engine
{

namespace
{
//! Mesa's llvmpipe keeps the textures its recent batches drew with until it
//! reuses their places: after 16 flushed empty draws a removed side's maps
//! are all freed (measured with 8192 maps: after 8 a third of them is held,
//! 32 free no more than 16).
const int FlushesToReleaseTextures = 16;
}

const char* getEngineVersion()
{
	// A string fixed when this is compiled, taken from the engine's headers and not asked of the
	// running library.
	return IRRLICHT_SDK_VERSION;
}

void releaseRemovedTextures(irr::video::IVideoDriver* driver)
{
	irr::video::SMaterial plain;
	plain.Lighting = false;
	driver->setMaterial(plain);
	// Three equal corners: a triangle that covers no pixel.
	const irr::video::S3DVertex corners[3];
	const irr::u16 indices[3] = { 0, 1, 2 };
	for (int i = 0; i < FlushesToReleaseTextures; ++i)
	{
		driver->drawVertexPrimitiveList(corners, 3, indices, 1, irr::video::EVT_STANDARD, irr::scene::EPT_TRIANGLES,
				irr::video::EIT_16BIT);
		glFlush();
	}
	glFinish();
}

// Neither version clears part of a target: this is OpenGL's own scissored
// clear, with the state the engine keeps put back.
void clearRegion(irr::video::IVideoDriver* /*driver*/, const irr::core::recti& rect, irr::u16 clearFlag,
		irr::video::SColor clearColor, irr::f32 clearDepth)
{
	// Stencil is not handled here, so a flag of ECBF_STENCIL alone returns just as an empty or
	// inverted rect does. Returning early also keeps a negative size from glScissor, which would
	// reject it and leave the old box in force.
	if (rect.getWidth() <= 0 || rect.getHeight() <= 0 || (clearFlag & (ECBF_COLOR | ECBF_DEPTH)) == 0)
		return;

	// Read before anything is changed, as these values are what the end of the function puts back.
	const GLboolean scissorWasOn = glIsEnabled(GL_SCISSOR_TEST);
	GLint scissorBox[4];
	glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
	GLboolean colorMask[4];
	glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
	GLboolean depthMask = GL_TRUE;
	glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);

	glEnable(GL_SCISSOR_TEST);
	// glClear ignores the viewport but respects the scissor box, which is what limits it to rect.
	// UpperLeftCorner is used as the box's lower left corner: a rect from (0, 512) to (512, 1024)
	// gives the box 0, 512, 512, 512, the rows 512 to 1023 counted from the bottom.
	glScissor(rect.UpperLeftCorner.X, rect.UpperLeftCorner.Y, rect.getWidth(), rect.getHeight());
	GLbitfield mask = 0;
	if (clearFlag & ECBF_COLOR)
	{
		const GLfloat inv = 1.0f / 255.0f;
		// glClear obeys the write masks, so a channel masked off by an earlier draw would keep its
		// old contents.
		glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
		glClearColor(clearColor.getRed() * inv, clearColor.getGreen() * inv, clearColor.getBlue() * inv,
				clearColor.getAlpha() * inv);
		mask |= GL_COLOR_BUFFER_BIT;
	}
	if (clearFlag & ECBF_DEPTH)
	{
		// With depth writes off, as a transparent material may leave them, the depth clear would
		// do nothing.
		glDepthMask(GL_TRUE);
		glClearDepth(clearDepth);
		mask |= GL_DEPTH_BUFFER_BIT;
	}
	glClear(mask);

	glDepthMask(depthMask);
	glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
	// The box goes back even when the test was off, so that whoever enables the test next finds
	// the box they had set. GL_SCISSOR_BOX is read as x, y, width, height, the order glScissor
	// takes.
	glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
	if (!scissorWasOn)
		glDisable(GL_SCISSOR_TEST);
}

// Our engine patch adds the replacement to 1.8; neither 1.8 nor 1.9 has it
// otherwise.
bool replaceMaterialType(irr::video::IVideoDriver* driver, irr::s32 oldType, irr::s32 newType)
{
#ifdef _IRR_HAS_REPLACE_MATERIAL_RENDERER_
	// The macro comes from the engine's headers, so whether types can be replaced is settled at
	// compile time.
	return driver->replaceMaterialRenderer(oldType, newType);
#else
	(void)driver;
	(void)oldType;
	(void)newType;
	return false;
#endif
}

namespace
{
#ifdef _WIN32
#ifndef GL_VERTEX_SHADER
// The gl.h of Windows stops at OpenGL 1.1, so the shader constants, types and entry points are
// supplied here.
#define GL_VERTEX_SHADER 0x8B31
#define GL_COMPILE_STATUS 0x8B81
typedef char GLchar;
#endif
// APIENTRY has to match the driver's calling convention; on 32-bit Windows a mismatch would upset
// the stack.
typedef GLuint (APIENTRY *PFNCREATESHADER)(GLenum);
typedef void (APIENTRY *PFNSHADERSOURCE)(GLuint, GLsizei, const GLchar* const*, const GLint*);
typedef void (APIENTRY *PFNCOMPILESHADER)(GLuint);
typedef void (APIENTRY *PFNGETSHADERIV)(GLuint, GLenum, GLint*);
typedef void (APIENTRY *PFNDELETESHADER)(GLuint);

template <class F>
F glProc(const char* name)
{
	// wglGetProcAddress finds extension functions only while a context is current and gives null
	// for a name it does not know.
	return reinterpret_cast<F>(reinterpret_cast<void*>(wglGetProcAddress(name)));
}
#endif
} // end anonymous namespace

bool compilesAsVertexShader(const irr::c8* source)
{
#ifdef _WIN32
	// Looked up once, at the first call, and kept for later ones, so a context must already be
	// current then.
	static const PFNCREATESHADER glCreateShader = glProc<PFNCREATESHADER>("glCreateShader");
	static const PFNSHADERSOURCE glShaderSource = glProc<PFNSHADERSOURCE>("glShaderSource");
	static const PFNCOMPILESHADER glCompileShader = glProc<PFNCOMPILESHADER>("glCompileShader");
	static const PFNGETSHADERIV glGetShaderiv = glProc<PFNGETSHADERIV>("glGetShaderiv");
	static const PFNDELETESHADER glDeleteShader = glProc<PFNDELETESHADER>("glDeleteShader");
	if (!glCreateShader || !glShaderSource || !glCompileShader || !glGetShaderiv || !glDeleteShader)
		return false;
#endif
	const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
	if (shader == 0)
		return false;
	const GLchar* text = source;
	// A null length array tells OpenGL that the text ends at its terminating zero.
	glShaderSource(shader, 1, &text, 0);
	glCompileShader(shader);
	GLint compiled = 0;
	glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
	// The shader is attached to no program, so it is freed here, whether it compiled or not; the
	// status has to be read first.
	glDeleteShader(shader);
	return compiled != 0;
}

#if ORBELIX_IRRLICHT_1_9

bool beginScene(irr::video::IVideoDriver* driver, irr::u16 clearFlag,
		irr::video::SColor clearColor, irr::f32 clearDepth, irr::u8 clearStencil,
		const irr::video::SExposedVideoData& videoData, irr::core::rect<irr::s32>* sourceRect)
{
	return driver->beginScene(clearFlag, clearColor, clearDepth, clearStencil, videoData, sourceRect);
}

bool setRenderTarget(irr::video::IVideoDriver* driver, irr::video::ITexture* texture,
		irr::u16 clearFlag, irr::video::SColor clearColor, irr::f32 clearDepth, irr::u8 clearStencil)
{
	return driver->setRenderTarget(texture, clearFlag, clearColor, clearDepth, clearStencil);
}

irr::s32 getVertexShaderConstantID(irr::video::IMaterialRendererServices* services, const irr::c8* name)
{
	return services->getVertexShaderConstantID(name);
}

irr::s32 getPixelShaderConstantID(irr::video::IMaterialRendererServices* services, const irr::c8* name)
{
	return services->getPixelShaderConstantID(name);
}

bool setVertexShaderConstant(irr::video::IMaterialRendererServices* services, irr::s32 index, const irr::f32* floats, int count)
{
	return services->setVertexShaderConstant(index, floats, count);
}

bool setVertexShaderConstant(irr::video::IMaterialRendererServices* services, irr::s32 index, const irr::s32* ints, int count)
{
	return services->setVertexShaderConstant(index, ints, count);
}

bool setPixelShaderConstant(irr::video::IMaterialRendererServices* services, irr::s32 index, const irr::f32* floats, int count)
{
	return services->setPixelShaderConstant(index, floats, count);
}

bool setPixelShaderConstant(irr::video::IMaterialRendererServices* services, irr::s32 index, const irr::s32* ints, int count)
{
	return services->setPixelShaderConstant(index, ints, count);
}

void updateMatrices(irr::scene::ICameraSceneNode* camera)
{
	camera->updateMatrices();
}

irr::core::position2di getCursorPosition(irr::gui::ICursorControl* cursor, bool updateCursor)
{
	return cursor->getPosition(updateCursor);
}

void disableDepth(irr::video::SMaterial& material)
{
	material.ZBuffer = irr::video::ECFN_DISABLED;
	// EZW_OFF holds whatever the material's type, while EZW_AUTO would leave the choice to the
	// engine.
	material.ZWriteEnable = irr::video::EZW_OFF;
}

// 1.9 grabs the archive it is given.
bool addFileArchive(irr::io::IFileSystem* fileSystem, irr::io::IFileArchive* archive)
{
	const bool added = fileSystem->addFileArchive(archive);
	// Gives up the caller's reference from new. Added, the archive lives on by the file system's
	// grab; refused, this deletes it, so the caller must not touch it after false.
	archive->drop();
	return added;
}

#else // 1.8

bool beginScene(irr::video::IVideoDriver* driver, irr::u16 clearFlag,
		irr::video::SColor clearColor, irr::f32 /*clearDepth*/, irr::u8 /*clearStencil*/,
		const irr::video::SExposedVideoData& videoData, irr::core::rect<irr::s32>* sourceRect)
{
	// The flags become two bools: ECBF_COLOR | ECBF_DEPTH is 3 and gives true, true; ECBF_STENCIL
	// is 4 and gives false, false.
	return driver->beginScene((clearFlag & ECBF_COLOR) != 0, (clearFlag & ECBF_DEPTH) != 0,
			clearColor, videoData, sourceRect);
}

bool setRenderTarget(irr::video::IVideoDriver* driver, irr::video::ITexture* texture,
		irr::u16 clearFlag, irr::video::SColor clearColor, irr::f32 /*clearDepth*/, irr::u8 /*clearStencil*/)
{
	return driver->setRenderTarget(texture, (clearFlag & ECBF_COLOR) != 0,
			(clearFlag & ECBF_DEPTH) != 0, clearColor);
}

// 1.8 sets uniforms by name only. An id here is an index into a table of
// the names asked for so far; whether the bound program declares a name is
// asked of OpenGL, as 1.9 does.
namespace
{
// Only ever appended to, so an id keeps its name for the rest of the run, even across different
// shader programs.
std::vector<std::string> g_aConstantNames;

#ifdef _WIN32
typedef GLint (APIENTRY *PFNGETUNIFORMLOCATION)(GLuint, const char*);
PFNGETUNIFORMLOCATION getUniformLocationProc()
{
	static PFNGETUNIFORMLOCATION proc = reinterpret_cast<PFNGETUNIFORMLOCATION>(
			reinterpret_cast<void*>(wglGetProcAddress("glGetUniformLocation")));
	return proc;
}
#ifndef GL_CURRENT_PROGRAM
#define GL_CURRENT_PROGRAM 0x8B8D
#endif
#endif

bool boundProgramLacks(const irr::c8* name)
{
	GLint program = 0;
	// Asks for the program in use now, which is why ids are to be fetched while the material is
	// being set up.
	glGetIntegerv(GL_CURRENT_PROGRAM, &program);
	if (program == 0)
		return false; // no program to ask: let the engine decide by name
#ifdef _WIN32
	PFNGETUNIFORMLOCATION getLocation = getUniformLocationProc();
	if (!getLocation)
		return false;
	return getLocation(static_cast<GLuint>(program), name) < 0;
#else
	return glGetUniformLocation(static_cast<GLuint>(program), name) < 0;
#endif
}

// The program is asked on each call, before the table, so one name can give its index under one
// program and -1 under another. If the first two names asked for are A and B, they get 0 and 1,
// and asking for A again finds 0 instead of adding an entry.
irr::s32 constantID(const irr::c8* name)
{
	if (!name || boundProgramLacks(name))
		return -1;
	for (size_t i = 0; i < g_aConstantNames.size(); ++i)
	{
		if (g_aConstantNames[i] == name)
			return static_cast<irr::s32>(i);
	}
	g_aConstantNames.push_back(name);
	return static_cast<irr::s32>(g_aConstantNames.size() - 1);
}

const irr::c8* constantName(irr::s32 index)
{
	// Turns -1 and other ids outside the table into null, which the setters take as nothing to
	// set. The pointer returned otherwise is good only until the table next grows.
	if (index < 0 || static_cast<size_t>(index) >= g_aConstantNames.size())
		return 0;
	return g_aConstantNames[index].c_str();
}
} // end anonymous namespace

irr::s32 getVertexShaderConstantID(irr::video::IMaterialRendererServices*, const irr::c8* name)
{
	return constantID(name);
}

irr::s32 getPixelShaderConstantID(irr::video::IMaterialRendererServices*, const irr::c8* name)
{
	return constantID(name);
}

bool setVertexShaderConstant(irr::video::IMaterialRendererServices* services, irr::s32 index, const irr::f32* floats, int count)
{
	const irr::c8* name = constantName(index);
	// With a null name the && stops before the engine is called, and the result is false.
	return name && services->setVertexShaderConstant(name, floats, count);
}

bool setVertexShaderConstant(irr::video::IMaterialRendererServices* services, irr::s32 index, const irr::s32* ints, int count)
{
	const irr::c8* name = constantName(index);
	return name && services->setVertexShaderConstant(name, ints, count);
}

bool setPixelShaderConstant(irr::video::IMaterialRendererServices* services, irr::s32 index, const irr::f32* floats, int count)
{
	const irr::c8* name = constantName(index);
	return name && services->setPixelShaderConstant(name, floats, count);
}

bool setPixelShaderConstant(irr::video::IMaterialRendererServices* services, irr::s32 index, const irr::s32* ints, int count)
{
	const irr::c8* name = constantName(index);
	return name && services->setPixelShaderConstant(name, ints, count);
}

// 1.8 rebuilds a camera's view matrix and frustum only in render(), which
// also loads them into the driver: keep the driver's transforms as they were.
void updateMatrices(irr::scene::ICameraSceneNode* camera)
{
	irr::video::IVideoDriver* driver = camera->getSceneManager() ? camera->getSceneManager()->getVideoDriver() : 0;
	// Without a driver there are no transforms to keep, so the camera is just rendered.
	if (!driver)
	{
		camera->render();
		return;
	}
	// Held as copies, not references, because render() overwrites the driver's own matrices.
	const irr::core::matrix4 projection = driver->getTransform(irr::video::ETS_PROJECTION);
	const irr::core::matrix4 view = driver->getTransform(irr::video::ETS_VIEW);
	camera->render();
	driver->setTransform(irr::video::ETS_PROJECTION, projection);
	driver->setTransform(irr::video::ETS_VIEW, view);
}

// 1.8 always asks the device for the cursor.
irr::core::position2di getCursorPosition(irr::gui::ICursorControl* cursor, bool /*updateCursor*/)
{
	return cursor->getPosition();
}

// 1.8 calls "never" what 1.9 calls "disabled", and depth writes are a flag.
void disableDepth(irr::video::SMaterial& material)
{
	material.ZBuffer = irr::video::ECFN_NEVER;
	material.ZWriteEnable = false;
}

// 1.8 keeps the archive it is given without grabbing it, and drops it when
// it removes it or goes; refused, it is not kept.
bool addFileArchive(irr::io::IFileSystem* fileSystem, irr::io::IFileArchive* archive)
{
	const bool added = fileSystem->addFileArchive(archive);
	// Only a refused archive is dropped, which deletes it. Dropping an added one as well would
	// take away the reference the file system now relies on.
	if (!added)
		archive->drop();
	return added;
}

#endif

} // end namespace engine
} // end namespace orbelix
