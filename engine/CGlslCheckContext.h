// An OpenGL context of its own, on a connection of its own to the display,
// for a process that only checks GLSL programs (see checkGlslProgram).
// X11 only: elsewhere it never opens.
#ifndef ORBELIX_C_GLSL_CHECK_CONTEXT_H
#define ORBELIX_C_GLSL_CHECK_CONTEXT_H

namespace orbelix
{
namespace engine
{

class CGlslCheckContext
{
public:
	CGlslCheckContext();
	~CGlslCheckContext();

	//! Opens the display named by DISPLAY and makes a context current on a
	//! window of one pixel, never shown. False if any step fails.
	bool open();

private:
	CGlslCheckContext(const CGlslCheckContext&);
	CGlslCheckContext& operator=(const CGlslCheckContext&);

	// The X11 objects, as opaque pointers and ids: callers need no X headers.
	void* m_pDisplay;
	void* m_pContext;
	unsigned long m_iWindow;
};

} // end namespace engine
} // end namespace orbelix

#endif
