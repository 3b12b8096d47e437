#include "cli/HourRowsWriter.h"

#include <gtest/gtest.h>

#include <sstream>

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
  for (const auto& [output, format] :
       {std::pair{"timer.json", "csv"}, std::pair{"timer.csv", "json"}, std::pair{"timer.jsonl", "json"}}) {
    HoursRequest request;
    request.output = output;
    request.format = format;
    EXPECT_THROW(HoursFormatOf(request), UsageError) << output;
  }
}

}  // namespace
}  // namespace velmoric::cli
