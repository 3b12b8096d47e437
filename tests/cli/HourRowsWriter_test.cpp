#include "cli/HourRowsWriter.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

#include "cli/HoursCommand.h"

namespace velmoric::cli {
namespace {

using resultset::SqlValue;

// A billable row of a customer whose name holds both CSV separators and a quote, with the sum of three
// additions (7.499999999999999 in binary), a non-billable row without customer, an employee number held as
// text with a leading zero, and a name with a byte that is no UTF-8 and a control character.
std::vector<std::vector<SqlValue>> Rows() {
  return {
      {int64_t{101}, std::string("Kari Nordmann"), int64_t{4}, int64_t{12}, std::string("Prosjektledelse"),
       int64_t{10001}, std::string("Bygg, \"Nord\"; AS"), int64_t{1}, 2.5 + 2.4 + 2.6 - 0.000000000000001},
      {std::string("0102"), std::string("Ola \xff\x01"), int64_t{31}, int64_t{20}, std::string("Møte"),
       SqlValue{}, SqlValue{}, int64_t{0}, 1.0},
  };
}

std::string Write(DataFormat format, int16_t grouping, bool withRows = true) {
  std::ostringstream out;
  HourRowsWriter writer(out, format, grouping, 2024, 3);
  writer.Columns({}, {});
  if (withRows) {
    for (auto row : Rows()) writer.Row(std::move(row));
  }
  writer.Finish();
  return out.str();
}

TEST(HourRowsWriter, EachFormatWritesTheRowsAsItsReadersExpect) {
  const struct {
    DataFormat format;
    int16_t grouping;
    std::string text;
  } cases[] = {
      {DataFormat::Csv, 1,
       "employee_number,employee_name,date,activity_number,activity_name,customer_number,customer_name,"
       "billable,hours\r\n"
       "101,Kari Nordmann,2024-03-04,12,Prosjektledelse,10001,\"Bygg, \"\"Nord\"\"; AS\",1,7.5\r\n"
       "0102,Ola \xef\xbf\xbd\x01,2024-03-31,20,Møte,,,0,1\r\n"},
      {DataFormat::CsvExcel, 2,
       "\xef\xbb\xbf"
       "employee_number;employee_name;date;activity_number;activity_name;order_number;order_name;billable;"
       "hours\r\n"
       "101;Kari Nordmann;2024-03-04;12;Prosjektledelse;10001;\"Bygg, \"\"Nord\"\"; AS\";1;7,5\r\n"
       "0102;Ola \xef\xbf\xbd\x01;2024-03-31;20;Møte;;;0;1\r\n"},
      {DataFormat::Json, 1,
       "[\n"
       "{\"employee_number\": 101, \"employee_name\": \"Kari Nordmann\", \"date\": \"2024-03-04\", "
       "\"activity_number\": 12, \"activity_name\": \"Prosjektledelse\", \"customer_number\": 10001, "
       "\"customer_name\": \"Bygg, \\\"Nord\\\"; AS\", \"billable\": true, \"hours\": 7.5},\n"
       "{\"employee_number\": \"0102\", \"employee_name\": \"Ola \xef\xbf\xbd\\u0001\", \"date\": "
       "\"2024-03-31\", \"activity_number\": 20, \"activity_name\": \"Møte\", \"customer_number\": null, "
       "\"customer_name\": null, \"billable\": false, \"hours\": 1}\n"
       "]\n"},
      {DataFormat::JsonLines, 0,
       "{\"employee_number\": 101, \"employee_name\": \"Kari Nordmann\", \"date\": \"2024-03-04\", "
       "\"activity_number\": 12, \"activity_name\": \"Prosjektledelse\", \"customer_number\": 10001, "
       "\"customer_name\": \"Bygg, \\\"Nord\\\"; AS\", \"billable\": true, \"hours\": 7.5}\n"
       "{\"employee_number\": \"0102\", \"employee_name\": \"Ola \xef\xbf\xbd\\u0001\", \"date\": "
       "\"2024-03-31\", \"activity_number\": 20, \"activity_name\": \"Møte\", \"customer_number\": null, "
       "\"customer_name\": null, \"billable\": false, \"hours\": 1}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    EXPECT_EQ(Write(c.format, c.grouping), c.text);
  }
}

// The hours field of one row with the given hours, as the format writes it.
std::string HoursField(DataFormat format, const SqlValue& hours) {
  std::ostringstream out;
  HourRowsWriter writer(out, format, 1, 2024, 3);
  writer.Columns({}, {});
  EXPECT_TRUE(writer.Row({int64_t{101}, std::string("Kari"), int64_t{4}, int64_t{12}, std::string("Møte"),
                          SqlValue{}, SqlValue{}, int64_t{0}, hours}));
  writer.Finish();
  EXPECT_EQ(writer.Refusal(), "");
  std::string text = out.str();
  if (format == DataFormat::Json || format == DataFormat::JsonLines) {
    const std::size_t key = text.rfind("\"hours\": ");
    return text.substr(key + 9, text.find('}', key) - key - 9);
  }
  text.erase(text.size() - 2);  // CR LF
  return text.substr(text.rfind(format == DataFormat::CsvExcel ? ';' : ',') + 1);
}

// The hours are the figures the report holds: its text of the value (15 significant digits) read as a
// currency, four decimals rounded half to even, in plain decimal without trailing zeros.
TEST(HourRowsWriter, HoursAreWrittenAsTheReportHoldsThem) {
  const struct {
    SqlValue hours;
    std::string written;  // with "." as decimal mark
  } cases[] = {
      {2.5 + 2.4 + 2.6 - 0.000000000000001, "7.5"},
      {99999999.99, "99999999.99"},
      {1e-12, "0"},
      {0.00005, "0"},
      {0.00015, "0.0002"},
      {0.00025, "0.0002"},
      {1.23456789, "1.2346"},
      {-2.5, "-2.5"},
      {-0.0, "0"},
      {9.2e14, "920000000000000"},
      {922337203685477.0, "922337203685477"},
      {int64_t{40}, "40"},
      {int64_t{-922337203685477}, "-922337203685477"},
      {std::string("7.25"), "7.25"},
      {SqlValue{}, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    std::string excel = c.written;
    if (const std::size_t point = excel.find('.'); point != std::string::npos) excel[point] = ',';
    EXPECT_EQ(HoursField(DataFormat::Csv, c.hours), c.written);
    EXPECT_EQ(HoursField(DataFormat::CsvExcel, c.hours), excel);
    EXPECT_EQ(HoursField(DataFormat::Json, c.hours), c.written);
    EXPECT_EQ(HoursField(DataFormat::JsonLines, c.hours), c.written);
  }
}

// Hours the report cannot hold stop the rows with the report's own reason: not a number is its Type
// mismatch, a number beyond the currency's range its Overflow (the report runs at 9.2e14 and fails at
// 9.3e14). The rows before it are written, the rest are not.
TEST(HourRowsWriter, HoursTheReportCannotHoldStopTheRowsWithItsReason) {
  const struct {
    SqlValue hours;
    std::string reason;
  } cases[] = {
      {std::numeric_limits<double>::infinity(), "Type mismatch"},
      {-std::numeric_limits<double>::infinity(), "Type mismatch"},
      {std::numeric_limits<double>::quiet_NaN(), "Type mismatch"},
      {std::string("abc"), "Type mismatch"},
      {9.3e14, "Overflow"},
      {-9.3e14, "Overflow"},
      {1e20, "Overflow"},
      {1e70, "Overflow"},
      {int64_t{1000000000000000000}, "Overflow"},
  };
  for (const DataFormat format :
       {DataFormat::Csv, DataFormat::CsvExcel, DataFormat::Json, DataFormat::JsonLines}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.reason + " " + std::to_string(static_cast<int>(format)));
      std::ostringstream out;
      HourRowsWriter writer(out, format, 1, 2024, 3);
      writer.Columns({}, {});
      const std::vector<SqlValue> good = {int64_t{101}, std::string("Kari"), int64_t{4},
                                          int64_t{12},  std::string("Møte"), SqlValue{},
                                          SqlValue{},   int64_t{0},          7.5};
      std::vector<SqlValue> bad = good;
      bad[2] = int64_t{5};
      bad[8] = c.hours;
      EXPECT_TRUE(writer.Row(good));
      EXPECT_FALSE(writer.Row(bad));
      EXPECT_EQ(writer.Rows(), 1u);
      EXPECT_EQ(
          writer.Refusal().rfind(c.reason + ": the hours of employee 101, 2024-03-05, activity 12 (", 0), 0u)
          << writer.Refusal();
      EXPECT_NE(out.str().find("2024-03-04"), std::string::npos);
      EXPECT_EQ(out.str().find("2024-03-05"), std::string::npos);
    }
  }
}

// Numbers other than the hours are written in plain decimal with at most 10 decimals, never with an
// exponent; texts end at a NUL in every format, as the workbook's cells do; csv-excel keeps texts from
// running as formulas, csv keeps them as they are.
TEST(HourRowsWriter, OtherNumbersInPlainDecimalTextsAsTheWorkbookHasThem) {
  const std::vector<SqlValue> row = {1e20,
                                     std::string("=HYPERLINK(\"http://evil.example\")"),
                                     int64_t{4},
                                     1.5e-7,
                                     std::string("Adm\0xxx", 7),
                                     -1234.5,
                                     std::string("-Nord"),
                                     int64_t{1},
                                     7.5};
  const struct {
    DataFormat format;
    std::string line;
  } cases[] = {
      {DataFormat::Csv,
       "100000000000000000000,\"=HYPERLINK(\"\"http://evil.example\"\")\",2024-03-04,0.00000015,Adm,-1234.5,"
       "-Nord,1,7.5\r\n"},
      {DataFormat::CsvExcel,
       "100000000000000000000;\"'=HYPERLINK(\"\"http://evil.example\"\")\";2024-03-04;0,00000015;Adm;-1234,5;"
       "'-Nord;1;"
       "7,5\r\n"},
      {DataFormat::JsonLines,
       "{\"employee_number\": 100000000000000000000, \"employee_name\": "
       "\"=HYPERLINK(\\\"http://evil.example\\\")\", "
       "\"date\": \"2024-03-04\", \"activity_number\": 0.00000015, \"activity_name\": \"Adm\", "
       "\"customer_number\": -1234.5, \"customer_name\": \"-Nord\", \"billable\": true, \"hours\": 7.5}\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    HourRowsWriter writer(out, c.format, 1, 2024, 3);
    writer.Columns({}, {});
    writer.Row(row);
    const std::string text = out.str();
    const bool header = c.format != DataFormat::JsonLines;
    EXPECT_EQ(header ? text.substr(text.find('\n') + 1) : text, c.line) << static_cast<int>(c.format);
  }
}

TEST(HourRowsWriter, WithoutRowsOnlyTheHeaderOrAnEmptyArray) {
  EXPECT_EQ(Write(DataFormat::Csv, 1, false),
            "employee_number,employee_name,date,activity_number,activity_name,customer_number,customer_name,"
            "billable,hours\r\n");
  EXPECT_EQ(Write(DataFormat::Json, 1, false), "[]\n");
  EXPECT_EQ(Write(DataFormat::JsonLines, 1, false), "");
}

TEST(HoursCommand, TheFormatComesFromTheOptionOrTheName) {
  const struct {
    std::string output, format, chosen;
  } cases[] = {
      {"-", "", "csv"},
      {"timer.json", "", "json"},
      {"timer.JSONL", "", "jsonl"},
      {"timer.txt", "", "csv"},
      {"timer.csv", "csv-excel", "csv-excel"},
      {"timer.txt", "json", "json"},
      {"-", "jsonl", "jsonl"},
  };
  for (const auto& c : cases) {
    HoursRequest request;
    request.output = c.output;
    request.format = c.format;
    EXPECT_EQ(HoursFormatOf(request), c.chosen) << c.output << " " << c.format;
  }
  // A name of the report's files is refused, --format or not.
  for (const auto& [output, format] :
       {std::pair{"timer.json", "csv"}, std::pair{"timer.csv", "json"}, std::pair{"timer.jsonl", "json"},
        std::pair{"timer.xlsx", ""}, std::pair{"timer.PDF", ""}, std::pair{"timer.xlsx", "csv"},
        std::pair{"timer.pdf", "json"}}) {
    HoursRequest request;
    request.output = output;
    request.format = format;
    EXPECT_THROW(HoursFormatOf(request), UsageError) << output;
  }
}

}  // namespace
}  // namespace velmoric::cli
