// Asks OpenGL itself whether a pair of GLSL texts builds, without making a
// material of them: the engine keeps every program it builds until another
// takes its place, while a program variant only checked is thrown away.
#ifndef ORBELIX_GLSL_PROGRAM_CHECK_H
#define ORBELIX_GLSL_PROGRAM_CHECK_H

#include <irrlicht.h>
#include <string>
#include <vector>

namespace orbelix
{
namespace engine
{

//! What checkGlslProgram found.
enum EGlslCheck
{
	EGC_BUILT,
	EGC_VERTEX_FAILED,
	EGC_PIXEL_FAILED,
	EGC_LINK_FAILED,
	//! The context has no GLSL: nothing was tried.
	EGC_NO_GLSL
};

//! Compiles both stages and links them in the current context, then
//! deletes them again. The compiler's and linker's logs are appended to
//! log, a line each, as the engine would log them.
EGlslCheck checkGlslProgram(const irr::c8* vertex, const irr::c8* pixel, std::vector<std::string>& log);

//! Returns when OpenGL has carried out every command given so far.
void finishDrawing();

} // end namespace engine
} // end namespace orbelix

#endif
