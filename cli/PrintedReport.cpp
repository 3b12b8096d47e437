/*
 * Builds the printed page of the report sheet. The header holds the company and the text of cell
 * (1, 1). The footer holds the month in Norwegian and today's local date, and the employee blocks
 * come from scanning every value for headings in column 1. ReportPrintSetup is the entry point;
 * the other functions only feed it.
 */
#include "cli/PrintedReport.h"

#include <array>
#include <cstdio>

namespace velmoric::cli {

namespace {

constexpr const char* kBlockHeading = "Ansatt: ";
constexpr int32_t kHeadingColumn = 1;

bool IsBlockHeading(const runtime::Variant& value) {
  return value.type() == runtime::Variant::Type::String && value.AsString().rfind(kBlockHeading, 0) == 0;
}

std::string NorwegianDate(std::time_t when) {
  std::tm local{};
  // localtime_r converts by the process's time zone; 5 March 2024 prints as 05.03.2024.
  localtime_r(&when, &local);
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "%02d.%02d.%04d", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900);
  return text.data();
}

}  // namespace

std::string NorwegianPeriod(int year, int month) {
  static constexpr std::array<const char*, 12> kMonths = {"januar",    "februar", "mars",     "april",
                                                          "mai",       "juni",    "juli",     "august",
                                                          "september", "oktober", "november", "desember"};
  // A month of 0 or 13 gives an empty footer rather than reading past kMonths; month 3 of 2024
  // reads kMonths[2] and gives "mars 2024".
  if (month < 1 || month > 12) return "";
  return std::string(kMonths[static_cast<std::size_t>(month - 1)]) + " " + std::to_string(year);
}

std::vector<workbook::RowBlock> EmployeeBlocks(workbook::Worksheet& sheet) {
  std::vector<workbook::RowBlock> blocks;
  sheet.ForEachValue([&blocks](const workbook::CellKey& cell, const runtime::Variant& value) {
    if (cell.second == kHeadingColumn && IsBlockHeading(value)) {
      // A heading at row 7 starts a block built from 7, 7, 8 and 9. Each later value cell, in any
      // column, sets the newest block's lastRow to its row, and cells seen before the first
      // heading belong to no block.
      blocks.push_back({cell.first, cell.first, cell.first + 1, cell.first + 2});
    } else if (!blocks.empty()) {
      blocks.back().lastRow = cell.first;
    }
  });
  return blocks;
}

workbook::PrintSetup ReportPrintSetup(workbook::Worksheet& sheet, const std::string& company, int year,
                                      int month, std::time_t today) {
  workbook::PrintSetup setup;
  setup.headerLeft = company;
  const runtime::Variant title = sheet.Value(1, 1);
  if (title.type() == runtime::Variant::Type::String) setup.headerRight = title.AsString();
  setup.footerLeft = NorwegianPeriod(year, month);
  setup.printedLabel = "Utskrevet ";
  setup.printedDate = NorwegianDate(today);
  setup.blocks = EmployeeBlocks(sheet);
  return setup;
}

}  // namespace velmoric::cli
