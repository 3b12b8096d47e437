#include "cli/DbCommands.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

#include "cli/HourRowsWriter.h"
#include "cli/TableOutput.h"
#include "cli/UserContext.h"
#include "db/DB.h"
#include "host/TextTable.h"
#include "resultset/ResultSetStore.h"
#include "runtime/Regional.h"

namespace velmoric::cli {
namespace {

// The regional settings the project report's numbers are written in: the user's for the aligned table; for
// CSV their decimal mark is the format's, and a group separator that would be the same mark gives way.
runtime::RegionalSettings ProjectReportRegional(const std::string& format) {
  runtime::RegionalSettings settings = runtime::Regional();
  if (format == "csv") {
    settings.decimalSeparator = ".";
    if (settings.groupSeparator == ".") settings.groupSeparator = ",";
  } else if (format == "csv-excel") {
    settings.decimalSeparator = ",";
    if (settings.groupSeparator == ",") settings.groupSeparator = " ";
  }
  return settings;
}

void PrintTable(const Console& console, const std::string& tableText, const std::string& format) {
  host::TextTable table;
  table.TableText(tableText);
  if (format == "csv") {
    console.out << FormatCsv(table);
  } else if (format == "csv-excel") {
    console.out << "\xEF\xBB\xBF" << FormatCsv(table, ';', CsvReader::Spreadsheet);
  } else {
    console.out << FormatAligned(table, true);
  }
}

// A cell as the pass-through's text table has it: the value's text, with each of the table's separators
// in it a space; it ends at a NUL, as the workbook's cells do.
std::string CellText(std::string text) {
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  const host::TextTable table;
  for (const int32_t code : {table.ColumnSeparator(), table.RowSeparator()})
    std::replace(text.begin(), text.end(), static_cast<char>(code), ' ');
  return text;
}

// The rows of the sql command, printed as they come under a header row of the field names: as CSV at
// once, or as an aligned table once the last row has given the widths.
class PrintedRows : public resultset::RowSink {
 public:
  PrintedRows(std::ostream& out, bool csv) : out_(out), csv_(csv) {}

  void Columns(std::vector<std::string> names, std::vector<std::string> /*declaredTypes*/) override {
    if (names.empty()) return;  // a statement without columns (an UPDATE with --write) prints nothing
    if (!csv_) table_.emplace(true);
    Print(names);
  }
  // The aligned table shows values in the regional format; CSV writes them as `hours --format csv` does.
  bool Row(std::vector<resultset::SqlValue> row) override {
    std::vector<std::string> cells;
    cells.reserve(row.size());
    for (const resultset::SqlValue& value : row)
      cells.push_back(table_ ? resultset::ValueText(value) : DataCellText(value, '.'));
    Print(cells);
    return static_cast<bool>(out_);
  }
  void Finish() {
    if (table_) table_->Write(out_);
  }

 private:
  void Print(std::vector<std::string>& cells) {
    if (table_) {
      for (std::string& cell : cells) cell = CellText(std::move(cell));
      table_->Add(cells);
    } else {
      out_ << CsvLine(cells);
    }
  }

  std::ostream& out_;
  bool csv_;
  std::optional<AlignedTableWriter> table_;
};

// The database's own words for a write refused on a read-only connection: the SQLite library's, and a
// server's read-only transaction (PostgreSQL's "cannot execute DELETE in a read-only transaction").
bool RefusedAsReadOnly(const std::string& reason) {
  return reason.find("attempt to write a readonly database") != std::string::npos ||
         reason.find("read-only transaction") != std::string::npos;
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
  const runtime::RegionalScope regional(ProjectReportRegional(request.format));
  const std::string text =
      queries.getReportData(std::to_string(request.from), std::to_string(request.to), "", "");
  // The table always has its header row; an empty answer is a failed query, whose reason the DB object
  // does not keep but the database object still holds.
  if (text.empty()) {
    console.err << "velmoric: the project report query failed: " << db->m_error() << '\n';
    return kFailed;
  }
  PrintTable(console, text, request.format);
  return kSuccess;
}

int RunSqlCommand(const SqlRequest& request, const Console& console) {
  const auto db = OpenDatabaseFile(request.database, request.writable, &console.err);
  // Both hosts' database objects hand the rows on as they read them.
  auto* store = dynamic_cast<resultset::ResultSetStore*>(db.get());
  if (!store) throw std::logic_error("the database object cannot pass rows on as it reads them");
  PrintedRows rows(console.out, request.csv);
  const bool ran =
      request.native ? store->StreamNativeSql(request.sql, rows) : store->StreamSql(request.sql, rows);
  if (!ran) {
    console.err << "velmoric: " << store->m_error() << '\n';
    if (!request.writable && RefusedAsReadOnly(store->m_error()))
      console.err << "velmoric: " << ReadOnlyRefusal() << '\n';
    return kFailed;
  }
  rows.Finish();
  return kSuccess;
}

}  // namespace velmoric::cli
