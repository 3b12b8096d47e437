#include "cli/DatabaseFile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/DemoData.h"
#include "cli/ReportOptions.h"
#include "cli/UserContext.h"
#include "fakes/FakeHost.h"
#include "fakes/TempFolder.h"
#include "host/DatabaseDecorator.h"
#include "report/MainClass.h"
#include "resultset/ResultSetStore.h"
#include "runtime/Conversions.h"
#include "sheet/MemoryWorkbook.h"

namespace velmoric::cli {
namespace {

using fakes::TempFolder;

// A sink that takes the rows and keeps none.
struct NoRows : resultset::RowSink {
  void Columns(std::vector<std::string>, std::vector<std::string>) override {}
  bool Row(std::vector<resultset::SqlValue>) override { return true; }
};

// SQLite's own statement, sent unchanged as sql --native sends it.
bool RunNative(host::IDatabase& database, const std::string& sql) {
  NoRows rows;
  return dynamic_cast<resultset::ResultSetStore&>(database).StreamNativeSql(sql, rows);
}

// Runs SQL on a file through a connection of its own, as another program would; SQLite's result code.
int Exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_busy_timeout(db, 0);  // a writer held off fails at once instead of waiting
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rc;
}

// A write that another program commits while the report runs: the hours of every transaction change.
constexpr const char* kRaiseAllHours = "UPDATE TransMain SET Amount = Amount + 100";
constexpr const char* kRenameAll = "UPDATE c_Name SET Name = Name || ' (renamed)'";

// The component's database, which hands every statement on and, after the first hours statement of the
// run, lets the write happen: the moment a report that read no snapshot would mix two states.
class WriteDuringRun : public host::DatabaseDecorator {
 public:
  WriteDuringRun(std::shared_ptr<host::IDatabase> inner, std::function<void()> write)
      : DatabaseDecorator(std::move(inner)), write_(std::move(write)) {}
  bool RunSql(const std::string& sql, const std::string& setName) override {
    const bool ran = Inner().RunSql(sql, setName);
    if (write_ && sql.find("TransMain") != std::string::npos) {
      write_();
      write_ = nullptr;
    }
    return ran;
  }

 private:
  std::function<void()> write_;
};

// The cells of March's per-employee report over file, with write run during it (nothing when not given):
// one "row,column: value" each.
std::vector<std::string> ReportCells(const DatabaseFile& file, std::function<void()> write = nullptr) {
  const auto database = OpenDatabaseFile(file);
  auto component = std::make_shared<WriteDuringRun>(database, std::move(write));
  auto excel = std::make_shared<workbook::Application>();
  MainClass report;
  report.us = std::make_shared<UserContext>(database, component);
  report.SetMother = std::make_shared<fakes::FakeProgressSink>();
  report.setExcelObj(excel);
  ReportOptions options;
  options.year = kDemoYear;
  options.month = 3;
  EXPECT_TRUE(report.OpenRs(BuildParams(options)));
  EXPECT_EQ(report.m_error, "");
  std::vector<std::string> cells;
  for (const auto& [key, value] : excel->ActiveWorksheet()->Values())
    cells.push_back(std::to_string(key.first) + "," + std::to_string(key.second) + ": " +
                    runtime::CStr(value));
  return cells;
}

// A demo company of a few employees, its transactions in a file of their own (attached as ty..), in the
// journal mode of the test's parameter.
class SnapshotTest : public testing::TestWithParam<std::string> {
 protected:
  SnapshotTest() {
    DemoOptions demo;
    demo.employees = 4;
    demo.months = 3;
    CreateDemoDatabase(main_, demo, false);
    std::filesystem::copy_file(main_, hours_);
    for (const std::string& path : {main_, hours_})
      EXPECT_EQ(Exec(path, "PRAGMA journal_mode = " + GetParam()), SQLITE_OK);
    file_.path = main_;
    file_.attachments = {{"ty", hours_}};
  }

  bool Wal() const { return GetParam() == "WAL"; }

  TempFolder folder_;
  std::string main_ = folder_.File("company.db");
  std::string hours_ = folder_.File("hours.db");
  DatabaseFile file_;
};

// A report reads one state of the main file and the attached one: a write committed during the run (WAL)
// is not seen, and in rollback-journal mode the reader holds the writer off until the run ends.
TEST_P(SnapshotTest, AReportReadsTheStateOfItsStartWhateverIsWrittenDuringTheRun) {
  const auto before = ReportCells(file_);
  int hoursWrite = -1;
  int namesWrite = -1;
  const auto during = ReportCells(file_, [&] {
    hoursWrite = Exec(hours_, kRaiseAllHours);
    namesWrite = Exec(main_, kRenameAll);
  });
  EXPECT_EQ(hoursWrite, Wal() ? SQLITE_OK : SQLITE_BUSY);
  EXPECT_EQ(namesWrite, Wal() ? SQLITE_OK : SQLITE_BUSY);
  EXPECT_EQ(during, before);

  // Once the run has ended, the writer gets through, and the next run sees what it wrote.
  if (!Wal()) {
    EXPECT_EQ(Exec(hours_, kRaiseAllHours), SQLITE_OK);
    EXPECT_EQ(Exec(main_, kRenameAll), SQLITE_OK);
  }
  EXPECT_NE(ReportCells(file_), before);
}

// The other read-only commands run their statements in the same kind of snapshot, begun at the open.
TEST_P(SnapshotTest, EveryStatementOfAReadOnlyOpenSeesTheStateOfTheOpen) {
  const auto database = OpenDatabaseFile(file_);
  const auto sum = [&] {
    EXPECT_TRUE(database->RunSql("SELECT SUM(Amount) AS s FROM ty..TransMain", "s")) << database->m_error();
    return database->getString("s", ";", "|", std::nullopt, 0);
  };
  const std::string before = sum();
  EXPECT_EQ(Exec(hours_, kRaiseAllHours), Wal() ? SQLITE_OK : SQLITE_BUSY);
  EXPECT_EQ(sum(), before);
}

INSTANTIATE_TEST_SUITE_P(JournalModes, SnapshotTest, testing::Values("DELETE", "WAL"));

TEST(ReadOnlyOpenTest, AStatementThatWouldWriteIsRefusedBeforeItRunsNamingWhatAllowsIt) {
  TempFolder folder;
  const std::string path = folder.File("company.db");
  DemoOptions demo;
  demo.employees = 1;
  demo.months = 1;
  CreateDemoDatabase(path, demo, false);
  const std::string copy = folder.File("copy.db");
  DatabaseFile file;
  file.path = path;
  const auto database = OpenDatabaseFile(file);
  EXPECT_FALSE(RunNative(*database, "VACUUM INTO '" + copy + "'"));
  EXPECT_EQ(database->m_error(), ReadOnlyRefusal());
  EXPECT_NE(ReadOnlyRefusal().find("--write"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(copy));

  const auto writable = OpenDatabaseFile(file, true);
  EXPECT_TRUE(RunNative(*writable, "VACUUM INTO '" + copy + "'")) << writable->m_error();
  EXPECT_TRUE(std::filesystem::exists(copy));
}

}  // namespace
}  // namespace velmoric::cli
