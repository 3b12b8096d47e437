#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "cli/CommonOptions.h"
#include "cli/DbCommands.h"
#include "cli/DemoData.h"
#include "cli/ReportArguments.h"
#include "cli/ServerDatabase.h"
#include "cli/ServerDemo.h"
#include "runtime/Error.h"

namespace velmoric::cli {
namespace {

// Every command's help ends in its own exit codes; a command without them would show the program's footer,
// whose exit code 1 speaks of reports and queries.
constexpr const char* kQueryExitCodes =
    "Exit codes: 0 success, 1 the query failed (the reason is on standard error), 2 usage error.";

void PrintSummary(const Console& console, const std::string& path, const DemoSummary& s, bool schemaOnly) {
  if (schemaOnly) {
    console.out << "Created " << path << ": the tables without data; client year " << kDemoYear
                << ", client number 1\n";
    return;
  }
  console.out << "Created " << path << ": " << s.employees << " employees, " << s.transactions
              << " transactions with " << s.invoiceLines << " invoice lines, " << s.customers
              << " customers, " << s.orders << " orders, " << s.projects << " projects; client year "
              << kDemoYear << ", client number 1\n";
}

Subcommand AddDemoCommand(CLI::App& app, CommonOptions& common) {
  auto* command = app.add_subcommand(
      "demo-db",
      "Create a database file (or fill an empty server database, odbc:...) with the schema and deterministic "
      "Norwegian demo data for 2024");
  auto options = std::make_shared<DemoOptions>();
  auto force = std::make_shared<bool>(false);
  command->add_option("FILE", common.database.path, "The database file to create, or odbc:CONNECTION")
      ->required();
  command->add_option("--employees", options->employees, "Number of employees")
      ->check(CLI::Range(1, 100000))
      ->capture_default_str();
  command
      ->add_option(
          "--transactions", options->transactions,
          "Number of time transactions, 0 for none (default: about two per employee and working day)")
      ->check(CLI::Range(int64_t{0}, int64_t{100000000}));
  command->add_option("--months", options->months, "Months of 2024 with transactions, from January on")
      ->check(CLI::Range(1, 12))
      ->capture_default_str();
  command->add_option("--seed", options->seed, "Seed of the generator; the same seed gives the same data")
      ->capture_default_str();
  command->add_flag(
      "--schema-only", options->schemaOnly,
      "Only the tables and the user settings (client year 2024, client number 1), no demo data");
  command->add_flag("--force", *force, "Replace FILE when it exists (on a server: the tables)");
  AddServerOptions(*command, common);
  AddQuietOption(*command, common, "Print nothing on success");
  command->footer(
      "Exit codes: 0 the database was created, 1 writing it failed (no half-made file is left), 2 usage "
      "error (nothing written).");
  return {command, [options, force, &common](const Console& console) {
            const std::string& path = common.database.path;
            const DemoSummary summary = IsServerDatabase(path)
                                            ? CreateServerDemoDatabase(common.database, *options, *force)
                                            : CreateDemoDatabase(path, *options, *force);
            if (!common.quiet) PrintSummary(console, path, summary, options->schemaOnly);
            return kSuccess;
          }};
}

Subcommand AddClientNameCommand(CLI::App& app, CommonOptions& common) {
  auto* command = app.add_subcommand("client-name", "Print the company name of the database");
  AddDatabaseOptions(*command, common);
  command->footer(kQueryExitCodes);
  return {command, [&common](const Console& console) { return RunClientName(common.database, console); }};
}

Subcommand AddProjectReportCommand(CLI::App& app, CommonOptions& common) {
  auto* command = app.add_subcommand(
      "project-report", "Print the profitability table of the projects --from to --to, with a header row");
  AddDatabaseOptions(*command, common);
  auto request = std::make_shared<ProjectReportRequest>();
  command->add_option("--from", request->from, "First project number")->required();
  command->add_option("--to", request->to, "Last project number")->required();
  command->add_flag("--csv", request->csv, "Print CSV instead of an aligned table");
  AddLocaleOption(*command, common);
  command->footer(kQueryExitCodes);
  return {command, [request, &common](const Console& console) {
            request->database = common.database;
            return RunProjectReport(*request, console);
          }};
}

Subcommand AddSqlCommand(CLI::App& app, CommonOptions& common) {
  auto* command = app.add_subcommand(
      "sql", "Run one statement through the report object's SQL pass-through and print its rows");
  AddDatabaseOptions(*command, common);
  auto request = std::make_shared<SqlRequest>();
  command->add_option("SQL", request->sql, "The statement, in SQL Server's dialect or SQLite's")->required();
  command->add_flag("--csv", request->csv, "Print CSV instead of an aligned table");
  command->add_flag("--write", request->writable, "Open the database for writing (read-only otherwise)");
  AddLocaleOption(*command, common);
  command->footer(kQueryExitCodes);
  return {command, [request, &common](const Console& console) {
            request->database = common.database;
            return RunSqlCommand(*request, console);
          }};
}

// Output that never reached its file (a full disk, /dev/full) must not pass for a success: the stream keeps
// the failure of any write, and the final flush shows what was still buffered.
int CheckOutputWritten(const Console& console, int code) {
  console.out.flush();
  if (console.out) return code;
  console.err << "velmoric: cannot write the output"
              << (errno ? std::string(": ") + std::strerror(errno) : "") << '\n';
  return kFailed;
}

// Runs the parsed command; every error it raises becomes a line on the error stream and an exit code.
int Run(const Command& command, CommonOptions& common, const Console& console) {
  try {
    ApplyCommonOptions(common);
    const Console commandConsole{console.out, console.err, console.errIsTerminal, common.quiet};
    return CheckOutputWritten(console, command(commandConsole));
  } catch (const UsageError& e) {
    console.err << "velmoric: " << e.what() << '\n';
    return kUsage;
  } catch (const runtime::Error& e) {
    console.err << "velmoric: " << e.Description() << '\n';
    return kFailed;
  } catch (const std::bad_alloc&) {
    console.err << "velmoric: " << runtime::StandardMessage(runtime::ErrorNumber::OutOfMemory) << '\n';
    return kFailed;
  } catch (const std::exception& e) {
    console.err << "velmoric: " << e.what() << '\n';
    return kFailed;
  }
}

// CLI11 takes a mistyped command for a missing one; this names it and the commands there are.
std::optional<std::string> UnknownCommand(int argc, const char* const* argv,
                                          const std::vector<Subcommand>& subcommands) {
  if (argc < 2 || argv[1][0] == '-' || argv[1][0] == '\0') return std::nullopt;
  std::string known;
  for (const Subcommand& subcommand : subcommands) {
    if (subcommand.app->get_name() == argv[1]) return std::nullopt;
    known += (known.empty() ? "" : ", ") + subcommand.app->get_name();
  }
  return "unknown command \"" + std::string(argv[1]) + "\" (commands: " + known + ")";
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, const Console& console) {
  CLI::App app{
      "Velmoric: the monthly hours report \"Akkumulerte timer pr. ansatt/timeart/kunde/dag\" as a workbook, "
      "and the company and project queries, over a time-registration database.",
      "velmoric"};
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("velmoric ") + VELMORIC_VERSION);
  app.footer(
      "Exit codes: 0 success, 1 the report or query failed, 2 usage error. Help on a command: "
      "velmoric COMMAND --help");
  CommonOptions common;
  const std::vector<Subcommand> subcommands = {
      AddDemoCommand(app, common),          AddReportCommand(app, common), AddClientNameCommand(app, common),
      AddProjectReportCommand(app, common), AddSqlCommand(app, common),
  };
  if (const auto unknown = UnknownCommand(argc, argv, subcommands)) {
    console.err << "velmoric: " << *unknown << "\nRun with --help for more information.\n";
    return kUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e, console.out, console.err);  // --help
    console.err << "velmoric: " << e.what() << "\nRun with --help for more information.\n";
    return kUsage;
  }
  for (const Subcommand& subcommand : subcommands) {
    if (subcommand.app->parsed()) return Run(subcommand.run, common, console);
  }
  return kUsage;
}

}  // namespace velmoric::cli
