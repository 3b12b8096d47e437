#include "cli/ReportCommand.h"

#include <stdio_ext.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>

#include "cli/DatabaseCompanions.h"
#include "cli/HoursWithoutOrder.h"
#include "cli/LoggingDatabase.h"
#include "cli/OutputFile.h"
#include "cli/OutputFormat.h"
#include "cli/PrintedReport.h"
#include "cli/SealingProgress.h"
#include "cli/SelectionWatch.h"
#include "cli/TrailWorkbook.h"
#include "cli/UserContext.h"
#include "console/ConsoleProgress.h"
#include "console/ConsoleUi.h"
#include "db/DB.h"
#include "host/PlatformUi.h"
#include "odbc/OdbcDatabase.h"
#include "pdf/PdfFile.h"
#include "process/Interrupts.h"
#include "process/TemporaryFile.h"
#include "report/MainClass.h"
#include "sheet/MemoryWorkbook.h"
#include "sqlfront/SqlTokens.h"
#include "sqlite/SqliteDatabase.h"
#include "xlsx/XlsxFile.h"

namespace velmoric::cli {
namespace {

namespace fs = std::filesystem;

// The -o name that stands for standard output.
constexpr const char* kStandardOutput = "-";

// The text the report object fails with when the user settings lack the client.
constexpr const char* kMissingClient = "Feil ved henting av innloggingsår og klientnr.";

// An output file must go into an existing folder and never over the database it is made from (or its
// companions). The workbook is renamed into place, so its target must be a regular file (or none yet) in a
// folder that can be written.
void CheckOutputPath(const std::string& path, const std::string& option, const ReportRequest& request,
                     bool renamedIntoPlace) {
  if (renamedIntoPlace) {
    RequireOutputFile(path, option, request.force);
  } else {
    RequireOutputLocation(path, option);
  }
  RequireApartFromDatabase(path, option, request.database);
}

// Every output goes to a place of its own: two of them in one file (standard output, a hard link, a name of
// /proc) would write into each other.
void CheckOutputsApart(const ReportRequest& request) {
  const bool toStandardOutput = request.output == kStandardOutput;
  const OutputPlace workbook =
      toStandardOutput ? OutputPlace::OfStandardOutput() : OutputPlace::OfFile(request.output);
  const std::string workbookIs =
      toStandardOutput ? "standard output, where the workbook goes (-o -)" : "the workbook file (-o)";
  std::optional<OutputPlace> sqlLog;
  if (!request.sqlLog.empty()) {
    sqlLog = OutputPlace::OfFile(request.sqlLog);
    if (sqlLog->SameAs(workbook)) throw UsageError("--sql-log: " + request.sqlLog + " is " + workbookIs);
  }
  if (!request.adaptedSqlLog.empty()) {
    const OutputPlace adapted = OutputPlace::OfFile(request.adaptedSqlLog);
    if (adapted.SameAs(workbook) || (sqlLog && adapted.SameAs(*sqlLog)))
      throw UsageError("--sql-log-adapted: " + request.adaptedSqlLog + " is written by another option");
  }
}

// What is checked before the run, so that a run that cannot save what it makes never starts.
void CheckOutputs(const ReportRequest& request) {
  if (request.output == kStandardOutput) {
    RequireTemporaryFolder("-o -");
    RequireApartFromDatabase(OutputPlace::OfStandardOutput(), "standard output", "-o -", request.database);
  } else {
    CheckOutputPath(request.output, "-o", request, true);
  }
  if (!request.sqlLog.empty()) CheckOutputPath(request.sqlLog, "--sql-log", request, false);
  if (!request.adaptedSqlLog.empty())
    CheckOutputPath(request.adaptedSqlLog, "--sql-log-adapted", request, false);
  CheckOutputsApart(request);
}

// What a run saves and how: the workbook, its format and its printed page.
struct Saving {
  const workbook::Workbook& book;
  OutputFormat format;
  const workbook::PrintSetup& print;
};

// The PDF of the workbook's report sheet to its file, or to standard output for "-".
bool SavePdf(const Saving& saving, const std::string& path, const Console& console, bool replace) {
  const runtime::RegionalSettings& regional = runtime::Regional();
  if (path == kStandardOutput) {
    pdf::WritePdfTo(saving.book, saving.print, regional, console.out);
    return true;
  }
  if (!replace) return pdf::SavePdfUnlessPresent(saving.book, saving.print, regional, path);
  pdf::SavePdf(saving.book, saving.print, regional, path);
  return true;
}

// Saves the workbook to its file, or to standard output for "-", with the progress line moving meanwhile.
// With replace false a file that stands at path by the time the workbook would take its name is kept, and
// the answer is false.
bool Save(const Saving& saving, const std::string& path, const Console& console,
          console::ConsoleProgress& progress, bool replace = true) {
  const console::ProgressTicker ticker(
      progress, path == kStandardOutput
                    ? "Writing the " + std::string(saving.format == OutputFormat::Pdf ? "PDF" : "workbook")
                    : "Saving " + fs::path(path).filename().string());
  if (saving.format == OutputFormat::Pdf) return SavePdf(saving, path, console, replace);
  const workbook::Workbook& book = saving.book;
  const workbook::PrintSetup& print = saving.print;
  if (path == kStandardOutput) {
    workbook::WriteXlsx(book, console.out, &print);
    return true;
  }
  if (!replace) return workbook::SaveXlsxUnlessPresent(book, path, &print);
  workbook::SaveXlsx(book, path, &print);
  return true;
}

// Saves the workbook of a failed run, so that it never replaces a good file: at the target only while no
// file stands there (a good run to the same target may finish while this one saves), else as
// NAME.failed.xlsx (or .pdf) beside it. Gives where it went.
std::string SaveTrail(const Saving& saving, const std::string& output, const Console& console,
                      console::ConsoleProgress& progress) {
  if (output == kStandardOutput) {
    Save(saving, output, console, progress);
    return output;
  }
  std::error_code error;
  if (!fs::exists(process::FollowSymlinks(output), error) && Save(saving, output, console, progress, false))
    return output;
  const std::string failed = FailedOutputPath(output, saving.format);
  Save(saving, failed, console, progress);
  return failed;
}

// Restores the headless user interface when the command ends, however it ends.
struct ConsoleUiScope {
  explicit ConsoleUiScope(std::ostream& err) {
    host::SetPlatformUi(std::make_shared<console::ConsoleUi>(err));
  }
  ~ConsoleUiScope() { host::SetPlatformUi(nullptr); }
};

void PrintFailure(const Console& console, const std::string& trail) {
  console.err << "velmoric: the report failed: " << trail << '\n';
  if (trail.find(kMissingClient) != std::string::npos) {
    console.err
        << "velmoric: give --client-year and --client-number, or set client_year and client_number in "
           "the database's UserSettings table\n";
  }
}

// The user as the host knows it: settings from the database unless the request gives them.
std::shared_ptr<UserContext> MakeUser(const ReportRequest& request, std::shared_ptr<host::IDatabase> database,
                                      std::shared_ptr<host::IDatabase> component) {
  auto user = std::make_shared<UserContext>(std::move(database), std::move(component));
  if (request.clientYear)
    user->Override("client_year", runtime::Variant(std::to_string(*request.clientYear)));
  if (request.clientNumber) {
    user->Override("client_number", runtime::Variant(std::to_string(*request.clientNumber)));
  }
  return user;
}

console::ProgressStyle ProgressStyleOf(const Console& console) {
  if (console.quiet) return console::ProgressStyle::Quiet;
  return console.errIsTerminal ? console::ProgressStyle::Bar : console::ProgressStyle::Lines;
}

// Hands every statement the database runs, as it runs it, to log (or stops handing them on without one).
void LogAdaptedStatements(host::IDatabase& database,
                          std::optional<std::reference_wrapper<std::ostream>> log) {
  std::function<void(const std::string&)> sink;
  if (log) {
    sink = [out = &log->get()](const std::string& text) { *out << text << "\r\n\r\n"; };
  }
  if (auto* sqlite = dynamic_cast<sqlite::SqliteDatabase*>(&database)) sqlite->LogAdapted(sink);
  if (auto* server = dynamic_cast<odbc::OdbcDatabase*>(&database)) server->LogAdapted(sink);
}

// The closing line. A reader of standard output that has gone (a closed pipe) no longer wants it: the report
// is written all the same, so that is no failure.
void SayWhereItWent(const Console& console, const std::string& output) {
  errno = 0;
  console.out << "Report written to " << output << '\n' << std::flush;
  if (!console.out && errno == EPIPE) {
    console.out.clear();
    // std::cout writes through the C library's stdout: what it still holds for the gone reader is dropped
    // with its error, so that the program's last check of standard output does not take it for a failure.
    if (&console.out == &std::cout) {
      __fpurge(stdout);
      std::clearerr(stdout);
    }
  }
}

// A month or a selection without hours makes a workbook of empty blocks (or none), which looks like a
// success; standard error says what it found.
void WarnOfAnEmptySelection(const SelectionWatch& watch, const Console& console) {
  if (!watch.FoundEmployees()) {
    console.err << "velmoric: warning: the selection finds no employees; the report holds no blocks\n";
  } else if (!watch.FoundHours()) {
    console.err << "velmoric: warning: the selection finds no hours in the month; every block is empty\n";
  }
}

// The company name for the page header, asked past the statement logs: "" when the database cannot tell it.
std::string CompanyName(std::shared_ptr<host::IUserContext> user) {
  try {
    DB queries;
    queries.us = std::move(user);
    const std::string name = queries.getClientName();
    return queries.m_error.empty() ? name : "";
  } catch (const runtime::Error&) {
    return "";
  }
}

int NumberField(const std::string& params, int field) {
  try {
    return std::stoi(ParamsField(params, field));
  } catch (const std::exception&) {
    return 0;
  }
}

// The printed page of the report's sheet, from what the run wrote and the month it was asked for.
workbook::PrintSetup PrintSetupOf(const workbook::Application& excel, const std::string& params,
                                  std::shared_ptr<host::IUserContext> user) {
  return ReportPrintSetup(*excel.ActiveWorksheet(), CompanyName(std::move(user)), NumberField(params, 8),
                          NumberField(params, 9), std::time(nullptr));
}

std::string FileKind(OutputFormat format) {
  return format == OutputFormat::Pdf ? "PDF" : "workbook";
}

}  // namespace

int RunReport(const ReportRequest& request, const Console& console, ReportStats* stats) {
  const std::string params = ParamsOf(request.params, request.options);
  const bool toStandardOutput = request.output == kStandardOutput;
  CheckOutputs(request);
  const OutputFormat format = ResolveOutputFormat(request.output, request.format);
  // Where the workbook of a failed run goes when a file stands at the target.
  if (!toStandardOutput)
    RequireApartFromDatabase(FailedOutputPath(request.output, format),
                             "-o (a failed run's " + FileKind(format) + ")", request.database);
  // A progress reader that goes away ends the progress, not the report; a workbook that cannot reach
  // standard output is a failure with a message.
  process::WritesToClosedPipesFail();
  const auto database = OpenDatabaseFile(request.database, false, &console.err);
  RequireReportTables(*database, request.database.path, GroupingField(params));
  // Before any log is attached: the count is the command line's, not the report's.
  const std::optional<HoursWithoutOrder> withoutOrder = CountHoursWithoutOrder(*database, params);

  // What the database ran, after its dialect: from the report's first statement on.
  std::ofstream adaptedLog;
  if (!request.adaptedSqlLog.empty()) {
    adaptedLog.open(request.adaptedSqlLog, std::ios::binary | std::ios::trunc);
    if (!adaptedLog) throw UsageError("--sql-log-adapted: cannot write " + request.adaptedSqlLog);
    LogAdaptedStatements(*database, adaptedLog);
  }

  // The component's statements go through the log when one is asked for; the host's own lookups do not.
  std::ofstream log;
  std::shared_ptr<host::IDatabase> component = database;
  if (!request.sqlLog.empty()) {
    log.open(request.sqlLog, std::ios::binary | std::ios::trunc);
    if (!log) throw UsageError("--sql-log: cannot write " + request.sqlLog);
    component = std::make_shared<LoggingDatabase>(database, log);
  }
  const auto watch = std::make_shared<SelectionWatch>(component);
  component = watch;

  ConsoleUiScope ui(console.err);
  auto progress = std::make_shared<console::ConsoleProgress>(console.err, ProgressStyleOf(console));
  auto excel = std::make_shared<workbook::Application>();
  MainClass report;
  report.us = MakeUser(request, database, component);
  // The finished rows leave memory while the report runs: a workbook streams them to its file, a PDF is drawn
  // from them at the end.
  const auto sealing = std::make_shared<SealingProgress>(
      progress, excel,
      format == OutputFormat::Xlsx ? std::optional(workbook::StreamOptions{}) : std::nullopt);
  report.SetMother = sealing;
  report.setExcelObj(excel);
  const auto start = std::chrono::steady_clock::now();
  const bool written = report.OpenRs(params);
  const auto ran = std::chrono::steady_clock::now();
  progress->Finish();

  // A run that says it succeeded but left a reason in the trail has not produced the report asked for.
  const bool failed = !written || !report.m_error.empty();
  if (failed) {
    EnsureTrailWorkbook(*excel, report.m_error);
    PrintFailure(console, report.m_error);
  }
  sealing->RaiseFailure();
  const workbook::PrintSetup print = PrintSetupOf(*excel, params, MakeUser(request, database, database));
  const Saving saving{*excel->ActiveWorkbook(), format, print};
  std::string savedAs = request.output;
  if (failed) {
    savedAs = SaveTrail(saving, request.output, console, *progress);
  } else {
    Save(saving, request.output, console, *progress);
  }
  progress->Finish();
  if (log.is_open()) {
    log.close();
    if (!log) throw std::runtime_error("--sql-log: cannot write " + request.sqlLog);
  }
  if (adaptedLog.is_open()) {
    LogAdaptedStatements(*database, std::nullopt);
    adaptedLog.close();
    if (!adaptedLog) throw std::runtime_error("--sql-log-adapted: cannot write " + request.adaptedSqlLog);
  }
  if (stats) {
    stats->cellsWritten = excel->ActiveWorksheet()->CellCount();
    stats->runSeconds = std::chrono::duration<double>(ran - start).count();
    stats->saveSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - ran).count();
  }
  if (failed) {
    if (savedAs != request.output) {
      console.err << "velmoric: " << request.output << " was left as it was; the " << FileKind(format)
                  << " with the error trail is " << savedAs << '\n';
    } else if (!toStandardOutput) {
      console.err << "velmoric: the " << FileKind(format) << " with the error trail is " << savedAs << '\n';
    }
    return kFailed;
  }
  if (!console.quiet) WarnOfAnEmptySelection(*watch, console);
  if (!console.quiet && withoutOrder)
    console.err << "velmoric: warning: " << HoursWithoutOrderWarning(*withoutOrder, "this report") << '\n';
  if (!console.quiet && !toStandardOutput) SayWhereItWent(console, request.output);
  return kSuccess;
}

}  // namespace velmoric::cli
