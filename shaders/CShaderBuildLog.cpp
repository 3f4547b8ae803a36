/*
 * Splits engine log text into trimmed, non-empty lines while standing in as the device's receiver;
 * nested instances must be destroyed in reverse order, since each restores the receiver it found.
 */
#include "CShaderBuildLog.h"

using namespace irr;

namespace orbelix
{
namespace shaders
{

CShaderBuildLog::CShaderBuildLog(IrrlichtDevice* device) :
	m_pDevice(device),
	m_pPrevious(device ? device->getEventReceiver() : 0)
{
	if (m_pDevice)
		m_pDevice->setEventReceiver(this);
}

CShaderBuildLog::~CShaderBuildLog()
{
	if (m_pDevice)
		m_pDevice->setEventReceiver(m_pPrevious);
}

bool CShaderBuildLog::OnEvent(const SEvent& event)
{
	if (event.EventType != EET_LOG_TEXT_EVENT)
		return m_pPrevious && m_pPrevious->OnEvent(event);

	const std::string text = event.LogEvent.Text ? event.LogEvent.Text : "";
	size_t start = 0;
	while (start < text.size())
	{
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		std::string line = text.substr(start, end - start);
		while (!line.empty() && (line[line.size() - 1] == '\r' || line[line.size() - 1] == ' '))
			line.erase(line.size() - 1);
		if (!line.empty())
			m_aLines.push_back(line);
		// An unterminated last piece gives size + 1, ending the loop: "a\n\nb" moves start through
		// 0, 2, 3, 5.
		start = end + 1;
	}
	// True marks the event handled, which stops the logger printing it.
	return true;
}

} // end namespace shaders
} // end namespace orbelix
