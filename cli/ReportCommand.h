#pragma once

#include <optional>
#include <string>

#include "cli/Console.h"
#include "cli/DatabaseFile.h"
#include "cli/ReportOptions.h"

// `velmoric report`: the monthly hours report from a database file into a workbook file, played the way the
// host application plays it (user settings, progress, the error trail).
namespace velmoric::cli {

struct ReportRequest {
  DatabaseFile database;
  // The report's settings, or the host's own parameter string in their place.
  std::optional<ReportOptions> options;
  std::optional<std::string> params;
  std::string output = "report.xlsx";
  std::string format;               // --format: "xlsx" or "pdf"; "" to go by the -o name
  std::optional<int> clientYear;    // else the database's user settings
  std::optional<int> clientNumber;  // else the database's user settings
  std::string sqlLog;               // "" for none
  std::string adaptedSqlLog;        // "" for none
  bool force = false;               // replace an output file that is write-protected
};

// What a run wrote, for the benchmark.
struct ReportStats {
  size_t cellsWritten = 0;  // cells holding a value in the report sheet
  double runSeconds = 0;    // the report object's run: queries and sheet
  double saveSeconds = 0;   // writing the .xlsx or .pdf file
};

// Runs the report on the database opened read-only and saves the workbook. A failed report still saves the
// workbook, whose first cell holds the error trail, prints the trail and gives kFailed. Bad requests raise
// UsageError before anything is written.
int RunReport(const ReportRequest& request, const Console& console, ReportStats* stats = nullptr);

}  // namespace velmoric::cli
