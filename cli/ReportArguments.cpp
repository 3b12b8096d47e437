/*
 * Registers the `report` and `hours` subcommands on a CLI11 app. Each keeps its parsed values in
 * an args struct owned through a shared_ptr by the returned run callback, so the storage the
 * options write into outlives parsing. When the callback runs, it first refuses report settings
 * given beside --params. It then builds the request either from the raw parameter string or from
 * the friendly options, which need --year and --month, and passes it to RunReport or RunHours.
 */
#include "cli/ReportArguments.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <map>
#include <memory>

#include "cli/HourRowsWriter.h"
#include "cli/HoursCommand.h"
#include "cli/ReportCommand.h"

namespace velmoric::cli {
namespace {

// Everything the options fill in, kept alive for the command that runs after parsing.
struct ReportArgs {
  ReportRequest request;
  ReportOptions options;
  std::string params;
  // Parsed client values wait here; Finish copies them into the request only when the option was
  // actually given, so a request field left unset differs from an explicit 0.
  int clientYear = 0;
  int clientNumber = 0;
  // Finish inverts this flag into options.perEmployee.
  bool allTogether = false;
};

// The host's parameter string, with the component's rules for its fields: the two switches of fields 10 and
// 11 are read as Booleans, those of 13 and 14 are on only for -1.
void AddParamsOption(CLI::App& command, std::string& params, const std::string& replaces) {
  // This only registers the string; nothing here splits the fields or checks their count.
  command.add_option(
      "--params", params,
      "The host's own parameter string in place of " + replaces +
          " (--year to --include-without-order, which it excludes): fields separated by \"|\", at least 14. "
          "Fields: 2 employees, 3 activities, 4 and 5 customers from and to, 6 and 7 orders from and to, "
          "8 year, 9 month, 10 all together and 11 shading (True, False or a number; any number but 0 is "
          "true), 12 grouping (1 customer, 2 order, 0 none), 13 type 5 and 14 without order (true only for "
          "-1), 15 activity types");
}

// The friendly options; --params takes their place (see RefuseSettingsBesideParams). The selection alone
// leaves out what only changes the sheet's look (--shading).
std::vector<CLI::Option*> AddSettings(CLI::App& command, ReportOptions& o, bool& allTogether,
                                      bool selectionOnly = false) {
  // CheckedTransformer matches these words ignoring case, so --group ORDER maps to
  // Grouping::Order, and any other word fails at parse time.
  const std::map<std::string, Grouping> groupings = {
      {"customer", Grouping::Customer}, {"order", Grouping::Order}, {"none", Grouping::None}};
  // The returned pointers are the list RefuseSettingsBesideParams checks: an option registered on
  // the command but left out of this vector could be given beside --params without complaint.
  std::vector<CLI::Option*> settings = {
      command.add_option("--year", o.year, "Year of the report")->check(CLI::Range(1900, 9999)),
      command.add_option("--month", o.month, "Month of the report, 1 to 12")->check(CLI::Range(1, 12)),
      command.add_option("--employees", o.employees,
                         "Employee numbers, e.g. \"101..105;110\" (default: all)"),
      command.add_option("--activities", o.activities,
                         "Hour activity numbers, e.g. \"10;11\" (default: all)"),
      command.add_option("--activity-types", o.activityTypes, "Hour activity type numbers (default: all)"),
      command.add_option("--customer-from", o.customerFrom, "First customer number (with --group customer)"),
      command.add_option("--customer-to", o.customerTo, "Last customer number (with --group customer)"),
      command.add_option("--order-from", o.orderFrom, "First order number (with --group order)"),
      command.add_option("--order-to", o.orderTo, "Last order number (with --group order)"),
      command
          .add_option("--group", o.grouping, "Billable hours per customer (default), per order, or neither")
          ->transform(CLI::CheckedTransformer(groupings, CLI::ignore_case))
          ->option_text("customer|order|none"),
      command.add_flag("--all-together", allTogether,
                       selectionOnly
                           ? "All selected employees, as the report's one block for all of them has "
                             "them (default: the employees of the employee table, one block each)"
                           : "One block for all selected employees (default: one block per employee)"),
      command.add_flag("--include-type5", o.includeType5, "Count transactions of type 5 as well"),
      command.add_flag("--include-without-order", o.includeWithoutOrder,
                       "With --group order: count billable hours without an order as well"),
  };
  // `hours` passes selectionOnly true, so --shading is not registered on it at all.
  if (!selectionOnly)
    settings.push_back(command.add_flag("--shading", o.shading, "Shade every second data row"));
  return settings;
}

// Registers the options only `report` has: the target and its format, overwriting, the client
// override, the two statement logs and the shared locale and quiet options.
void AddRunOptions(CLI::App& command, ReportArgs& a, CommonOptions& common) {
  ReportRequest& r = a.request;
  command
      .add_option("-o,--output", r.output,
                  "The file to write, .xlsx or .pdf by its extension (a link is followed; - for standard "
                  "output)")
      ->capture_default_str();
  command.add_option("--format", r.format,
                     "xlsx or pdf: the format of an -o name without extension, or of - (default: xlsx)");
  command.add_flag(
      "--force", r.force,
      "Replace the -o file even when it is write-protected; without -o, replace ./" + ReportRequest{}.output);
  // A client year or number of 0 is passed on: the report itself refuses it and says so in its trail.
  command.add_option("--client-year", a.clientYear, "Client year (default: the database's user settings)");
  command.add_option("--client-number", a.clientNumber,
                     "Client number (default: the database's user settings)");
  command.add_option("--sql-log", r.sqlLog,
                     "Write every statement the report sends to this file, each followed "
                     "by a line GO");
  command.add_option("--sql-log-adapted", r.adaptedSqlLog,
                     "Write every statement as the database ran it (after the dialect's adaptation, with "
                     "its bound values as comment lines), each followed by an empty line");
  AddLocaleOption(command, common);
  AddQuietOption(command, common, "No progress and no message on success");
}

// The parameter string holds every report setting: one given beside it as well would be taken from one of
// the two and silently dropped from the other. Said once here rather than on each option's help line.
void RefuseSettingsBesideParams(const CLI::App& command, const std::vector<CLI::Option*>& settings) {
  // Without --params there is nothing to refuse; with it, the error names the first setting in
  // list order that was given.
  if (command.count("--params") == 0) return;
  for (const CLI::Option* setting : settings) {
    if (setting->count() > 0)
      throw UsageError("--params excludes " + setting->get_name() +
                       ": give the report's settings as options or as the parameter string, not both");
  }
}

// Without -o the report goes to ./report.xlsx, which a later run of the same line must not replace without a
// word: an earlier report standing there is refused unless --force. An -o that names it keeps replacing it.
void RefuseDefaultOverwrite(const CLI::App& command, const ReportRequest& request) {
  // An explicit -o or --force skips the check, so it guards only the default name.
  if (command.count("--output") > 0 || request.force) return;
  std::error_code error;
  // symlink_status does not follow links, so even a dangling link at the default name counts as an
  // earlier report.
  if (std::filesystem::exists(std::filesystem::symlink_status(request.output, error))) {
    throw UsageError("./" + request.output +
                     " exists already (no -o was given): give -o NAME, or --force to " + "replace it");
  }
}

// Either the parameter string or the options with --year and --month; UsageError when neither is given.
void RequireMonth(const CLI::App& command) {
  // The parameter string carries year and month itself (fields 8 and 9), so it needs neither
  // option.
  if (command.count("--params") > 0) return;
  if (command.count("--year") == 0 || command.count("--month") == 0) {
    throw UsageError(command.get_name() +
                     ": give --year and --month, or the whole parameter string with --params");
  }
}

// The request as the parsed options make it; UsageError when neither --params nor --year and --month is
// given.
ReportRequest Finish(ReportArgs& a, CLI::App& command, const CommonOptions& common) {
  // Works on a copy; the shared args keep their parsed values.
  ReportRequest request = a.request;
  request.database = common.database;
  // Only options the user gave override, so otherwise the request's client fields stay as they
  // are.
  if (command.count("--client-year") > 0) request.clientYear = a.clientYear;
  if (command.count("--client-number") > 0) request.clientNumber = a.clientNumber;
  // With --params the friendly options are not copied at all; the string alone carries the
  // settings.
  if (command.count("--params") > 0) {
    request.params = a.params;
    return request;
  }
  RequireMonth(command);
  request.options = a.options;
  // --all-together off, the default, gives perEmployee true: one block per employee.
  request.options->perEmployee = !a.allTogether;
  return request;
}

// Everything the options of `hours` fill in.
struct HoursArgs {
  HoursRequest request;
  ReportOptions options;
  std::string params;
  bool allTogether = false;
};

}  // namespace

Subcommand AddHoursCommand(CLI::App& app, CommonOptions& common) {
  auto* command = app.add_subcommand(
      "hours",
      "Write the report's hours as data: one row per employee, date, hour activity and customer or order "
      "(CSV or JSON)");
  // Shared with the callback below, which runs after parsing and still needs the storage the
  // options fill in.
  auto args = std::make_shared<HoursArgs>();
  AddDatabaseOptions(*command, common);
  AddParamsOption(*command, args->params, "the selection");
  // The settings list is shared for the same reason; true leaves out --shading and switches the
  // --all-together help text.
  auto settings = std::make_shared<std::vector<CLI::Option*>>(
      AddSettings(*command, args->options, args->allTogether, true));
  HoursRequest& r = args->request;
  command->add_option("-o,--output", r.output, "The file to write (- for standard output)")
      ->capture_default_str();
  // IsMember refuses any other word at parse time; when --format is not given, r.format keeps
  // whatever default HoursRequest sets.
  command
      ->add_option(
          "--format", r.format,
          "csv (\",\" and \".\", texts as they are, for programs), csv-excel (\";\", decimal comma, "
          "byte-order mark, a text that starts with = + - @ gets an apostrophe: the one to open in a "
          "spreadsheet), json (one array) or jsonl (one object per line); default: from the -o name (.json, "
          ".jsonl), else csv")
      ->check(CLI::IsMember({"csv", "csv-excel", "json", "jsonl"}));
  command->add_flag("--force", r.force, "Replace the -o file even when it is write-protected");
  AddQuietOption(*command, common, "No message on success");
  command->footer(
      "Columns: employee_number, employee_name, date (YYYY-MM-DD), activity_number, activity_name, "
      "customer_number and customer_name (order_number and order_name with --group order; empty for "
      "non-billable hours and with --group none), billable (1 or 0; true or false in JSON), hours (as the "
      "report holds them: at most 4 decimals, no exponent).\n"
      "Exit codes: 0 the rows were written, 1 the query failed, or a row's hours are no figure the report "
      "can hold (Type mismatch, Overflow) (an -o file is left as it was), 2 usage error (nothing written; "
      "also for an -o name ending in .xlsx or .pdf).");
  // Mirrors Finish for HoursRequest, which has no client options: mixed settings are refused
  // first, then either the string or the options with --year and --month fill the request.
  return {command, [args, command, settings, &common](const Console& console) {
            RefuseSettingsBesideParams(*command, *settings);
            HoursRequest request = args->request;
            request.database = common.database;
            if (command->count("--params") > 0) {
              request.params = args->params;
            } else {
              RequireMonth(*command);
              request.options = args->options;
              request.options->perEmployee = !args->allTogether;
            }
            return RunHours(request, console);
          }};
}

Subcommand AddReportCommand(CLI::App& app, CommonOptions& common) {
  auto* command =
      app.add_subcommand("report", "Write the monthly hours report into a workbook (.xlsx) or a PDF (.pdf)");
  auto args = std::make_shared<ReportArgs>();
  AddDatabaseOptions(*command, common);
  AddParamsOption(*command, args->params, "the report settings");
  auto settings =
      std::make_shared<std::vector<CLI::Option*>>(AddSettings(*command, args->options, args->allTogether));
  AddRunOptions(*command, *args, common);
  command->footer(
      "Exit codes: 0 the report was written, 1 the report failed (the workbook or PDF holds the error trail "
      "in A1; when a file stands at -o already, it is kept and the trail goes to NAME.failed.xlsx, or "
      "NAME.failed.pdf, beside it), 2 usage error (nothing written).");
  // The checks run in order: mixed settings, then the request (which may demand --year and
  // --month), then the default-file check. Each comes before RunReport is called, so a usage error
  // at any step stops the run before RunReport.
  return {command, [args, command, settings, &common](const Console& console) {
            RefuseSettingsBesideParams(*command, *settings);
            const ReportRequest request = Finish(*args, *command, common);
            RefuseDefaultOverwrite(*command, request);
            return RunReport(request, console);
          }};
}

}  // namespace velmoric::cli
