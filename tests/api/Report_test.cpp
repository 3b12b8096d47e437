/*
 * Runs MakeReport and WriteReport end to end against a small demo SQLite database made afresh for
 * each test, comparing workbooks part by part once the part holding the creation time is removed.
 * The cases cover bytes against a saved file, the host's parameter string, progress callbacks,
 * failed and refused runs, counts of hours left out for want of an order, regional formats per
 * call and per thread, descriptors across many runs, output paths that lead to the database or its
 * companions, and a host locale with a decimal comma.
 */
#include "velmoric/Report.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <locale.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "api/ZipParts.h"
#include "cli/DemoData.h"
#include "fakes/HostLocale.h"
#include "fakes/TempFolder.h"
#include "runtime/Regional.h"
#include "sqlite/SqliteDatabase.h"

namespace velmoric {
namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file gives an empty text, since the failed stream yields no
  // characters.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Text(const std::vector<unsigned char>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The descriptors the process holds, each with what it leads to, but the one that lists them.
std::map<std::string, std::string> OpenDescriptors() {
  std::map<std::string, std::string> open;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // A link that cannot be read is kept with an empty target rather than skipped.
    const std::string target = fs::read_symlink(entry.path(), error).string();
    // The directory iterator's own descriptor leads to the fd folder and is left out by the "/fd"
    // match, which also drops any other target whose path holds "/fd".
    if (target.find("/fd") == std::string::npos) open[entry.path().filename().string()] = target;
  }
  return open;
}

// The package's parts but the one holding the time it was made.
std::map<std::string, std::string> TimelessParts(const std::string& xlsx) {
  auto parts = api::testing::ZipParts(xlsx);
  // The creation time differs between runs, so two otherwise equal workbooks would never compare
  // equal with it.
  parts.erase("docProps/core.xml");
  return parts;
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    database = folder.File("demo.db");
    cli::DemoOptions demo;
    demo.employees = 2;
    demo.months = 1;
    // A fresh database per test, with two employees over one month, so no test sees another's
    // inserts.
    cli::CreateDemoDatabase(database, demo, false);
    request.database = Database::Sqlite(database);
    request.options.year = 2024;
    request.options.month = 1;
  }

  fakes::TempFolder folder;
  std::string database;
  ReportRequest request;
};

TEST_F(ReportTest, TheWorkbookAsBytesIsTheWorkbookAsAFile) {
  const std::string path = folder.File("report.xlsx");
  const ReportResult written = WriteReport(request, path);
  ASSERT_EQ(written.outcome, Outcome::Succeeded) << written.message;
  EXPECT_TRUE(written.saved);
  // Writing to a path leaves the bytes empty; MakeReport gives the bytes instead, and a run that
  // succeeds has an empty trail.
  EXPECT_TRUE(written.workbook.empty());
  const ReportResult made = MakeReport(request);
  ASSERT_TRUE(made.Succeeded()) << made.message;
  EXPECT_TRUE(made.trail.empty());
  const auto fromFile = TimelessParts(Contents(path));
  EXPECT_TRUE(fromFile.count("xl/worksheets/sheet1.xml"));
  EXPECT_TRUE(fromFile == TimelessParts(Text(made.workbook)));
}

TEST_F(ReportTest, TheHostsParameterStringGivesTheSameReportAsTheOptions) {
  const ReportResult byOptions = MakeReport(request);
  // With the options reset, only the params string can ask for the report: its fields are those
  // ReportParams writes for year 2024, month 1 and the default settings.
  request.options = ReportOptions{};
  request.params = "|||||||2024|1|-1|0|1|0|0|";
  const ReportResult byParams = MakeReport(request);
  ASSERT_TRUE(byOptions.Succeeded() && byParams.Succeeded()) << byOptions.message << byParams.message;
  EXPECT_TRUE(TimelessParts(Text(byOptions.workbook)) == TimelessParts(Text(byParams.workbook)));
}

TEST_F(ReportTest, ProgressReachesTheCallbackOnTheCallingThreadUpToTheSave) {
  struct Call {
    std::string information;
    double percent;
    std::thread::id thread;
  };
  std::vector<Call> calls;
  request.progress = [&](const std::string& information, double percent) {
    calls.push_back({information, percent, std::this_thread::get_id()});
  };
  ASSERT_TRUE(MakeReport(request).Succeeded());
  // At least three reports arrive, each on the calling thread and within 0 to 100, the highest
  // exactly 100, and the last one names the save.
  ASSERT_GE(calls.size(), 3u);
  for (const Call& call : calls) {
    EXPECT_EQ(call.thread, std::this_thread::get_id());
    EXPECT_TRUE(call.percent >= 0 && call.percent <= 100) << call.percent;
  }
  EXPECT_EQ(
      std::max_element(calls.begin(), calls.end(), [](auto& a, auto& b) { return a.percent < b.percent; })
          ->percent,
      100);
  EXPECT_EQ(calls.back().information, "Saving the workbook");
}

TEST_F(ReportTest, AFailedRunGivesItsTrailAndAWorkbookHoldingItButReplacesNoFile) {
  request.clientNumber = 0;  // the report refuses it
  // The report's own message for that client number, taken word for word; the result's message
  // repeats the trail.
  const std::string trail = "p_SetVariables - Feil ved henting av innloggingsår og klientnr. ";
  const ReportResult made = MakeReport(request);
  EXPECT_EQ(made.outcome, Outcome::ReportFailed);
  EXPECT_EQ(made.trail, trail);
  EXPECT_EQ(made.message, trail);
  const auto parts = TimelessParts(Text(made.workbook));
  // Some part under xl/ carries the error text, so the failed workbook shows why it failed.
  EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](const auto& part) {
    return part.first.rfind("xl/", 0) == 0 && part.second.find("Feil ved henting") != std::string::npos;
  }));

  const std::string free = folder.File("free.xlsx");
  const ReportResult written = WriteReport(request, free);
  EXPECT_EQ(written.outcome, Outcome::ReportFailed);
  // On a free path the failed workbook is still saved, part for part the one MakeReport gave.
  EXPECT_TRUE(written.saved);
  EXPECT_TRUE(TimelessParts(Contents(free)) == parts);

  const std::string good = folder.File("good.xlsx");
  std::ofstream(good) << "the good workbook";
  // Over an existing file a failed run saves nothing and leaves the earlier contents in place.
  const ReportResult kept = WriteReport(request, good);
  EXPECT_EQ(kept.outcome, Outcome::ReportFailed);
  EXPECT_FALSE(kept.saved);
  EXPECT_EQ(Contents(good), "the good workbook");
}

TEST_F(ReportTest, ARequestThatCannotRunIsRefusedWithItsReason) {
  struct Case {
    const char* what;
    std::function<void(ReportRequest&)> change;
    const char* message;
  };
  const Case cases[] = {
      {"a missing file", [&](ReportRequest& r) { r.database = Database::Sqlite(folder.File("none.db")); },
       "does not exist"},
      {"a password in the connection string",
       [](ReportRequest& r) { r.database = Database::Odbc("Driver={PostgreSQL Unicode};Uid=a;PWD=secret"); },
       "holds a password"},
      {"an unknown locale", [](ReportRequest& r) { r.locale = "fr-FR"; }, "\"fr-FR\" is not one of nb-NO"},
      {"a setting the grouping never reads", [](ReportRequest& r) { r.options.orderFrom = "5"; },
       "--order-from has no effect"},
      {"customers numbered in text, as sqlite3's .import leaves them",
       [&](ReportRequest& r) {
         // Rebuilding DEBITOR with TEXT columns stores customer numbers as text, which the run
         // refuses, naming the column.
         fs::copy_file(database, folder.File("imported.db"));
         sqlite::SqliteDatabase(folder.File("imported.db"))
             .ExecScript(
                 "CREATE TABLE d (Kontonr TEXT, NameID TEXT); INSERT INTO d SELECT Kontonr, NameID FROM "
                 "DEBITOR;"
                 "DROP TABLE DEBITOR; ALTER TABLE d RENAME TO DEBITOR;");
         r.database = Database::Sqlite(folder.File("imported.db"));
       },
       "DEBITOR.Kontonr in \""},
      {"a file without the tables",
       [&](ReportRequest& r) {
         // An empty file opens as a database that holds no tables.
         std::ofstream(folder.File("empty.db"));
         r.database = Database::Sqlite(folder.File("empty.db"));
       },
       "missing c..tl_Employee"},
  };
  for (const Case& c : cases) {
    ReportRequest changed = request;
    c.change(changed);
    // Every case uses the same free path, so an existing file afterwards would show a refused run
    // that still wrote.
    const std::string path = folder.File("refused.xlsx");
    const ReportResult result = WriteReport(changed, path);
    EXPECT_EQ(result.outcome, Outcome::Refused) << c.what;
    EXPECT_NE(result.message.find(c.message), std::string::npos) << c.what << ": " << result.message;
    // The password in the connection string must not reach the message in any case.
    EXPECT_EQ(result.message.find("secret"), std::string::npos) << c.what << ": the password is shown";
    EXPECT_FALSE(result.saved);
    EXPECT_FALSE(fs::exists(path)) << c.what;
  }
}

// Per order without the hours without an order, the result counts what the report leaves out for want of
// an order, as the command line warns of it; other settings leave nothing out so.
TEST_F(ReportTest, TheResultCountsTheBillableHoursLeftOutForWantOfAnOrder) {
  // Only grouping per order, without the hours without an order, leaves such hours out.
  request.options.grouping = Grouping::Order;
  const ReportResult before = MakeReport(request);
  ASSERT_TRUE(before.Succeeded()) << before.message;
  // One more: a billable transaction of the month with a customer and no order, on an employee's block.
  sqlite::SqliteDatabase(database).ExecScript(
      "INSERT INTO TransMain (tl_EmployeeRef, ActivitiesRef, CustomerRef, OrderRef, Date, Amount, TransType) "
      "SELECT (SELECT MIN(EmployeeNumber) FROM tl_Employee), (SELECT MIN(a.ActivityID) FROM Activities a "
      "JOIN ActivityTypes t ON t.ActivityType = a.ActivityType WHERE t.Statistic = 2 AND a.ToInvoice <> 0), "
      "(SELECT MIN(Kontonr) FROM DEBITOR), NULL, '2024-01-15', 2.25, 1;"
      "INSERT INTO TransInvoice (TransMainRef, ArticleRef, ArticlePrice, Amount) "
      "VALUES (last_insert_rowid(), 'A', 100, 2.25);");
  // The inserted transaction adds exactly one to the count and its 2.25 hours to the sum.
  const ReportResult after = MakeReport(request);
  ASSERT_TRUE(after.Succeeded()) << after.message;
  EXPECT_EQ(after.transactionsWithoutOrder, before.transactionsWithoutOrder + 1);
  EXPECT_DOUBLE_EQ(after.hoursWithoutOrder, before.hoursWithoutOrder + 2.25);
  const struct {
    const char* what;
    std::function<void(ReportRequest&)> change;
  } none[] = {
      {"with the hours without an order", [](ReportRequest& r) { r.options.includeWithoutOrder = true; }},
      {"per customer", [](ReportRequest& r) { r.options.grouping = Grouping::Customer; }},
      {"refused", [](ReportRequest& r) { r.locale = "fr-FR"; }},
  };
  // Each change leaves nothing out so, and a refused run reports zero as well.
  for (const auto& c : none) {
    ReportRequest changed = request;
    c.change(changed);
    const ReportResult result = MakeReport(changed);
    EXPECT_EQ(result.transactionsWithoutOrder, 0) << c.what;
    EXPECT_EQ(result.hoursWithoutOrder, 0) << c.what;
  }
}

TEST_F(ReportTest, AWorkbookThatCannotBeSavedLeavesTheRunNotSaved) {
  // The folder does not exist, so the save fails with NotSaved and its own message.
  const ReportResult result = WriteReport(request, folder.File("no-such-folder/report.xlsx"));
  EXPECT_EQ(result.outcome, Outcome::NotSaved);
  EXPECT_FALSE(result.saved);
  EXPECT_NE(result.message.find("Cannot save the workbook"), std::string::npos) << result.message;
}

TEST_F(ReportTest, TheRequestsRegionalFormatHoldsForTheCallOnly) {
  // The process-wide format is Norwegian while the request asks for en-US: inside the call the
  // callback sees en-US, and afterwards nb-NO is back.
  runtime::SetRegional(runtime::Norwegian());
  std::string seenByTheCallback;
  request.locale = "en-US";
  request.progress = [&](const std::string&, double) { seenByTheCallback = runtime::Regional().name; };
  ASSERT_TRUE(MakeReport(request).Succeeded());
  EXPECT_EQ(seenByTheCallback, "en-US");
  EXPECT_EQ(runtime::Regional().name, "nb-NO");
}

TEST_F(ReportTest, RunsOnTwoThreadsAtOnceGiveWhatEachGivesAlone) {
  ReportRequest american = request;
  american.locale = "en-US";
  // Each result alone is taken first, one per locale, as the reference for the concurrent runs.
  const auto alone = TimelessParts(Text(MakeReport(request).workbook));
  const auto americanAlone = TimelessParts(Text(MakeReport(american).workbook));
  ReportResult first;
  ReportResult second;
  // The two runs overlap with different regional formats, so a format shared between threads would
  // show in either workbook.
  std::thread other([&] { second = MakeReport(american); });
  first = MakeReport(request);
  other.join();
  ASSERT_TRUE(first.Succeeded() && second.Succeeded()) << first.message << second.message;
  EXPECT_TRUE(TimelessParts(Text(first.workbook)) == alone);
  EXPECT_TRUE(TimelessParts(Text(second.workbook)) == americanAlone);
}

// A host that runs reports for as long as it lives: every run gives back every descriptor it opened, and the
// library prints nothing of its own on the host's standard error, also where descriptors are few.
TEST_F(ReportTest, ManyRunsInOneProcessLeaveNoDescriptorOpenAndPrintNothing) {
  const std::string path = folder.File("again.xlsx");
  ASSERT_TRUE(WriteReport(request, path).Succeeded());  // what a first run opens for good, if anything
  ::testing::internal::CaptureStderr();
  const std::map<std::string, std::string> before = OpenDescriptors();
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  // The soft limit drops to 64 while the hard limit stays, so the runs must work with few
  // descriptors and the limit can be raised back afterwards.
  const rlimit few{64, limit.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
  std::string failure;
  std::map<std::string, std::string> after;
  // Stopped at the first run that fails or keeps a descriptor, before the limit is reached.
  for (int run = 1; run <= 200 && failure.empty(); ++run) {
    // Odd runs write the file and even runs give the bytes, so both paths are checked for kept
    // descriptors.
    const ReportResult result = run % 2 == 0 ? MakeReport(request) : WriteReport(request, path);
    after = OpenDescriptors();
    if (!result.Succeeded()) failure = "run " + std::to_string(run) + " failed: " + result.message;
    // A kept descriptor replaces any failure message of the same run.
    if (after != before) failure = "run " + std::to_string(run) + " kept a descriptor";
  }
  // The limit is put back before the captured output is read and the checks run.
  setrlimit(RLIMIT_NOFILE, &limit);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(after, before);
  EXPECT_EQ(printed, "");
}

// The database and its companions are never an output, whatever name leads to them; nothing is run.
TEST_F(ReportTest, AnOutputOverTheDatabaseOrItsCompanionsIsRefusedBeforeAnyWork) {
  const std::string attached = folder.File("hours.db");
  fs::copy_file(database, attached);
  // The copy is attached under the name ty, so its file and companions are protected as well.
  request.database.attachments = {{"ty", attached}};
  fs::create_symlink(database, folder.File("link.xlsx"));
  fs::create_hard_link(database, folder.File("hard.xlsx"));
  // The link leads to a -wal file that does not exist; it is refused for where it leads, not for
  // what is there.
  fs::create_symlink(database + "-wal", folder.File("dangling.xlsx"));
  const std::string original = Contents(database);
  struct Case {
    std::string path;
    const char* message;
  };
  // The symbolic and hard links count as the database itself, and a companion is refused by name
  // whether or not it exists, as the -journal file never does here.
  const Case cases[] = {
      {database, "is the database file itself"},
      {folder.File("link.xlsx"), "is the database file itself"},
      {folder.File("hard.xlsx"), "is the database file itself"},
      {database + "-wal", "is the -wal file of the database"},
      {database + "-journal", "is the -journal file of the database"},
      {folder.File("dangling.xlsx"), "is the -wal file of the database"},
      {attached, "is an attached database file"},
      {attached + "-shm", "is the -shm file of the attached database file"},
  };
  std::vector<std::string> progress;
  request.progress = [&](const std::string& information, double) { progress.push_back(information); };
  for (const Case& c : cases) {
    const ReportResult result = WriteReport(request, c.path);
    EXPECT_EQ(result.outcome, Outcome::Refused) << c.path;
    EXPECT_NE(result.message.find(c.message), std::string::npos) << c.path << ": " << result.message;
    // Every refusal names WriteReport at the start of its message.
    EXPECT_EQ(result.message.rfind("WriteReport: ", 0), 0u) << result.message;
    EXPECT_FALSE(result.saved);
  }
  // An empty progress list shows that every refusal came before any work began.
  EXPECT_TRUE(progress.empty()) << "a refused request runs nothing";
  EXPECT_EQ(Contents(database), original);
  EXPECT_EQ(Contents(attached), original);
  // No run opened the databases in a way that left a companion file behind.
  for (const char* companion : {"-wal", "-shm", "-journal"}) {
    EXPECT_FALSE(fs::exists(database + companion)) << companion;
    EXPECT_FALSE(fs::exists(attached + companion)) << companion;
  }
}

// A host program with a user interface sets the process's locale (setlocale(LC_ALL, "")), under Norwegian or
// German settings a decimal comma. The workbook is still, part for part, the one made under the C locale
// (numbers, column widths, margins, print scale: "<v>0.5</v>", never "0,5"), and the call leaves the host's
// locale as it was, for the process and for the calling thread.
TEST_F(ReportTest, AHostsLocaleReachesNoNumberOfTheWorkbook) {
  // One report per employee and one all together per order, both made before any host locale is
  // set.
  ReportRequest together = request;
  together.options.allTogether = true;
  together.options.grouping = Grouping::Order;
  const auto perEmployee = TimelessParts(Text(MakeReport(request).workbook));
  const auto allTogether = TimelessParts(Text(MakeReport(together).workbook));
  ASSERT_FALSE(perEmployee.empty());
  // Column widths and cell values in the reference carry a decimal point.
  EXPECT_TRUE(
      std::regex_search(perEmployee.at("xl/worksheets/sheet1.xml"), std::regex("width=\"[0-9]+\\.[0-9]+\"")));
  EXPECT_TRUE(
      std::regex_search(perEmployee.at("xl/worksheets/sheet1.xml"), std::regex("<v>[0-9]+\\.[0-9]+</v>")));
  fakes::UnderEachHostLocale([&](const std::string& name) {
    const std::string path = folder.File("report.xlsx");
    ASSERT_TRUE(WriteReport(request, path).Succeeded());
    EXPECT_TRUE(TimelessParts(Contents(path)) == perEmployee);
    EXPECT_TRUE(TimelessParts(Text(MakeReport(request).workbook)) == perEmployee);
    EXPECT_TRUE(TimelessParts(Text(MakeReport(together).workbook)) == allTogether);
    // After the calls the process locale must still be the name passed in, and the calling thread
    // must have no locale of its own installed.
    EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), name);
    EXPECT_EQ(uselocale(static_cast<locale_t>(0)), LC_GLOBAL_LOCALE);
  });
}

}  // namespace
}  // namespace velmoric
