#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "resultset/RowSink.h"

// The rows of `velmoric hours` as other programs read them: CSV, CSV for a spreadsheet with decimal commas,
// a JSON array or JSON lines. Each row is written as it comes; nothing is kept.
namespace velmoric::cli {

// csv: RFC 4180, "," between fields, "." as decimal mark, lines ending in CR LF, a header row; texts as they
// are, for programs. csv-excel: the same with ";" between fields, "," as decimal mark and a UTF-8 byte-order
// mark first, as a spreadsheet with Norwegian settings reads it, and texts kept from being run as formulas
// (SpreadsheetText). json: one array of objects; jsonl: one object per line.
enum class DataFormat { Csv, CsvExcel, Json, JsonLines };

// A value as the CSV forms write it: a whole number as it is, any other number with at most 10 decimals and
// no trailing zeros or exponent, after decimalMark, whatever the process's locale; a text as UTF-8 (bad bytes
// U+FFFD), ending at a NUL; NULL as "". The `sql` command's CSV writes its cells so too.
std::string DataCellText(const resultset::SqlValue& value, char decimalMark);

// The names --format takes, and the format of a name (nothing for an unknown one).
std::optional<DataFormat> DataFormatByName(const std::string& name);

// The field names of the header row and the JSON keys. The customer or order fields are named after the
// grouping (2 per order, customer otherwise).
std::vector<std::string> HourRowsFieldNames(int16_t grouping);

// Takes the rows of the hours export statement (see HoursQueries::HourRowsStatement) and writes one line or
// object per row to out. Texts that are no UTF-8 have their bad bytes replaced by U+FFFD, and end at a NUL
// as the workbook's cells do. The hours are the figures the report holds: four decimals rounded as the
// currency conversion rounds, in plain decimal without trailing zeros; a row whose hours the report cannot
// hold (not a number: "Type mismatch"; beyond the currency's range: "Overflow") stops the rows there, written
// no further, with the reason in Refusal. Other numbers are written as DataCellText writes them. Every
// number is written whatever the process's locale.
class HourRowsWriter : public resultset::RowSink {
 public:
  HourRowsWriter(std::ostream& out, DataFormat format, int16_t grouping, int16_t year, int16_t month);

  void Columns(std::vector<std::string> names, std::vector<std::string> declaredTypes) override;
  bool Row(std::vector<resultset::SqlValue> row) override;
  // Writes what the format needs after the last row (the JSON array's end); the header alone when no row
  // came.
  void Finish();

  uint64_t Rows() const { return rows_; }
  // Why a row was refused and the rows stopped; "" when none was.
  const std::string& Refusal() const { return refusal_; }

 private:
  void Begin();

  std::ostream& out_;
  DataFormat format_;
  int16_t grouping_;
  int16_t year_;
  int16_t month_;
  bool begun_ = false;
  uint64_t rows_ = 0;
  std::string refusal_;
};

}  // namespace velmoric::cli
