// The README's key table is the list that F1 shows over the view, row for
// row: a key added to one and not the other fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "KeyHelp.h"
#include "TestDevices.h"

namespace
{
const char* const TableHeader = "| input | effect |";

struct SRow
{
	std::string input;
	std::string effect;
};

std::string trim(const std::string& text)
{
	const std::size_t first = text.find_first_not_of(' ');
	const std::size_t last = text.find_last_not_of(' ');
	return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

//! The rows of every table under TableHeader, in order; tables counts them.
std::vector<SRow> readKeyTables(const std::string& path, int& tables)
{
	std::vector<SRow> rows;
	tables = 0;
	std::ifstream readme(path);
	std::string line;
	bool inTable = false;
	while (std::getline(readme, line))
	{
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		if (line == TableHeader)
		{
			++tables;
			inTable = true;
			std::getline(readme, line); // the |---|---| line
			continue;
		}
		if (!inTable)
			continue;
		if (line.size() < 2 || line.front() != '|' || line.back() != '|')
		{
			inTable = false;
			continue;
		}
		const std::size_t bar = line.find('|', 1);
		rows.push_back(SRow{ trim(line.substr(1, bar - 1)), trim(line.substr(bar + 1, line.size() - bar - 2)) });
	}
	return rows;
}
}

TEST(KeyHelp, TheReadmeKeyTableHoldsTheKeysF1ShowsInTheSameOrderAndWords)
{
	int tables = 0;
	const std::vector<SRow> rows = readKeyTables(buildTimePath(ORBELIX_SOURCE_DIR) + "/README.md", tables);
	ASSERT_EQ(tables, 1) << "README.md holds one table headed " << TableHeader;
	ASSERT_EQ(rows.size(), KeyHelpCount);
	for (irr::u32 i = 0; i < KeyHelpCount; ++i)
	{
		EXPECT_EQ(rows[i].input, KeyHelp[i].input) << "row " << i + 1;
		EXPECT_EQ(rows[i].effect, KeyHelp[i].effect) << "row " << i + 1;
	}
}

TEST(KeyHelp, EveryInputIsListedOnce)
{
	for (irr::u32 i = 0; i < KeyHelpCount; ++i)
		for (irr::u32 j = i + 1; j < KeyHelpCount; ++j)
			EXPECT_STRNE(KeyHelp[i].input, KeyHelp[j].input);
}
