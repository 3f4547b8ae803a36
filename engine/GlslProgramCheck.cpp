/*
 * Builds a vertex and a fragment shader in the current OpenGL context, links them, and reports the
 * first step that failed, with its log split into lines. The shader and program objects of a check
 * are deleted before checkGlslProgram returns. On Windows the entry points are looked up at run
 * time into one table; elsewhere they are called directly, and ORBELIX_GL hides the difference. A
 * context must be current on the calling thread.
 */
#include "GlslProgramCheck.h"

#ifdef _WIN32
#include <windows.h>
#include <GL/gl.h>
#else
// Must precede the GL headers: glext.h declares the shader functions as prototypes only when this
// is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace orbelix
{
namespace engine
{

namespace
{
#ifdef _WIN32
#ifndef GL_VERTEX_SHADER
#define GL_FRAGMENT_SHADER 0x8B30
#define GL_VERTEX_SHADER 0x8B31
#define GL_COMPILE_STATUS 0x8B81
#define GL_LINK_STATUS 0x8B82
#define GL_INFO_LOG_LENGTH 0x8B84
typedef char GLchar;
#endif
typedef GLuint (APIENTRY *PFNCREATESHADER)(GLenum);
typedef void (APIENTRY *PFNSHADERSOURCE)(GLuint, GLsizei, const GLchar* const*, const GLint*);
typedef void (APIENTRY *PFNCOMPILESHADER)(GLuint);
typedef void (APIENTRY *PFNGETIV)(GLuint, GLenum, GLint*);
typedef void (APIENTRY *PFNGETINFOLOG)(GLuint, GLsizei, GLsizei*, GLchar*);
typedef void (APIENTRY *PFNDELETE)(GLuint);
typedef GLuint (APIENTRY *PFNCREATEPROGRAM)();
typedef void (APIENTRY *PFNATTACHSHADER)(GLuint, GLuint);
typedef void (APIENTRY *PFNLINKPROGRAM)(GLuint);

template <class F>
F glProc(const char* name)
{
	// Gives null for a name the driver does not know or when no context is current; complete()
	// catches both.
	return reinterpret_cast<F>(reinterpret_cast<void*>(wglGetProcAddress(name)));
}

struct SGlslCalls
{
	PFNCREATESHADER glCreateShader = glProc<PFNCREATESHADER>("glCreateShader");
	PFNSHADERSOURCE glShaderSource = glProc<PFNSHADERSOURCE>("glShaderSource");
	PFNCOMPILESHADER glCompileShader = glProc<PFNCOMPILESHADER>("glCompileShader");
	PFNGETIV glGetShaderiv = glProc<PFNGETIV>("glGetShaderiv");
	PFNGETINFOLOG glGetShaderInfoLog = glProc<PFNGETINFOLOG>("glGetShaderInfoLog");
	PFNDELETE glDeleteShader = glProc<PFNDELETE>("glDeleteShader");
	PFNCREATEPROGRAM glCreateProgram = glProc<PFNCREATEPROGRAM>("glCreateProgram");
	PFNATTACHSHADER glAttachShader = glProc<PFNATTACHSHADER>("glAttachShader");
	PFNLINKPROGRAM glLinkProgram = glProc<PFNLINKPROGRAM>("glLinkProgram");
	PFNGETIV glGetProgramiv = glProc<PFNGETIV>("glGetProgramiv");
	PFNGETINFOLOG glGetProgramInfoLog = glProc<PFNGETINFOLOG>("glGetProgramInfoLog");
	PFNDELETE glDeleteProgram = glProc<PFNDELETE>("glDeleteProgram");

	bool complete() const
	{
		return glCreateShader && glShaderSource && glCompileShader && glGetShaderiv && glGetShaderInfoLog
				&& glDeleteShader && glCreateProgram && glAttachShader && glLinkProgram && glGetProgramiv
				&& glGetProgramInfoLog && glDeleteProgram;
	}
};
#define ORBELIX_GL(name) calls.name
#else
#define ORBELIX_GL(name) name
#endif

//! The log's lines, without the empty ones.
void appendLines(const std::string& text, std::vector<std::string>& log)
{
	// For example, "a\r\n\nb" with a zero byte after it gives two lines, a and b. A last line
	// without a newline ends at the text's size, which puts start past it and ends the loop.
	size_t start = 0;
	while (start < text.size())
	{
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		std::string line = text.substr(start, end - start);
		while (!line.empty() && (line[line.size() - 1] == '\r' || line[line.size() - 1] == ' ' || line[line.size() - 1] == '\0'))
			line.erase(line.size() - 1);
		if (!line.empty())
			log.push_back(line);
		start = end + 1;
	}
}
} // end anonymous namespace

EGlslCheck checkGlslProgram(const irr::c8* vertex, const irr::c8* pixel, std::vector<std::string>& log)
{
#ifdef _WIN32
	// Filled once, on the first call, and kept for the life of the process, so a context must be
	// current by then.
	static const SGlslCalls calls;
	if (!calls.complete())
		return EGC_NO_GLSL;
#endif
	const GLenum stages[2] = { GL_VERTEX_SHADER, GL_FRAGMENT_SHADER };
	const irr::c8* texts[2] = { vertex, pixel };
	GLuint shaders[2] = { 0, 0 };
	bool compiled = true;
	EGlslCheck result = EGC_BUILT;
	// As the engine does: the fragment stage is not compiled after a vertex stage that failed.
	for (int i = 0; i < 2 && compiled; ++i)
	{
		shaders[i] = ORBELIX_GL(glCreateShader)(stages[i]);
		if (shaders[i] == 0)
		{
			// This return bypasses the cleanup loop at the end, so the vertex shader already made
			// is deleted here.
			if (i == 1)
				ORBELIX_GL(glDeleteShader)(shaders[0]);
			return EGC_NO_GLSL;
		}
		const GLchar* text = texts[i];
		// With a null length array OpenGL reads the text up to its terminating zero.
		ORBELIX_GL(glShaderSource)(shaders[i], 1, &text, 0);
		ORBELIX_GL(glCompileShader)(shaders[i]);
		GLint status = 0;
		ORBELIX_GL(glGetShaderiv)(shaders[i], GL_COMPILE_STATUS, &status);
		if (status == 0)
		{
			GLint length = 0;
			ORBELIX_GL(glGetShaderiv)(shaders[i], GL_INFO_LOG_LENGTH, &length);
			// The reported length counts the terminating zero, which appendLines strips again. It
			// is 0 when there is no log, and then nothing is fetched.
			std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
			if (length > 0)
				ORBELIX_GL(glGetShaderInfoLog)(shaders[i], length, 0, &text[0]);
			appendLines(text, log);
			compiled = false;
			result = i == 0 ? EGC_VERTEX_FAILED : EGC_PIXEL_FAILED;
		}
	}

	if (compiled)
	{
		const GLuint program = ORBELIX_GL(glCreateProgram)();
		// Stands if no program object can be made; otherwise the link status replaces it.
		result = EGC_NO_GLSL;
		if (program != 0)
		{
			ORBELIX_GL(glAttachShader)(program, shaders[0]);
			ORBELIX_GL(glAttachShader)(program, shaders[1]);
			ORBELIX_GL(glLinkProgram)(program);
			GLint status = 0;
			ORBELIX_GL(glGetProgramiv)(program, GL_LINK_STATUS, &status);
			result = status != 0 ? EGC_BUILT : EGC_LINK_FAILED;
			if (status == 0)
			{
				GLint length = 0;
				ORBELIX_GL(glGetProgramiv)(program, GL_INFO_LOG_LENGTH, &length);
				std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
				if (length > 0)
					ORBELIX_GL(glGetProgramInfoLog)(program, length, 0, &text[0]);
				appendLines(text, log);
			}
			ORBELIX_GL(glDeleteProgram)(program);
		}
	}
	// The program is gone by now, so no shader is still attached and deletion takes effect at
	// once. After a failed vertex stage the second entry is still 0.
	for (GLuint shader : shaders)
	{
		if (shader != 0)
			ORBELIX_GL(glDeleteShader)(shader);
	}
	return result;
}

void finishDrawing()
{
	glFinish();
}

} // end namespace engine
} // end namespace orbelix
