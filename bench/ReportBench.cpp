// Times the hours report on a large generated database (made once and kept in the build folder).
//
// First the yardsticks, each a whole process, run in turn (report, analyst's script, floor, report, ...) so
// that the machine's load falls on all of them alike: the per-employee report as `velmoric report` runs it,
// the analyst's pandas + XlsxWriter script (analyst_report.py) and the floor (FloorReport.h), with medians,
// spreads, ratios and each process's peak memory. Then the curve: the per-employee report's time per
// employee for growing selections of employees. Last, in this process: one block per employee, one block for
// everyone, and plain SQLite queries that compute the same numbers, with cells written per second and peak
// memory; each report keeps its own workbook in the build folder, so both can be looked at afterwards.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <vector>

#include "FloorReport.h"
#include "ReferenceQuery.h"
#include "ServerBench.h"
#include "cli/DemoCatalog.h"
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
  std::string database;    // default: cached in the build folder, named after its size
  int runs = 5;            // whole-process runs of each contender; 0 leaves the comparison out
  std::vector<int> curve;  // employee counts for the per-employee curve
  int curveRuns = 3;
  std::vector<int> memoryCurve;  // employee counts of databases with 100 transactions each
  bool inProcess = true;         // the in-process runs with their breakdown
  bool allOnly = false;          // of the whole-process runs, only the all-employees report
  std::string server;            // odbc:CONNECTION to time as well; "" for none
};

extern "C" char** environ;

// Wall-clock time and processor time (user and system): on a machine that other work loads, the processor
// time shows the process's own cost where the wall-clock time also shows the waiting.
struct ProcessRun {
  double seconds = 0;
  double cpuSeconds = 0;
  double peakMegabytes = 0;
};

double SecondsOf(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Runs the program to its end with its output thrown away; raises when it fails.
ProcessRun RunProcess(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + arguments[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  ProcessRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = SecondsOf(usage.ru_utime) + SecondsOf(usage.ru_stime);
  run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string command;
    for (const std::string& a : arguments) command += a + " ";
    throw std::runtime_error("failed (status " + std::to_string(status) + "): " + command);
  }
  return run;
}

struct Contender {
  const char* label;
  std::vector<std::string> command;
  std::vector<ProcessRun> runs;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<double> Seconds(const Contender& c, bool cpu = false) {
  std::vector<double> seconds;
  for (const ProcessRun& r : c.runs) seconds.push_back(cpu ? r.cpuSeconds : r.seconds);
  return seconds;
}

std::string Output(const char* name) {
  return std::string(VELMORIC_BENCH_DATA) + "/" + name;
}

std::vector<std::string> ReportCommand(const Settings& s, const char* workbook,
                                       const std::vector<std::string>& extra = {}) {
  std::vector<std::string> command{VELMORIC_EXE, "report",
                                   "--db",       s.database,
                                   "--year",     std::to_string(velmoric::cli::kDemoYear),
                                   "--month",    std::to_string(s.month),
                                   "-o",         Output(workbook),
                                   "--quiet"};
  command.insert(command.end(), extra.begin(), extra.end());
  return command;
}

// The contenders in turn, runs times over, then each one's median, spread and peak memory, and the ratios
// of the first to the others.
void Compare(std::vector<Contender>& contenders, int runs) {
  std::printf("\nwhole processes, alternating, %d runs each:\n", runs);
  for (int run = 0; run < runs; ++run) {
    for (Contender& c : contenders) c.runs.push_back(RunProcess(c.command));
  }
  for (const Contender& c : contenders) {
    const std::vector<double> seconds = Seconds(c);
    const std::vector<double> cpu = Seconds(c, true);
    double peak = 0;
    for (const ProcessRun& r : c.runs) peak = std::max(peak, r.peakMegabytes);
    std::printf("%-22s wall median %7.3f s (%.3f-%.3f)  cpu median %7.3f s (%.3f-%.3f)  peak %.1f MB\n",
                c.label, Median(seconds), *std::min_element(seconds.begin(), seconds.end()),
                *std::max_element(seconds.begin(), seconds.end()), Median(cpu),
                *std::min_element(cpu.begin(), cpu.end()), *std::max_element(cpu.begin(), cpu.end()), peak);
  }
  for (std::size_t i = 1; i < contenders.size(); ++i) {
    std::printf("ratio %s / %s: wall %.2f, cpu %.2f\n", contenders.front().label, contenders[i].label,
                Median(Seconds(contenders.front())) / Median(Seconds(contenders[i])),
                Median(Seconds(contenders.front(), true)) / Median(Seconds(contenders[i], true)));
  }
}

// The three contenders of one database, alternating.
std::vector<Contender> Contenders(const Settings& s) {
  return {
      {"per-employee report", ReportCommand(s, "bench-per-employee.xlsx"), {}},
      {"analyst's script",
       {VELMORIC_BENCH_PYTHON, VELMORIC_BENCH_SCRIPT, "--db", s.database, "--year",
        std::to_string(velmoric::cli::kDemoYear), "--month", std::to_string(s.month), "-o",
        Output("bench-analyst.xlsx")},
       {}},
      {"floor",
       {"/proc/self/exe", "--db", s.database, "--month", std::to_string(s.month), "--floor",
        Output("bench-floor.xlsx")},
       {}},
  };
}

std::string DefaultDatabase(int employees, int64_t transactions) {
  return std::string(VELMORIC_BENCH_DATA) + "/bench-" + std::to_string(employees) + "x" +
         std::to_string(transactions) + ".db";
}

Settings CurvePoint(const Settings& s, int employees) {
  Settings point = s;
  point.employees = employees;
  point.transactions = int64_t{100} * employees;
  point.database = DefaultDatabase(point.employees, point.transactions);
  return point;
}

double PeakOf(const Contender& c) {
  double peak = 0;
  for (const ProcessRun& r : c.runs) peak = std::max(peak, r.peakMegabytes);
  return peak;
}

// Time and peak memory of the three contenders for companies of growing size, 100 transactions per
// employee: the report's memory should stay flat.
void MemoryCurve(const Settings& s) {
  std::vector<std::pair<int, std::vector<Contender>>> points;
  for (int employees : s.memoryCurve) {
    const Settings point = CurvePoint(s, employees);
    std::printf("\n%d employees, %lld transactions:", employees, static_cast<long long>(point.transactions));
    points.emplace_back(employees, Contenders(point));
    Compare(points.back().second, std::max(s.runs, 1));
  }
  std::printf("\nthe curve (medians of wall clock, processor time; peak memory):\n");
  std::printf("%9s  %-28s  %-28s  %-28s\n", "employees", "per-employee report", "analyst's script", "floor");
  for (const auto& [employees, contenders] : points) {
    std::printf("%9d", employees);
    for (const Contender& c : contenders) {
      std::printf("  %6.2f s %6.2f s %7.1f MB", Median(Seconds(c)), Median(Seconds(c, true)), PeakOf(c));
    }
    std::printf("\n");
  }
}

// The per-employee report for the first n employees of the database, for each n of the curve: the time per
// employee should not grow with n.
void Curve(const Settings& s) {
  std::printf("\nper-employee report by employees selected (whole process, median of %d):\n", s.curveRuns);
  for (int n : s.curve) {
    const int64_t first = velmoric::cli::DemoCatalog::kFirstEmployee;
    const std::string selection = std::to_string(first) + ".." + std::to_string(first + n - 1);
    Contender c{"", ReportCommand(s, "bench-curve.xlsx", {"--employees", selection}), {}};
    for (int run = 0; run < s.curveRuns; ++run) c.runs.push_back(RunProcess(c.command));
    const double wall = Median(Seconds(c));
    const double cpu = Median(Seconds(c, true));
    std::printf("%6d employees  wall %8.3f s  cpu %8.3f s  %7.3f ms cpu per employee  peak %.1f MB\n", n,
                wall, cpu, cpu * 1000 / n, c.runs.back().peakMegabytes);
  }
}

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

// Whether the database had to be made.
bool EnsureDatabase(const Settings& s) {
  if (std::filesystem::exists(s.database)) {
    std::printf("database: %s (cached)\n", s.database.c_str());
    return false;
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
  return true;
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

void InProcess(const Settings& s);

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
  app.add_option("--runs", s.runs, "Whole-process runs of the report, the analyst's script and the floor")
      ->check(CLI::Range(0, 100))
      ->capture_default_str();
  app.add_option("--curve", s.curve, "Employee counts for the per-employee curve (the first n employees)")
      ->delimiter(',');
  app.add_option("--memory-curve", s.memoryCurve,
                 "Employee counts of databases with 100 transactions per employee (made once, cached): time "
                 "and peak memory of the report, the analyst's script and the floor for each")
      ->delimiter(',');
  app.add_option("--curve-runs", s.curveRuns, "Runs of each point of the curve")
      ->check(CLI::Range(1, 100))
      ->capture_default_str();
  app.add_flag("!--no-in-process", s.inProcess, "Leave out the in-process runs and their breakdown");
  app.add_flag("--all-only", s.allOnly, "Of the whole-process runs, only the all-employees report");
  std::string floorWorkbook;
  app.add_option("--floor", floorWorkbook,
                 "Only write the floor's workbook to this file (the floor's process)");
  app.add_option(
      "--server", s.server,
      "Also time the reports on a server database, odbc:CONNECTION (loaded with the same data when "
      "empty; the password from VELMORIC_DB_PASSWORD)");
  CLI11_PARSE(app, argc, argv);
  if (s.database.empty()) s.database = DefaultDatabase(s.employees, s.transactions);
  try {
    if (!floorWorkbook.empty()) {
      velmoric::bench::WriteFloorReport(s.database, velmoric::cli::kDemoYear, s.month, floorWorkbook);
      return 0;
    }
    // A process started from this one reports this one's peak memory as its own when that is higher (Linux
    // carries the peak of the memory it was started from over exec): the whole processes run first, and after
    // making the database this program starts afresh.
    bool made = false;
    if (s.memoryCurve.empty()) {
      made = EnsureDatabase(s);
    } else {
      for (int employees : s.memoryCurve) made = made || EnsureDatabase(CurvePoint(s, employees));
    }
    if (made) {
      std::fflush(stdout);
      execv("/proc/self/exe", argv);
      throw std::runtime_error("cannot start the benchmark again");
    }
    if (!s.memoryCurve.empty()) {
      MemoryCurve(s);
      return 0;
    }
    if (s.allOnly) {
      std::vector<Contender> all{
          {"all-employees report", ReportCommand(s, "bench-all-employees.xlsx", {"--all-together"}), {}}};
      Compare(all, std::max(s.runs, 1));
      return 0;
    }
    if (s.runs > 0) {
      std::vector<Contender> contenders = Contenders(s);
      Compare(contenders, s.runs);
    }
    if (!s.curve.empty()) Curve(s);
    if (s.inProcess) InProcess(s);
  } catch (const std::exception& e) {
    std::cerr << "velmoric_bench: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

namespace {

void InProcess(const Settings& s) {
  {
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
    if (!s.server.empty()) {
      velmoric::bench::RunServerBench({s.server, s.employees, s.transactions, s.month, VELMORIC_BENCH_DATA},
                                      {perEmployee, allTogether});
    }
  }
}

}  // namespace
