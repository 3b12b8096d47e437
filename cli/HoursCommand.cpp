/*
 * Turns a `velmoric hours` request into a file or standard output of hour rows. RunHours settles
 * the format from --format and the -o name, checks the output, and only then opens the database
 * and confirms the report tables. It builds the report's statement from the parameter string and
 * counts the hours left out for want of an order. Stream then passes the rows through an
 * HourRowsWriter into standard output or a TemporaryFile, which is committed only after a complete
 * run. Warnings and the summary come last, and none of them is written under --quiet.
 */
#include "cli/HoursCommand.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "cli/DatabaseCompanions.h"
#include "cli/HourRowsWriter.h"
#include "cli/HoursWithoutOrder.h"
#include "cli/OutputFile.h"
#include "process/TemporaryFile.h"
#include "report/HourRows.h"
#include "resultset/ResultSetStore.h"
#include "sqlfront/SqlTokens.h"

namespace velmoric::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStandardOutput = "-";

// The output file must be one that can be replaced, and never a database file the rows are read from (or
// its companions).
void CheckOutput(const HoursRequest& request) {
  // Standard output is checked as well, because a shell redirection such as `> hours.db` could
  // make it the database file itself.
  if (request.output == kStandardOutput) {
    RequireApartFromDatabase(OutputPlace::OfStandardOutput(), "standard output", "-o -", request.database);
    return;
  }
  RequireOutputFile(request.output, "-o", request.force);
  RequireApartFromDatabase(request.output, "-o", request.database);
}

// Runs the statement into out; false with the reason on standard error when the database refuses it.
bool Stream(resultset::ResultSetStore& store, const report::HourRowsQuery& query, DataFormat format,
            std::ostream& out, const Console& console, uint64_t& rows) {
  HourRowsWriter writer(out, format, query.grouping, query.year, query.month);
  // The writer's refusal is checked only once the statement has succeeded. Finish is called on
  // neither failure, so nothing is written after the rows already out.
  if (!store.StreamSql(query.sql, writer)) {
    console.err << "velmoric: the hours query failed: " << store.m_error() << '\n';
    return false;
  }
  if (!writer.Refusal().empty()) {
    console.err << "velmoric: the hours cannot be exported: " << writer.Refusal() << '\n';
    return false;
  }
  writer.Finish();
  rows = writer.Rows();
  return true;
}

}  // namespace

std::string HoursFormatOf(const HoursRequest& request) {
  // The extension is lowercased, so "HOURS.JSON" counts as json. Standard output has no extension
  // and falls to csv.
  const std::string extension = request.output == kStandardOutput
                                    ? ""
                                    : sqlfront::LowerAscii(fs::path(request.output).extension().string());
  // A name that promises the report's own files would get CSV in it: refused, whatever --format says.
  if (extension == ".xlsx" || extension == ".pdf")
    throw UsageError("-o: " + request.output + ": hours writes csv, csv-excel, json and jsonl, not " +
                     extension + " (velmoric report writes the workbook and the PDF)");
  // For example, "out.jsonl" gives jsonl, and "out.txt" or "out" gives csv.
  const std::string named = extension == ".json" ? "json" : extension == ".jsonl" ? "jsonl" : "csv";
  if (request.format.empty()) return named;
  const bool csv = request.format == "csv" || request.format == "csv-excel";
  const bool known = extension == ".csv" || extension == ".json" || extension == ".jsonl";
  // A .csv name accepts csv and csv-excel, and a .json or .jsonl name accepts only its own format.
  // An unknown extension accepts anything: "-o h.txt --format json" gives json, while "-o h.csv
  // --format json" throws.
  if (known && (named == "csv" ? !csv : request.format != named))
    throw UsageError("--format " + request.format + " contradicts the name " + request.output +
                     " (formats: csv, csv-excel, json, jsonl)");
  // A misspelt --format comes back unchanged; RunHours rejects it through DataFormatByName.
  return request.format;
}

int RunHours(const HoursRequest& request, const Console& console) {
  const std::string params = ParamsOf(request.params, request.options);
  const std::optional<DataFormat> format = DataFormatByName(HoursFormatOf(request));
  if (!format) throw UsageError("--format: " + request.format + " is not one of csv, csv-excel, json, jsonl");
  // The output checks run before the database is opened, so a bad -o name fails without touching
  // the database.
  CheckOutput(request);
  const auto database = OpenDatabaseFile(request.database, false, &console.err);
  RequireReportTables(*database, request.database.path, GroupingField(params));
  auto* store = dynamic_cast<resultset::ResultSetStore*>(database.get());
  if (!store) throw std::logic_error("the database object cannot pass rows on as it reads them");
  const report::HourRowsQuery query = report::HourRowsQueryOf(params);
  // The count runs before the rows are streamed. Nothing comes back when no warning is due or the
  // count could not be made.
  const std::optional<HoursWithoutOrder> withoutOrder = CountHoursWithoutOrder(*database, params);

  uint64_t rows = 0;
  if (request.output == kStandardOutput) {
    if (!Stream(*store, query, *format, console.out, console, rows)) return kFailed;
  } else {
    // The rows go to a temporary file beside the target. Returning kFailed before Commit leaves
    // the target as it was.
    process::TemporaryFile file(request.output);
    std::ofstream out(file.Path(), std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("-o: cannot write " + file.Path().string());
    if (!Stream(*store, query, *format, out, console, rows)) return kFailed;
    // Closing flushes the stream, so a write error that shows only at the flush is caught before
    // Commit renames the file into place.
    out.close();
    if (!out) throw std::runtime_error("-o: cannot write " + request.output);
    file.Commit();
  }
  if (console.quiet) return kSuccess;
  if (rows == 0) console.err << "velmoric: warning: the selection finds no hours in the month\n";
  if (withoutOrder)
    console.err << "velmoric: warning: " << HoursWithoutOrderWarning(*withoutOrder, "these rows") << '\n';
  // The summary is written only for a file, so it never mixes with the data rows on standard
  // output.
  if (request.output != kStandardOutput)
    console.out << "Hours written to " << request.output << " (" << rows << " rows)\n";
  return kSuccess;
}

}  // namespace velmoric::cli
