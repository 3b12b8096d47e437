#include "cli/HourRowsWriter.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <variant>

#include "cli/TableOutput.h"
#include "resultset/ResultSet.h"
#include "runtime/CNumbers.h"
#include "runtime/Conversions.h"
#include "runtime/Error.h"
#include "runtime/Regional.h"
#include "runtime/Utf16.h"

namespace velmoric::cli {
namespace {

// The statement's columns, in their order.
enum Column : size_t {
  kEmployeeNumber,
  kEmployeeName,
  kDayOfMonth,
  kActivityNumber,
  kActivityName,
  kGroupNumber,
  kGroupName,
  kBillable,
  kHours,
  kColumns
};

// A value of any kind as a number; nothing for NULL or a text that is none.
std::optional<double> NumberOf(const resultset::SqlValue& value) {
  if (const auto* whole = std::get_if<int64_t>(&value)) return static_cast<double>(*whole);
  if (const auto* real = std::get_if<double>(&value)) return *real;
  if (const auto* text = std::get_if<std::string>(&value)) return runtime::ParseCNumber(*text);
  return std::nullopt;
}

// The hours as the report holds them: the value's text in the result (15 significant digits) read by the
// currency conversion, four decimals rounded half to even. A value that is no number raises the report's
// Type mismatch (an infinity is one), a number beyond the currency's range its Overflow. NULL is 0, as
// the report counts an empty sum.
runtime::Currency ReportHours(const resultset::SqlValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return {};
  static const runtime::RegionalSettings kPlain = [] {
    runtime::RegionalSettings settings = runtime::Norwegian();
    settings.decimalSeparator = ".";
    settings.groupSeparator = "";
    return settings;
  }();
  const runtime::RegionalScope plain(kPlain);
  return runtime::CCur(runtime::Variant(resultset::ValueText(value)));
}

// At most 10 decimals, without trailing zeros or an exponent: sums carry the binary fractions of their
// additions (7.499999999999999), which no reader wants to see. Never the process's decimal point.
std::string PlainDecimal(double number, char decimalMark) {
  std::string text = runtime::FormatCFixed(number, 10);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  if (const size_t point = text.find('.'); point != std::string::npos) text[point] = decimalMark;
  return text;
}

bool IsNumber(const resultset::SqlValue& value) {
  if (std::holds_alternative<int64_t>(value)) return true;
  const auto* real = std::get_if<double>(&value);
  return real && std::isfinite(*real);
}

std::string NumberText(const resultset::SqlValue& value, char decimalMark) {
  if (const auto* whole = std::get_if<int64_t>(&value)) return std::to_string(*whole);
  return PlainDecimal(std::get<double>(value), decimalMark);
}

// A text as every output has it: UTF-8 (bad bytes as U+FFFD), ending at a NUL as the workbook's cells do.
std::string Text(const resultset::SqlValue& value) {
  std::string text = resultset::ValueText(value);
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return runtime::ToUtf8(runtime::ToUtf16(text));
}

// A cell's text in CSV: DataCellText with the format's decimal mark, and for a spreadsheet a text kept from
// being run as a formula.
std::string CellText(const resultset::SqlValue& value, DataFormat format) {
  const bool excel = format == DataFormat::CsvExcel;
  const std::string text = DataCellText(value, excel ? ',' : '.');
  return excel && !IsNumber(value) ? SpreadsheetText(text) : text;
}

std::string JsonString(const std::string& text) {
  std::string json = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// A number stays a JSON number; a text stays a string, so that "0101" keeps its zero.
std::string JsonValue(const resultset::SqlValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return "null";
  if (IsNumber(value)) return NumberText(value, '.');
  return JsonString(Text(value));
}

std::string DateText(int16_t year, int16_t month, const resultset::SqlValue& day) {
  const double number = NumberOf(day).value_or(0);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, static_cast<int>(std::lround(number)));
  return buffer;
}

// Who and when a row is, for a message about it.
std::string RowName(const std::vector<resultset::SqlValue>& row, int16_t year, int16_t month) {
  return "employee " + Text(row[kEmployeeNumber]) + ", " + DateText(year, month, row[kDayOfMonth]) +
         ", activity " + Text(row[kActivityNumber]);
}

}  // namespace

std::string DataCellText(const resultset::SqlValue& value, char decimalMark) {
  if (std::holds_alternative<std::monostate>(value)) return "";
  if (IsNumber(value)) return NumberText(value, decimalMark);
  return Text(value);
}

std::optional<DataFormat> DataFormatByName(const std::string& name) {
  if (name == "csv") return DataFormat::Csv;
  if (name == "csv-excel") return DataFormat::CsvExcel;
  if (name == "json") return DataFormat::Json;
  if (name == "jsonl") return DataFormat::JsonLines;
  return std::nullopt;
}

std::vector<std::string> HourRowsFieldNames(int16_t grouping) {
  const std::string group = grouping == 2 ? "order" : "customer";
  return {"employee_number", "employee_name", "date", "activity_number", "activity_name", group + "_number",
          group + "_name",   "billable",      "hours"};
}

HourRowsWriter::HourRowsWriter(std::ostream& out, DataFormat format, int16_t grouping, int16_t year,
                               int16_t month)
    : out_(out), format_(format), grouping_(grouping), year_(year), month_(month) {}

void HourRowsWriter::Begin() {
  if (begun_) return;
  begun_ = true;
  if (format_ == DataFormat::CsvExcel) out_ << "\xEF\xBB\xBF";
  if (format_ == DataFormat::Csv || format_ == DataFormat::CsvExcel)
    out_ << CsvLine(HourRowsFieldNames(grouping_), format_ == DataFormat::CsvExcel ? ';' : ',');
  if (format_ == DataFormat::Json) out_ << '[';
}

void HourRowsWriter::Columns(std::vector<std::string> /*names*/, std::vector<std::string> /*declaredTypes*/) {
  Begin();
}

bool HourRowsWriter::Row(std::vector<resultset::SqlValue> row) {
  Begin();
  row.resize(kColumns);
  const bool billable = NumberOf(row[kBillable]).value_or(0) != 0;
  runtime::Currency hours;
  try {
    hours = ReportHours(row[kHours]);
  } catch (const runtime::Error& error) {
    refusal_ = error.Description() + ": the hours of " + RowName(row, year_, month_) + " (" +
               Text(row[kHours]) + ") are not a figure the report can hold";
    return false;
  }
  if (format_ == DataFormat::Csv || format_ == DataFormat::CsvExcel) {
    const bool excel = format_ == DataFormat::CsvExcel;
    out_ << CsvLine(
        {CellText(row[kEmployeeNumber], format_), CellText(row[kEmployeeName], format_),
         DateText(year_, month_, row[kDayOfMonth]), CellText(row[kActivityNumber], format_),
         CellText(row[kActivityName], format_), CellText(row[kGroupNumber], format_),
         CellText(row[kGroupName], format_), billable ? "1" : "0", hours.ToText(excel ? "," : ".")},
        excel ? ';' : ',');
  } else {
    const std::vector<std::string> names = HourRowsFieldNames(grouping_);
    const std::vector<std::string> values = {JsonValue(row[kEmployeeNumber]),
                                             JsonValue(row[kEmployeeName]),
                                             JsonString(DateText(year_, month_, row[kDayOfMonth])),
                                             JsonValue(row[kActivityNumber]),
                                             JsonValue(row[kActivityName]),
                                             JsonValue(row[kGroupNumber]),
                                             JsonValue(row[kGroupName]),
                                             billable ? "true" : "false",
                                             hours.ToText(".")};
    std::string object = "{";
    for (size_t i = 0; i < names.size(); ++i)
      object += (i > 0 ? ", " : "") + JsonString(names[i]) + ": " + values[i];
    object += "}";
    if (format_ == DataFormat::Json) {
      out_ << (rows_ > 0 ? ",\n" : "\n") << object;
    } else {
      out_ << object << '\n';
    }
  }
  ++rows_;
  return static_cast<bool>(out_);
}

void HourRowsWriter::Finish() {
  Begin();
  if (format_ == DataFormat::Json) out_ << (rows_ > 0 ? "\n]\n" : "]\n");
}

}  // namespace velmoric::cli
