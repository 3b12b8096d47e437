// Times the hours report on a large generated database: one block per employee, one block for everyone, and
// plain SQLite queries that compute the same numbers, with cells written per second and peak memory. Each
// report keeps its own workbook in the build folder, so both can be looked at afterwards.

#include <sys/resource.h>

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>

#include "ReferenceQuery.h"
#include "cli/DemoData.h"
#include "cli/ReportCommand.h"

namespace {

using velmoric::cli::ReportOptions;
using velmoric::cli::ReportRequest;
using velmoric::cli::ReportStats;

struct Settings {
  int employees = 500;
  int64_t transactions = 1000000;
  int month = 3;
  std::string database;  // default: cached in the build folder, named after its size
};

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux counts kilobytes
}

void EnsureDatabase(const Settings& s) {
  if (std::filesystem::exists(s.database)) {
    std::printf("database: %s (cached)\n", s.database.c_str());
    return;
  }
  velmoric::cli::DemoOptions options;
  options.employees = s.employees;
  options.transactions = s.transactions;
  options.seed = 2024;
  velmoric::cli::DemoSummary summary;
  const double seconds =
      Seconds([&] { summary = velmoric::cli::CreateDemoDatabase(s.database, options, false); });
  std::printf("database: %s generated in %.1f s: %d employees, %lld transactions, %lld invoice lines\n",
              s.database.c_str(), seconds, summary.employees, static_cast<long long>(summary.transactions),
              static_cast<long long>(summary.invoiceLines));
}

// One report run as `velmoric report` makes it, workbook file included.
double TimeReport(const Settings& s, bool perEmployee, const char* label, const char* workbook) {
  ReportRequest request;
  request.database.path = s.database;
  ReportOptions options;
  options.year = velmoric::cli::kDemoYear;
  options.month = s.month;
  options.perEmployee = perEmployee;
  request.options = options;
  request.output = std::string(VELMORIC_BENCH_DATA) + "/" + workbook;
  std::ostringstream out;
  std::ostringstream err;
  const velmoric::cli::Console console{out, err, false, true};
  ReportStats stats;
  int code = 0;
  const double seconds = Seconds([&] { code = velmoric::cli::RunReport(request, console, &stats); });
  if (code != 0) throw std::runtime_error(std::string(label) + " failed: " + err.str());
  std::printf("%-22s %7.3f s  (run %.3f s, save %.3f s)  %8zu cells  %10.0f cells/s  peak so far %.1f MB\n",
              label, seconds, stats.runSeconds, stats.saveSeconds, stats.cellsWritten,
              static_cast<double>(stats.cellsWritten) / seconds, PeakMegabytes());
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  CLI::App app{"velmoric_bench: times the hours report on a large generated database"};
  // The same bounds as `velmoric demo-db`, which makes the database.
  app.add_option("--employees", s.employees, "Employees of a generated database")
      ->check(CLI::Range(1, 100000))
      ->capture_default_str();
  app.add_option("--transactions", s.transactions,
                 "Transactions of a generated database (0: about two per employee and working day)")
      ->check(CLI::Range(int64_t{0}, int64_t{100000000}))
      ->capture_default_str();
  app.add_option("--month", s.month, "Month of 2024 to report")
      ->check(CLI::Range(1, 12))
      ->capture_default_str();
  app.add_option("--db", s.database,
                 "Database to use (default: generated once and cached in the build folder)");
  CLI11_PARSE(app, argc, argv);
  if (s.database.empty()) {
    s.database = std::string(VELMORIC_BENCH_DATA) + "/bench-" + std::to_string(s.employees) + "x" +
                 std::to_string(s.transactions) + ".db";
  }
  try {
    EnsureDatabase(s);
    const double perEmployee = TimeReport(s, true, "per-employee report", "bench-per-employee.xlsx");
    const double allTogether = TimeReport(s, false, "all-employees report", "bench-all-employees.xlsx");
    velmoric::bench::ReferenceTotals totals;
    const double reference = Seconds(
        [&] { totals = velmoric::bench::RunReferenceQuery(s.database, velmoric::cli::kDemoYear, s.month); });
    std::printf("%-22s %7.3f s  %8lld sums   (billable %.1f h, not billable %.1f h)\n", "reference query",
                reference, static_cast<long long>(totals.sums), totals.billableHours,
                totals.nonBillableHours);
    std::printf("ratio report/reference: per employee %.1f, all employees %.1f\n", perEmployee / reference,
                allTogether / reference);
    std::printf("peak memory: %.1f MB\n", PeakMegabytes());
  } catch (const std::exception& e) {
    std::cerr << "velmoric_bench: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
