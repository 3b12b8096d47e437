/*
 * Times the two hours reports on a server database and sets them beside the SQLite times the
 * caller measured. RunServerBench saves the password first, makes sure the server holds the
 * benchmark's data, then times the per-employee and all-employees reports through the same
 * RunReport path the command line uses, putting the password back before each one. It prints a
 * table of both hosts' seconds with the server's time as a multiple of the embedded one.
 */
#include "ServerBench.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "cli/Console.h"
#include "cli/DemoData.h"
#include "cli/ReportCommand.h"
#include "cli/ServerDatabase.h"
#include "cli/ServerDemo.h"

namespace velmoric::bench {
namespace {

// Seconds since start on the steady clock, so a change of the system clock during a run cannot
// bend the figure.
double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A connection takes the password out of the environment; the benchmark connects several times, so it
// keeps the password and puts it back before each.
class Password {
 public:
  // The variable is read once, when the object is made; unset leaves value_ empty.
  Password() {
    if (const char* value = std::getenv(cli::kPasswordVariable)) value_ = value;
  }
  void Restore() const {
    // An empty saved value writes nothing back, so an unset password stays unset.
    if (!value_.empty()) setenv(cli::kPasswordVariable, value_.c_str(), 1);
  }

 private:
  std::string value_;
};

// Loads the benchmark's data (the same options and seed as the cached file) unless the server has it.
void EnsureServerData(const ServerBenchSettings& s) {
  cli::DatabaseFile target;
  target.path = s.server;
  cli::DemoOptions options;
  options.employees = s.employees;
  options.transactions = s.transactions;
  options.seed = 2024;
  const auto start = std::chrono::steady_clock::now();
  try {
    const cli::DemoSummary summary = cli::CreateServerDemoDatabase(target, options, false);
    std::printf("server: loaded in %.1f s: %d employees, %lld transactions\n", Since(start),
                summary.employees, static_cast<long long>(summary.transactions));
  } catch (const cli::UsageError& e) {
    // Only a usage error that says the server already holds data counts as "loaded"; every other
    // usage error, and every other exception, goes on to the caller.
    if (std::string(e.what()).find("already holds") == std::string::npos) throw;
    std::printf("server: holds the data already\n");
  }
}

double TimeServerReport(const ServerBenchSettings& s, bool perEmployee, const char* label,
                        const char* workbook) {
  cli::ReportRequest request;
  request.database.path = s.server;
  cli::ReportOptions options;
  options.year = cli::kDemoYear;
  options.month = s.month;
  options.perEmployee = perEmployee;
  request.options = options;
  request.output = s.outputFolder + "/" + workbook;
  std::ostringstream out;
  std::ostringstream err;
  // Not a terminal and quiet: the report's output lands in the string streams, and the error text
  // is used only in the exception when the report fails.
  const cli::Console console{out, err, false, true};
  cli::ReportStats stats;
  const auto start = std::chrono::steady_clock::now();
  // The time covers the whole run, saving the workbook included, as the embedded figures do.
  const int code = cli::RunReport(request, console, &stats);
  const double seconds = Since(start);
  if (code != 0) throw std::runtime_error(std::string(label) + " on the server failed: " + err.str());
  std::printf("%-22s %7.3f s  (run %.3f s, save %.3f s)  %8zu cells\n", label, seconds, stats.runSeconds,
              stats.saveSeconds, stats.cellsWritten);
  return seconds;
}

}  // namespace

void RunServerBench(const ServerBenchSettings& settings, const HostTimes& embedded) {
  // Taken before EnsureServerData, whose loading connects and so takes the password out of the
  // environment.
  const Password password;
  EnsureServerData(settings);
  HostTimes server;
  password.Restore();
  server.perEmployee =
      TimeServerReport(settings, true, "server per-employee", "bench-server-per-employee.xlsx");
  password.Restore();
  server.allTogether =
      TimeServerReport(settings, false, "server all-employees", "bench-server-all-employees.xlsx");
  std::printf("%-22s %10s %10s %7s\n", "report", "SQLite", "server", "ratio");
  // Ratio is server over embedded: 0.5 s embedded and 2.0 s on the server print 4.0x.
  std::printf("%-22s %9.3fs %9.3fs %6.1fx\n", "per employee", embedded.perEmployee, server.perEmployee,
              server.perEmployee / embedded.perEmployee);
  std::printf("%-22s %9.3fs %9.3fs %6.1fx\n", "all employees", embedded.allTogether, server.allTogether,
              server.allTogether / embedded.allTogether);
}

}  // namespace velmoric::bench
