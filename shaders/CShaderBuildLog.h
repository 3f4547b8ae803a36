// Collects what the engine logs while it builds a shader program: its
// compiler's and linker's messages arrive only through the device's logger.
#ifndef ORBELIX_C_SHADER_BUILD_LOG_H
#define ORBELIX_C_SHADER_BUILD_LOG_H

#include <irrlicht.h>
#include <string>
#include <vector>

namespace orbelix
{
namespace shaders
{

//! While it lives, it is the device's event receiver and keeps every log
//! line (one per line of a multi-line message) instead of letting it be
//! printed; other events go on to the receiver it stands in for, which is
//! put back when it goes.
class CShaderBuildLog : public irr::IEventReceiver
{
public:
	explicit CShaderBuildLog(irr::IrrlichtDevice* device);
	virtual ~CShaderBuildLog();

	virtual bool OnEvent(const irr::SEvent& event);

	const std::vector<std::string>& getLines() const { return m_aLines; }

private:
	CShaderBuildLog(const CShaderBuildLog&);
	CShaderBuildLog& operator=(const CShaderBuildLog&);

	irr::IrrlichtDevice* m_pDevice;       // not grabbed
	irr::IEventReceiver* m_pPrevious;     // the device's receiver before, not ours
	std::vector<std::string> m_aLines;
};

} // end namespace shaders
} // end namespace orbelix

#endif
