// The shader checker (orbelix_shader_check) as a child process: the checks
// of a changed file's builds run there, so however long the driver takes
// over one, the bench's frames go on, and the checker is ended at once
// when the bench closes or the files change again. Where it cannot run
// (Windows, no display, no checker beside the program), send says so and
// the caller checks in its own context.
#ifndef ORBELIX_C_SHADER_CHECK_PROCESS_H
#define ORBELIX_C_SHADER_CHECK_PROCESS_H

#include <irrlicht.h>
#include <string>
#include <vector>

#include "GlslProgramCheck.h"

namespace orbelix
{
namespace shaders
{

class CShaderCheckProcess
{
public:
	CShaderCheckProcess();
	//! Ends the checker, whatever it is doing.
	~CShaderCheckProcess();

	//! Starts the checker if it does not run, and sends it a check. False
	//! if there is no checker.
	bool send(const std::string& vertex, const std::string& pixel);
	//! Waits at most seconds for the answer to the check sent. True with
	//! it; true and lost where the checker ended without one (it is not
	//! started again); false while it is still at work.
	bool receive(irr::f64 seconds, orbelix::engine::EGlslCheck& result, std::vector<std::string>& log, bool& lost);
	//! Ends the checker and forgets the check sent; the next send starts it anew.
	void stop();
	//! A check was sent and not answered yet.
	bool isBusy() const { return m_bBusy; }

private:
	CShaderCheckProcess(const CShaderCheckProcess&);
	CShaderCheckProcess& operator=(const CShaderCheckProcess&);

	bool start();
	//! The answer, if the buffer holds all of it.
	bool takeAnswer(orbelix::engine::EGlslCheck& result, std::vector<std::string>& log);

	int m_iSocket;
	int m_iProcess;
	//! It could not be started or ended without answering: not tried again.
	bool m_bUnavailable;
	bool m_bBusy;
	std::string m_sReceived;
};

} // end namespace shaders
} // end namespace orbelix

#endif
