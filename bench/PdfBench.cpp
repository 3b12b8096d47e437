// Times the printed report against the workbook: the same report of a generated database (500 employees and
// 100,000 transactions by default, made once and kept in the build folder) saved as .xlsx and as .pdf in
// turn, in this process. The run (queries and sheet) is the same for both; what differs is the save, whose
// medians and ratio are printed, with the whole command's as well.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <vector>

#include "cli/DemoData.h"
#include "cli/ReportCommand.h"

namespace {

using velmoric::cli::ReportRequest;
using velmoric::cli::ReportStats;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

ReportStats RunOnce(const std::string& database, const std::string& output) {
  ReportRequest request;
  request.database.path = database;
  request.options = velmoric::cli::ReportOptions{};
  request.options->year = 2024;
  request.options->month = 3;
  request.output = output;
  std::ostringstream out;
  std::ostringstream err;
  ReportStats stats;
  const int code = velmoric::cli::RunReport(request, velmoric::cli::Console{out, err, false, true}, &stats);
  if (code != 0) throw std::runtime_error("the report failed: " + err.str());
  return stats;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("velmoric_pdf_bench: the printed report (.pdf) against the workbook (.xlsx)");
  int employees = 500;
  int64_t transactions = 100000;
  int runs = 3;
  app.add_option("--employees", employees, "Employees of the generated database")->capture_default_str();
  app.add_option("--transactions", transactions, "Transactions of the generated database")
      ->capture_default_str();
  app.add_option("--runs", runs, "Runs of each format")->capture_default_str();
  CLI11_PARSE(app, argc, argv);

  namespace fs = std::filesystem;
  const fs::path folder = VELMORIC_BENCH_DATA;
  const std::string database =
      (folder / ("pdf-bench-" + std::to_string(employees) + "-" + std::to_string(transactions) + ".db"))
          .string();
  if (!fs::exists(database)) {
    velmoric::cli::DemoOptions options;
    options.employees = employees;
    options.transactions = transactions;
    options.months = 3;
    velmoric::cli::CreateDemoDatabase(database, options, false);
  }
  std::vector<double> xlsxSave, pdfSave, xlsxAll, pdfAll;
  for (int run = 0; run < runs; ++run) {
    const ReportStats xlsx = RunOnce(database, (folder / "pdf-bench.xlsx").string());
    const ReportStats pdf = RunOnce(database, (folder / "pdf-bench.pdf").string());
    xlsxSave.push_back(xlsx.saveSeconds);
    pdfSave.push_back(pdf.saveSeconds);
    xlsxAll.push_back(xlsx.runSeconds + xlsx.saveSeconds);
    pdfAll.push_back(pdf.runSeconds + pdf.saveSeconds);
  }
  std::printf("%d employees, %lld transactions, %d runs each (medians)\n", employees,
              static_cast<long long>(transactions), runs);
  std::printf("save:  .xlsx %.2f s  .pdf %.2f s  ratio %.2f\n", Median(xlsxSave), Median(pdfSave),
              Median(pdfSave) / Median(xlsxSave));
  std::printf("whole: .xlsx %.2f s  .pdf %.2f s  ratio %.2f\n", Median(xlsxAll), Median(pdfAll),
              Median(pdfAll) / Median(xlsxAll));
  return 0;
}
