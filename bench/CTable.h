// A plain text table: a title, aligned columns and notes below.
#ifndef ORBELIX_BENCH_C_TABLE_H
#define ORBELIX_BENCH_C_TABLE_H

#include <cstdio>
#include <string>
#include <vector>

namespace orbelix
{
namespace bench
{

class CTable
{
public:
	explicit CTable(const std::string& title);

	//! Numbers align right, texts left.
	void addColumn(const std::string& header, bool alignRight);
	//! Missing cells stay empty.
	void addRow(const std::vector<std::string>& cells);
	//! A line printed under the table.
	void addNote(const std::string& note);

	void print(std::FILE* out) const;

	//! value with the given number of decimals; "-" for a negative value,
	//! which marks a figure that could not be measured.
	static std::string number(double value, int decimals);

private:
	struct SColumn
	{
		std::string header;
		bool alignRight;
	};

	std::string m_sTitle;
	std::vector<SColumn> m_aColumns;
	std::vector<std::vector<std::string> > m_aRows;
	std::vector<std::string> m_aNotes;
};

} // end namespace bench
} // end namespace orbelix

#endif
