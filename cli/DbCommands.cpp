#include "cli/DbCommands.h"

#include <memory>

#include "cli/TableOutput.h"
#include "cli/UserContext.h"
#include "db/DB.h"
#include "host/TextTable.h"
#include "report/MainClass.h"

namespace velmoric::cli {
namespace {

void PrintTable(const Console& console, const std::string& tableText, bool hasHeader, bool csv) {
  host::TextTable table;
  table.TableText(tableText);
  console.out << (csv ? FormatCsv(table) : FormatAligned(table, hasHeader));
}

}  // namespace

int RunClientName(const DatabaseFile& database, const Console& console) {
  const auto db = OpenDatabaseFile(database);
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
  const auto db = OpenDatabaseFile(request.database);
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
  const auto db = OpenDatabaseFile(request.database, request.writable);
  MainClass report;
  report.us = std::make_shared<UserContext>(db, db);
  const std::string text = report.RunSql(request.sql);
  if (!report.m_error.empty()) {
    console.err << "velmoric: " << report.m_error << '\n';
    return kFailed;
  }
  PrintTable(console, text, false, request.csv);
  return kSuccess;
}

}  // namespace velmoric::cli
