#pragma once

#include <string>

#include "cli/Console.h"
#include "cli/DatabaseFile.h"

// The host's direct queries: the company name and the project-profitability table of the DB object, and the
// report object's SQL pass-through. Results go to standard output, reasons for failure to standard error.
namespace velmoric::cli {

// Prints the company name. kFailed with the database's reason when the query fails.
int RunClientName(const DatabaseFile& database, const Console& console);

struct ProjectReportRequest {
  DatabaseFile database;
  int64_t from = 0;
  int64_t to = 0;
  // "table" (aligned, numbers in the regional format), "csv" ("," between fields, "." as decimal mark) or
  // "csv-excel" (";" between fields, "," as decimal mark, a UTF-8 byte-order mark first).
  std::string format = "table";
};

// Prints the projects from..to with their sums, a header row first, in the request's format.
int RunProjectReport(const ProjectReportRequest& request, const Console& console);

struct SqlRequest {
  DatabaseFile database;
  std::string sql;
  bool csv = false;
  bool writable = false;  // the database is opened read-only unless asked
  bool native = false;    // the statement is the database's own SQL, sent unchanged
};

// Runs the statement as the report object's pass-through runs it (native: as the database's own SQL,
// unchanged, under the same read-only checks) and prints its rows under a header row of
// the field names, as they are read: memory does not grow with the rows (an aligned table keeps them in a
// temporary file until its widths are known). kFailed with the database's reason when it rejects the
// statement; CSV rows printed before a failure stay printed.
int RunSqlCommand(const SqlRequest& request, const Console& console);

}  // namespace velmoric::cli
