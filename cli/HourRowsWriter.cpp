#include "cli/HourRowsWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <variant>

#include "cli/TableOutput.h"
#include "resultset/ResultSet.h"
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
  if (const auto* text = std::get_if<std::string>(&value)) {
    char* end = nullptr;
    const double number = std::strtod(text->c_str(), &end);
    if (!text->empty() && end == text->c_str() + text->size()) return number;
  }
  return std::nullopt;
}

// At most 10 decimals, without trailing zeros or an exponent: sums of hours carry the binary fractions of
// their additions (7.499999999999999), which no reader wants to see.
std::string NumberText(double number, char decimalMark) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.10f", number);
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  if (const size_t point = text.find('.'); point != std::string::npos) text[point] = decimalMark;
  return text;
}

std::string Utf8(const std::string& text) {
  return runtime::ToUtf8(runtime::ToUtf16(text));
}

std::string JsonString(const std::string& text) {
  std::string json = "\"";
  for (const char c : Utf8(text)) {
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
  if (std::holds_alternative<int64_t>(value) || std::holds_alternative<double>(value))
    return NumberText(*NumberOf(value), '.');
  return JsonString(resultset::ValueText(value));
}

std::string DateText(int16_t year, int16_t month, const resultset::SqlValue& day) {
  const double number = NumberOf(day).value_or(0);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, static_cast<int>(std::lround(number)));
  return buffer;
}

}  // namespace

std::string DataCellText(const resultset::SqlValue& value, char decimalMark) {
  if (std::holds_alternative<std::monostate>(value)) return "";
  if (const auto* whole = std::get_if<int64_t>(&value)) return std::to_string(*whole);
  if (const auto* real = std::get_if<double>(&value)) return NumberText(*real, decimalMark);
  return Utf8(resultset::ValueText(value));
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
  const double hours = NumberOf(row[kHours]).value_or(0);
  if (format_ == DataFormat::Csv || format_ == DataFormat::CsvExcel) {
    const bool excel = format_ == DataFormat::CsvExcel;
    const char mark = excel ? ',' : '.';
    out_ << CsvLine({DataCellText(row[kEmployeeNumber], mark), DataCellText(row[kEmployeeName], mark),
                     DateText(year_, month_, row[kDayOfMonth]), DataCellText(row[kActivityNumber], mark),
                     DataCellText(row[kActivityName], mark), DataCellText(row[kGroupNumber], mark),
                     DataCellText(row[kGroupName], mark), billable ? "1" : "0", NumberText(hours, mark)},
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
                                             NumberText(hours, '.')};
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
