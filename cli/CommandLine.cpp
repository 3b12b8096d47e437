/*
 * Builds the command line from six subcommands and runs the one that was given. Each Add…Command
 * registers a CLI11 subcommand with its options and returns it paired with a closure that runs it.
 * The options that belong to the subcommand sit in shared pointers that the closure keeps alive.
 * The ones all commands share go into one CommonOptions, which the closures hold by reference.
 * RunCommandLine catches a mistyped command before CLI11 parses. It turns parse errors into usage
 * messages with a suggested name, then hands the parsed subcommand to Run. Run applies the common
 * options, maps each kind of exception to an exit code and checks that the output reached its
 * file.
 */
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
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
#include "cli/Suggestion.h"
#include "cli/Versions.h"
#include "console/ConsoleProgress.h"
#include "runtime/Error.h"

namespace velmoric::cli {
namespace {

// Every command's help ends in its own exit codes; a command without them would show the program's footer,
// whose exit code 1 speaks of reports and queries.
constexpr const char* kQueryExitCodes =
    "Exit codes: 0 success, 1 the query failed (the reason is on standard error), 2 usage error.";

// With schemaOnly the counts in the summary are not printed, since no demo data was made.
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
  // Held in shared pointers because CLI11 writes into them while parsing, after this function has
  // returned; the run closure keeps them alive.
  auto options = std::make_shared<DemoOptions>();
  auto force = std::make_shared<bool>(false);
  command->add_option("FILE", common.database.path, "The database file to create, or odbc:CONNECTION")
      ->required();
  command->add_option("--employees", options->employees, "Number of employees")
      ->check(CLI::Range(1, 100000))
      ->capture_default_str();
  // The help text describes the default instead of showing a captured value.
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
  // common is captured by reference; it lives in RunCommandLine through both parsing and running.
  return {command, [options, force, &common](const Console& console) {
            const std::string& path = common.database.path;
            // Progress as the report shows it: a bar on a terminal, lines otherwise, none when quiet.
            console::ConsoleProgress progress(console.err, console.quiet ? console::ProgressStyle::Quiet
                                                           : console.errIsTerminal
                                                               ? console::ProgressStyle::Bar
                                                               : console::ProgressStyle::Lines);
            // A copy, so the pointer to this call's local progress is never stored in the parsed
            // options.
            DemoOptions run = *options;
            run.progress = &progress;
            // The path decides the host: odbc:... fills a server database, anything else creates a
            // file.
            const DemoSummary summary = IsServerDatabase(path)
                                            ? CreateServerDemoDatabase(common.database, run, *force)
                                            : CreateDemoDatabase(path, run, *force);
            progress.Finish();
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
  auto csv = std::make_shared<bool>(false);
  command
      ->add_option(
          "--format", request->format,
          "table (aligned, numbers as --locale writes them), csv (\",\" between fields, \".\" as "
          "decimal mark, for programs) or csv-excel (\";\" between fields, decimal comma, byte-order "
          "mark, a text that starts with = + - @ gets an apostrophe: the one to open in a spreadsheet)")
      ->check(CLI::IsMember({"table", "csv", "csv-excel"}))
      ->capture_default_str();
  command->add_flag("--csv", *csv, "The same as --format csv");
  AddLocaleOption(*command, common);
  command->footer(kQueryExitCodes);
  // The command itself is captured so the closure can ask whether --format was given on the line.
  return {command, [request, csv, command, &common](const Console& console) {
            request->database = common.database;
            // --csv alone sets csv. --csv with --format csv is accepted. --csv with --format table
            // is a usage error. count sees only words on the line, so a default format never
            // contradicts.
            if (*csv) {
              if (command->count("--format") > 0 && request->format != "csv")
                throw UsageError("--csv is --format csv and contradicts --format " + request->format);
              request->format = "csv";
            }
            return RunProjectReport(*request, console);
          }};
}

Subcommand AddSqlCommand(CLI::App& app, CommonOptions& common) {
  auto* command = app.add_subcommand(
      "sql", "Run one statement through the report object's SQL pass-through and print its rows");
  AddDatabaseOptions(*command, common);
  auto request = std::make_shared<SqlRequest>();
  command
      ->add_option("SQL", request->sql,
                   "The statement, in SQL Server's dialect (the database's own with --native)")
      ->required();
  command->add_flag("--native", request->native,
                    "Send the statement to the database unchanged, in its own SQL (SQLite's, the server's)");
  command->add_flag("--csv", request->csv, "Print CSV instead of an aligned table");
  command->add_flag("--write", request->writable, "Open the database for writing (read-only otherwise)");
  AddLocaleOption(*command, common);
  command->footer(kQueryExitCodes);
  return {command, [request, &common](const Console& console) {
            // Copied at run time, after parsing has filled common.database.
            request->database = common.database;
            return RunSqlCommand(*request, console);
          }};
}

// Output that never reached its file (a full disk, /dev/full) must not pass for a success: the stream keeps
// the failure of any write, and the final flush shows what was still buffered.
int CheckOutputWritten(const Console& console, int code) {
  // The flush comes first so that a failure of still-buffered bytes shows in the stream's state.
  console.out.flush();
  if (console.out) return code;
  console.err << "velmoric: cannot write the output"
              << (errno ? std::string(": ") + std::strerror(errno) : "") << '\n';
  return kFailed;
}

// Runs the parsed command; every error it raises becomes a line on the error stream and an exit code.
int Run(const Command& command, CommonOptions& common, const Console& console) {
  try {
    // Inside the try, so an error from the common options becomes an exit code like any other.
    ApplyCommonOptions(common);
    // The quiet setting comes from the parsed options, not from the console the caller passed in.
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

// CLI11 takes a mistyped command for a missing one; this names it, the command it was likely meant to be,
// and the commands there are.
std::optional<std::string> UnknownCommand(int argc, const char* const* argv,
                                          const std::vector<Subcommand>& subcommands) {
  // No word, an option in the command's place, or an empty word is left to CLI11's own messages.
  if (argc < 2 || argv[1][0] == '-' || argv[1][0] == '\0') return std::nullopt;
  std::vector<std::string> names;
  for (const Subcommand& subcommand : subcommands) {
    // An exact name is a known command, so there is nothing to report.
    if (subcommand.app->get_name() == argv[1]) return std::nullopt;
    names.push_back(subcommand.app->get_name());
  }
  std::string known;
  for (const std::string& name : names) known += (known.empty() ? "" : ", ") + name;
  // ClosestName may find no likely name; then the message only lists the commands.
  const auto meant = ClosestName(argv[1], names);
  return "unknown command \"" + std::string(argv[1]) + "\"" +
         (meant ? "; did you mean " + *meant + "?" : "") + " (commands: " + known + ")";
}

// Every name an option of the command goes by, with its dashes.
std::vector<std::string> OptionNames(const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::Option* option : command.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

bool LooksLikeOption(const std::string& word) {
  // A dash followed by a digit or a dot is a negative number, so "-5" and "-.5" count as values; a
  // lone "-" is not an option either.
  return word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9') && word[1] != '.';
}

// For words CLI11 did not expect: the first that is an option the command does not have, with the option it
// was likely meant to be. nullopt when every option is known (a stray value).
std::optional<std::string> UnknownOption(int argc, const char* const* argv, const CLI::App& app,
                                         const std::vector<Subcommand>& subcommands) {
  const CLI::App* command = &app;
  // When argv[1] names a subcommand, its options are checked from the next word on; otherwise the
  // top-level app's options from the first word.
  int first = 1;
  for (const Subcommand& subcommand : subcommands) {
    if (argc > 1 && subcommand.app->get_name() == argv[1]) {
      command = subcommand.app;
      first = 2;
    }
  }
  const std::vector<std::string> names = OptionNames(*command);
  for (int i = first; i < argc; ++i) {
    const std::string word = argv[i];
    // Words after "--" are values, never options.
    if (word == "--") break;
    if (!LooksLikeOption(word)) continue;
    // "--month=3" is checked as "--month".
    const std::string name = word.substr(0, word.find('='));
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    const auto meant = ClosestName(name, names);
    return "unknown option " + name + (meant ? "; did you mean " + *meant + "?" : "");
  }
  return std::nullopt;
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, const Console& console) {
  CLI::App app{
      "Velmoric: the monthly hours report \"Akkumulerte timer pr. ansatt/timeart/kunde/dag\" as a workbook, "
      "and the company and project queries, over a time-registration database.",
      "velmoric"};
  // Exactly one command per run; none is a parse error.
  app.require_subcommand(1);
  app.set_version_flag("--version", VersionText(VELMORIC_VERSION));
  app.footer(
      "Exit codes: 0 success, 1 the report or query failed, 2 usage error. Help on a command: "
      "velmoric COMMAND --help");
  CommonOptions common;
  const std::vector<Subcommand> subcommands = {
      AddDemoCommand(app, common),          AddReportCommand(app, common), AddClientNameCommand(app, common),
      AddProjectReportCommand(app, common), AddSqlCommand(app, common),    AddHoursCommand(app, common),
  };
  // Checked before parsing because CLI11 would report the mistyped command as a missing one.
  if (const auto unknown = UnknownCommand(argc, argv, subcommands)) {
    console.err << "velmoric: " << *unknown << "\nRun with --help for more information.\n";
    return kUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version: their text is the command's output, and checked like it.
    if (e.get_exit_code() == 0) return CheckOutputWritten(console, app.exit(e, console.out, console.err));
    // Words left over, or a mistyped option in the command's place ("velmoric --verison").
    const bool misread =
        dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr ||
        (argc > 1 && argv[1][0] == '-' && dynamic_cast<const CLI::RequiredError*>(&e) != nullptr);
    // When no unknown option turns up (a stray value), CLI11's own message is printed instead.
    const auto unknown = misread ? UnknownOption(argc, argv, app, subcommands) : std::nullopt;
    console.err << "velmoric: " << (unknown ? *unknown : std::string(e.what()))
                << "\nRun with --help for more information.\n";
    return kUsage;
  }
  for (const Subcommand& subcommand : subcommands) {
    // require_subcommand(1) leaves at most one parsed; the final kUsage is only reached if none
    // is.
    if (subcommand.app->parsed()) return Run(subcommand.run, common, console);
  }
  return kUsage;
}

}  // namespace velmoric::cli
