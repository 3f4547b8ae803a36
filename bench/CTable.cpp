/*
 * Gathers headers, rows and notes as text and lays them out only in print(), which measures the
 * cells before writing. Columns come before rows, since addRow() fits each row to the columns
 * known at that moment.
 */
#include "CTable.h"

#include <algorithm>

namespace orbelix
{
namespace bench
{

namespace
{
const char* const ColumnGap = "  ";
}

CTable::CTable(const std::string& title) :
	m_sTitle(title)
{
}

void CTable::addColumn(const std::string& header, bool alignRight)
{
	SColumn column = { header, alignRight };
	m_aColumns.push_back(column);
}

void CTable::addRow(const std::vector<std::string>& cells)
{
	m_aRows.push_back(cells);
	// Cuts surplus cells as well as filling missing ones, so print() can index widths and columns
	// by cell.
	m_aRows.back().resize(m_aColumns.size());
}

void CTable::addNote(const std::string& note)
{
	m_aNotes.push_back(note);
}

void CTable::print(std::FILE* out) const
{
	std::vector<std::size_t> widths;
	for (const SColumn& column : m_aColumns)
		widths.push_back(column.header.size());
	for (const std::vector<std::string>& row : m_aRows)
	{
		for (std::size_t c = 0; c < row.size(); ++c)
			widths[c] = std::max(widths[c], row[c].size());
	}

	auto printLine = [&](const std::vector<std::string>& cells) {
		std::string line;
		for (std::size_t c = 0; c < cells.size(); ++c)
		{
			// Never negative, because widths[c] is the longest text in the column, header
			// included.
			const std::string padding(widths[c] - cells[c].size(), ' ');
			line += ColumnGap;
			line += m_aColumns[c].alignRight ? padding + cells[c] : cells[c] + padding;
		}
		// Drops the padding after the last text. On a blank line the search gives npos, and npos +
		// 1 wraps to 0, which empties the line.
		line.erase(line.find_last_not_of(' ') + 1);
		std::fprintf(out, "%s\n", line.c_str());
	};

	std::fprintf(out, "\n%s\n", m_sTitle.c_str());
	std::vector<std::string> headers;
	std::size_t totalWidth = 0;
	for (std::size_t c = 0; c < m_aColumns.size(); ++c)
	{
		headers.push_back(m_aColumns[c].header);
		totalWidth += widths[c] + 2;
	}
	printLine(headers);
	// The gap before the first column is printed apart, so it comes off: widths 5 and 3 total 10
	// and give 8 dashes.
	std::fprintf(out, "  %s\n", std::string(totalWidth > 2 ? totalWidth - 2 : 0, '-').c_str());
	for (const std::vector<std::string>& row : m_aRows)
		printLine(row);
	for (const std::string& note : m_aNotes)
		std::fprintf(out, "  %s\n", note.c_str());
	std::fflush(out);
}

std::string CTable::number(double value, int decimals)
{
	if (value < 0.0)
		return "-";
	char text[64];
	std::snprintf(text, sizeof(text), "%.*f", decimals, value);
	return text;
}

} // end namespace bench
} // end namespace orbelix
