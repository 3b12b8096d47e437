// The library's entry points (include/velmoric/Report.h): the report run the way the command line runs it,
// with the settings, the progress and the workbook handed over instead of printed, and no process-wide state
// touched (no signal handlers, no user interface installed: the component keeps the headless one).
#include "velmoric/Report.h"

#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>

#include "api/CallbackProgress.h"
#include "api/OpenDatabase.h"
#include "api/ReportParams.h"
#include "cli/DatabaseCompanions.h"
#include "cli/DatabaseFile.h"
#include "cli/HoursWithoutOrder.h"
#include "cli/TrailWorkbook.h"
#include "cli/UserContext.h"
#include "report/MainClass.h"
#include "runtime/Regional.h"
#include "sheet/MemoryWorkbook.h"
#include "xlsx/XlsxFile.h"

namespace velmoric {
namespace {

// A report that ran, with its workbook in memory.
struct Run {
  std::shared_ptr<workbook::Application> excel;
  ReportResult result;
};

runtime::RegionalSettings RegionalOf(const std::string& locale) {
  if (auto settings = runtime::RegionalByName(locale)) return *settings;
  std::string known;
  for (const std::string& name : runtime::RegionalNames()) known += (known.empty() ? "" : ", ") + name;
  throw std::invalid_argument("the locale \"" + locale + "\" is not one of " + known);
}

std::shared_ptr<cli::UserContext> MakeUser(const ReportRequest& request,
                                           const std::shared_ptr<host::IDatabase>& database) {
  auto user = std::make_shared<cli::UserContext>(database, database);
  if (request.clientYear)
    user->Override("client_year", runtime::Variant(std::to_string(*request.clientYear)));
  if (request.clientNumber)
    user->Override("client_number", runtime::Variant(std::to_string(*request.clientNumber)));
  return user;
}

// Runs the report object on the calling thread. Refused: nothing ran. A run that says it succeeded but
// left a reason in the trail has not produced the report asked for. Either way the workbook is there after
// a run, the trail's own when the report made none.
Run RunComponent(const ReportRequest& request) {
  Run run;
  std::string params;
  std::shared_ptr<host::IDatabase> database;
  try {
    params = api::ReportParams(request);
    database = api::OpenDatabase(request.database);
    cli::RequireReportTables(*database, request.database.location, cli::GroupingField(params));
  } catch (const std::exception& e) {
    run.result.outcome = Outcome::Refused;
    run.result.message = e.what();
    return run;
  }
  if (const auto withoutOrder = cli::CountHoursWithoutOrder(*database, params)) {
    run.result.transactionsWithoutOrder = withoutOrder->transactions;
    run.result.hoursWithoutOrder = withoutOrder->hours;
  }
  auto progress = std::make_shared<api::CallbackProgress>(request.progress);
  run.excel = std::make_shared<workbook::Application>();
  MainClass report;
  report.us = MakeUser(request, database);
  report.SetMother = progress;
  report.setExcelObj(run.excel);
  bool written = false;
  try {
    written = report.OpenRs(params);
  } catch (const std::exception& e) {
    if (report.m_error.empty()) report.m_error = e.what();
  }
  if (!written || !report.m_error.empty()) {
    run.result.outcome = Outcome::ReportFailed;
    run.result.trail = report.m_error;
    run.result.message = report.m_error;
    cli::EnsureTrailWorkbook(*run.excel, report.m_error);
  } else {
    run.result.outcome = Outcome::Succeeded;
  }
  progress->setInformation("Saving the workbook");
  return run;
}

// The run's result once its workbook has gone where save puts it; a save that raises makes it NotSaved.
template <typename Save>
ReportResult Finish(Run run, Save save) {
  if (run.result.outcome == Outcome::Refused) return run.result;
  try {
    save(*run.excel->ActiveWorkbook(), run.result);
  } catch (const std::exception& e) {
    run.result.outcome = Outcome::NotSaved;
    run.result.message = run.result.trail.empty() ? e.what() : run.result.trail + "\n" + e.what();
  }
  return run.result;
}

ReportResult Refused(const std::string& message) {
  ReportResult result;
  result.outcome = Outcome::Refused;
  result.message = message;
  return result;
}

// The regional format of the request for this thread and this call; a run started with a locale that is not
// known is refused before anything else.
template <typename Body>
ReportResult WithRegional(const ReportRequest& request, Body body) {
  try {
    const runtime::RegionalScope regional(RegionalOf(request.locale));
    return body();
  } catch (const std::exception& e) {
    return Refused(e.what());
  } catch (...) {
    return Refused("unknown failure");
  }
}

}  // namespace

ReportResult WriteReport(const ReportRequest& request, const std::string& path) {
  return WithRegional(request, [&] {
    cli::RequireApartFromDatabase(path, "WriteReport", api::FilesOf(request.database));
    return Finish(RunComponent(request), [&](const workbook::Workbook& book, ReportResult& result) {
      if (result.outcome == Outcome::Succeeded) {
        workbook::SaveXlsx(book, path);
        result.saved = true;
      } else {
        result.saved = workbook::SaveXlsxUnlessPresent(book, path);
      }
    });
  });
}

ReportResult MakeReport(const ReportRequest& request) {
  return WithRegional(request, [&] {
    return Finish(RunComponent(request), [](const workbook::Workbook& book, ReportResult& result) {
      std::ostringstream bytes;
      workbook::WriteXlsx(book, bytes);
      const std::string file = std::move(bytes).str();
      result.workbook.assign(file.begin(), file.end());
    });
  });
}

const char* LibraryVersion() {
  return VELMORIC_VERSION;
}

}  // namespace velmoric
