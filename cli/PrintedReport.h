#pragma once

#include <ctime>
#include <string>

#include "pages/PageLayout.h"
#include "sheet/MemoryWorkbook.h"

// What the command line prints around the report's sheet: the company and the report's title above, the
// month, the date printed and the page number below, and the employee blocks kept on one page each.
namespace velmoric::cli {

// "mars 2024"; "" for a month outside 1..12.
std::string NorwegianPeriod(int year, int month);

// The employee blocks of the report's sheet: each runs from its heading row ("Ansatt: …" in column A) down
// to the last row that holds something before the next block's heading; its day numbers and column titles
// (the two rows below the heading) are what a page that continues it repeats. Sealed rows are read back.
std::vector<workbook::RowBlock> EmployeeBlocks(workbook::Worksheet& sheet);

// The print setup of the report's sheet: the title is what its first cell holds; the date printed is today's.
workbook::PrintSetup ReportPrintSetup(workbook::Worksheet& sheet, const std::string& company, int year,
                                      int month, std::time_t today);

}  // namespace velmoric::cli
