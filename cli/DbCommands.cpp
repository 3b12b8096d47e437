#include "cli/DbCommands.h"

#include <memory>

#include "cli/FieldNamesDatabase.h"
#include "cli/TableOutput.h"
#include "cli/UserContext.h"
#include "db/DB.h"
#include "host/TextTable.h"
#include "report/MainClass.h"
#include "runtime/Utf16.h"

namespace velmoric::cli {
namespace {

void PrintTable(const Console& console, const std::string& tableText, bool hasHeader, bool csv) {
  host::TextTable table;
  table.TableText(tableText);
  console.out << (csv ? FormatCsv(table) : FormatAligned(table, hasHeader));
}

// The field names as the table's first row, above the rows' text.
std::string WithHeader(const std::vector<std::string>& names, const std::string& rowsText) {
  host::TextTable table;
  const std::string columnSeparator = runtime::CharFromCode(table.ColumnSeparator());
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i > 0 ? columnSeparator : "") + names[i];
  if (rowsText.empty()) return text;
  return text + runtime::CharFromCode(table.RowSeparator()) + rowsText;
}

}  // namespace

int RunClientName(const DatabaseFile& database, const Console& console) {
  const auto db = OpenDatabaseFile(database, false, &console.err);
  RequireTables(*db, database.path, {"y..Bedrift"});
  DB queries;
  queries.us = std::make_shared<UserContext>(db, db);
  const std::string name = queries.getClientName();
  if (!queries.m_error.empty()) {
    console.err << "velmoric: the company name query failed: " << queries.m_error << '\n';
    return kFailed;
  }
  console.out << name << '\n';
  return kSuccess;
}

int RunProjectReport(const ProjectReportRequest& request, const Console& console) {
  const auto db = OpenDatabaseFile(request.database, false, &console.err);
  RequireTables(*db, request.database.path, ProjectReportTables());
  DB queries;
  queries.us = std::make_shared<UserContext>(db, db);
  const std::string text =
      queries.getReportData(std::to_string(request.from), std::to_string(request.to), "", "");
  // The table always has its header row; an empty answer is a failed query, whose reason the DB object
  // does not keep but the database object still holds.
  if (text.empty()) {
    console.err << "velmoric: the project report query failed: " << db->m_error() << '\n';
    return kFailed;
  }
  PrintTable(console, text, true, request.csv);
  return kSuccess;
}

int RunSqlCommand(const SqlRequest& request, const Console& console) {
  const auto db = OpenDatabaseFile(request.database, request.writable, &console.err);
  const auto named = std::make_shared<FieldNamesDatabase>(db);
  MainClass report;
  report.us = std::make_shared<UserContext>(db, named);
  const std::string text = report.RunSql(request.sql);
  if (!report.m_error.empty()) {
    console.err << "velmoric: " << report.m_error << '\n';
    return kFailed;
  }
  // A statement without columns (an UPDATE with --write) prints nothing.
  if (named->LastFieldNames().empty()) return kSuccess;
  PrintTable(console, WithHeader(named->LastFieldNames(), text), true, request.csv);
  return kSuccess;
}

}  // namespace velmoric::cli
