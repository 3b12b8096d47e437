// velmoric_com_record: runs the hours report as `velmoric report` does, on the same database with the same
// parameter string, and writes every answer of the host (user settings, layouts, progress, database calls)
// to a transcript, from which the Windows test host answers the automation server.
//
//   velmoric_com_record --db demo.db --year 2024 --month 3 [--all-together] [--employees LIST]
//                       --transcript host.txt
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>

#include "cli/DatabaseFile.h"
#include "cli/ReportOptions.h"
#include "cli/UserContext.h"
#include "record/RecordingHost.h"
#include "report/MainClass.h"
#include "sheet/MemoryWorkbook.h"
#include "transcript/Transcript.h"

namespace {

using namespace velmoric;

// Progress as the report sends it, kinds included.
class RecordingProgress : public host::IProgressSink {
 public:
  explicit RecordingProgress(std::ostream& out) : out_(out) {}
  void setInformation(const std::string& text) override {
    comtest::WriteLine(out_, {"setInformation", text, "="});
  }
  void setProgress(const runtime::Variant& value) override {
    comtest::WriteLine(out_, {"setProgress", comtest::EncodeValue(value), "="});
  }

 private:
  std::ostream& out_;
};

int Record(const std::string& dbPath, const cli::ReportOptions& options, const std::string& transcriptPath) {
  const std::string params = cli::BuildParams(options);
  cli::DatabaseFile file;
  file.path = dbPath;
  const auto database = cli::OpenDatabaseFile(file);
  std::ofstream out(transcriptPath, std::ios::binary | std::ios::trunc);
  if (!out) {
    std::cerr << "velmoric_com_record: cannot write " << transcriptPath << '\n';
    return 1;
  }
  comtest::WriteLine(out, {"params", params});

  auto recorded = std::make_shared<comtest::RecordingDatabase>(database, out);
  auto user = std::make_shared<comtest::RecordingUser>(std::make_shared<cli::UserContext>(database, database),
                                                       recorded, out);
  auto excel = std::make_shared<workbook::Application>();
  MainClass report;
  report.us = user;
  report.SetMother = std::make_shared<RecordingProgress>(out);
  report.setExcelObj(excel);
  const bool written = report.OpenRs(params);
  if (!written || !report.m_error.empty()) {
    std::cerr << "velmoric_com_record: the report failed: " << report.m_error << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Records the host's answers to the hours report for the automation server's test"};
  std::string db;
  std::string transcript;
  cli::ReportOptions options;
  bool allTogether = false;
  app.add_option("--db", db, "database file")->required();
  app.add_option("--year", options.year, "year of the report")->required();
  app.add_option("--month", options.month, "month of the report")->required();
  app.add_option("--employees", options.employees, "employee numbers");
  app.add_flag("--all-together", allTogether, "one block for all employees");
  app.add_option("--transcript", transcript, "the transcript to write")->required();
  CLI11_PARSE(app, argc, argv);
  options.perEmployee = !allTogether;
  try {
    return Record(db, options, transcript);
  } catch (const std::exception& error) {
    std::cerr << "velmoric_com_record: " << error.what() << '\n';
    return 1;
  }
}
