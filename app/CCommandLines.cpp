/*
 * Gathers bytes into a partial line that lasts across calls of add, and queues it at each line
 * feed for next to hand out in order.
 */
#include "CCommandLines.h"

void CCommandLines::add(const char* bytes, std::size_t count)
{
	for (std::size_t i = 0; i < count; ++i)
	{
		const char c = bytes[i];
		if (c == '\n')
		{
			// In a line cut short the last byte kept is not the line's end, so a carriage return
			// there stays.
			if (!m_sPartial.empty() && m_sPartial.back() == '\r' && !m_bSkipping)
				m_sPartial.pop_back();
			m_aLines.push_back(m_sPartial);
			m_sPartial.clear();
			m_bSkipping = false;
		}
		else if (!m_bSkipping)
		{
			m_sPartial += c;
			// One byte past the limit tells the line is too long; the rest goes.
			m_bSkipping = m_sPartial.size() > MaxCommandLineLength + 1;
			if (m_bSkipping)
				m_sPartial.pop_back();
		}
	}
}

void CCommandLines::finish()
{
	if (!m_sPartial.empty())
		m_aLines.push_back(m_sPartial);
	m_sPartial.clear();
	m_bSkipping = false;
}

bool CCommandLines::next(std::string& line)
{
	if (m_aLines.empty())
		return false;
	line = m_aLines.front();
	m_aLines.pop_front();
	return true;
}
