#pragma once

#include <optional>
#include <string>

#include "cli/Console.h"
#include "cli/DatabaseFile.h"
#include "cli/ReportOptions.h"

// `velmoric hours`: the hours of the report, one row per employee, day, hour activity and customer or order,
// as CSV or JSON for payroll and analysis. The rows are the report's: the same settings select the same
// hours, and they add up to the report's cells.
namespace velmoric::cli {

struct HoursRequest {
  DatabaseFile database;
  // The report's settings, or the host's own parameter string in their place.
  std::optional<ReportOptions> options;
  std::optional<std::string> params;
  std::string output = "-";  // "-" for standard output
  std::string format;        // csv, csv-excel, json or jsonl; "" to take it from the -o name (csv otherwise)
  bool force = false;        // replace an output file that is write-protected
};

// The format the request asks for: --format, else the -o name's extension (.json, .jsonl), else csv. Raises
// UsageError when --format contradicts the extension (.csv, .json or .jsonl), and for a name ending in .xlsx
// or .pdf, the report's files, with or without --format.
std::string HoursFormatOf(const HoursRequest& request);

// Writes the rows as they are read, to standard output or into the -o file, which is written under a
// temporary name and renamed into place once complete (a failed run leaves the file as it was). kFailed with
// the database's reason when the statement fails, and with the report's when a row's hours are no figure the
// report can hold (standard output then has the rows before it).
int RunHours(const HoursRequest& request, const Console& console);

}  // namespace velmoric::cli
