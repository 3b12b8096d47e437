/*
 * Checks CreateDemoDatabase's generated company by querying the written SQLite file: counts and
 * date ranges of the defaults, the links the reports depend on, how options scale the data,
 * seeding, an empty and a schema-only company, and how an existing or unreachable path is handled.
 * QueryFile returns the result as text, several rows joined by '|', as the expected strings show.
 */
#include "cli/DemoData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli/Console.h"
#include "fakes/SqliteFile.h"
#include "fakes/TempFolder.h"

namespace velmoric::cli {
namespace {

using fakes::QueryFile;

// folder is declared before path so it exists when path asks it for a file name.
class DemoDataTest : public ::testing::Test {
 protected:
  fakes::TempFolder folder;
  std::string path = folder.File("demo.db");
};

TEST_F(DemoDataTest, DefaultCompanyHasEveryKindOfRowTheReportsRead) {
  const DemoSummary summary = CreateDemoDatabase(path, DemoOptions{}, false);
  EXPECT_EQ(summary.employees, 25);
  // Two transactions for each employee on each of 2024's working days: 25 × 262 × 2 = 13100.
  EXPECT_EQ(summary.transactions, 25 * 262 * 2) << "2024 has 262 working days";
  EXPECT_EQ(QueryFile(path, "SELECT COUNT(*) FROM TransMain"), std::to_string(summary.transactions));
  EXPECT_EQ(QueryFile(path, "SELECT COUNT(*) FROM TransInvoice"), std::to_string(summary.invoiceLines));
  EXPECT_EQ(QueryFile(path, "SELECT MIN(Date) || ' ' || MAX(Date) FROM TransMain"), "2024-01-01 2024-12-31");
  EXPECT_EQ(QueryFile(path, "SELECT Navn FROM Bedrift"), "Fjordlys Rådgivning AS");
  // Two settings ordered by name, client_number then client_year, give 1 and 2024.
  EXPECT_EQ(QueryFile(path, "SELECT Value FROM UserSettings ORDER BY Name"), "1|2024");

  // Billable hours have invoice lines, the others none; some billable hours have no order.
  const std::string billable = "(SELECT ActivityID FROM Activities WHERE ToInvoice <> 0)";
  // Every billable transaction has at least one invoice line.
  EXPECT_EQ(
      QueryFile(path, "SELECT COUNT(*) FROM TransMain tm WHERE tm.ActivitiesRef IN " + billable +
                          " AND NOT EXISTS (SELECT 1 FROM TransInvoice ti WHERE ti.TransMainRef = tm.ID)"),
      "0");
  // No invoice line belongs to a transaction whose activity is not billable.
  EXPECT_EQ(QueryFile(path,
                      "SELECT COUNT(*) FROM TransInvoice ti JOIN TransMain tm ON tm.ID = ti.TransMainRef "
                      "WHERE tm.ActivitiesRef NOT IN " +
                          billable),
            "0");
  EXPECT_NE(QueryFile(path, "SELECT COUNT(*) FROM TransMain WHERE ActivitiesRef IN " + billable +
                                " AND OrderRef IS NULL"),
            "0");
  // Rows of type 5 are present, as are hours of activity types whose Statistic is not 2.
  EXPECT_NE(QueryFile(path, "SELECT COUNT(*) FROM TransMain WHERE TransType = 5"), "0");
  EXPECT_NE(
      QueryFile(path,
                "SELECT COUNT(*) FROM TransMain tm JOIN Activities a ON a.ActivityID = tm.ActivitiesRef "
                "JOIN ActivityTypes at ON at.ActivityType = a.ActivityType WHERE at.Statistic <> 2"),
      "0")
      << "hours the report leaves out";
}

TEST_F(DemoDataTest, EveryProjectHasLedgerRowsInEachRangeAndAmountsAndCostsPerStatus) {
  CreateDemoDatabase(path, DemoOptions{}, false);
  // Twelve projects, the dimension rows of type 1.
  EXPECT_EQ(QueryFile(path, "SELECT COUNT(*) FROM dimensjon WHERE DimType = 1"), "12");
  const char* ranges[][2] = {
      {"3000", "3999"}, {"4000", "4999"}, {"5000", "5999"}, {"6000", "7999"}, {"8000", "8999"}};
  for (const auto& range : ranges) {
    // Counts the projects with exactly one ledger row in the range; all twelve must match, so none
    // has zero or two.
    EXPECT_EQ(QueryFile(path, std::string(
                                  "SELECT COUNT(*) FROM dimensjon d WHERE d.DimType = 1 AND (SELECT COUNT(*) "
                                  "FROM Trans t WHERE t.Dim1 = d.DimTall AND t.Kontonr BETWEEN ") +
                                  range[0] + " AND " + range[1] + ") = 1"),
              "12")
        << range[0];
  }
  // For each article type 1 to 3, all twelve projects have invoiced lines, and cost lines not tied
  // to a group invoice (Vr_GroupInvoiceRef null or 0).
  for (const char* status : {"1", "2", "3"}) {
    EXPECT_EQ(
        QueryFile(path,
                  std::string("SELECT COUNT(DISTINCT tm.ProjectRef) FROM TransMain tm JOIN TransInvoice ti "
                              "ON ti.TransMainRef = tm.ID JOIN VARER v ON v.Varenr = ti.ArticleRef "
                              "WHERE v.ArticleType = '") +
                      status + "'"),
        "12")
        << "invoiced amounts of status " << status;
    EXPECT_EQ(
        QueryFile(path, std::string("SELECT COUNT(DISTINCT vo.Dim1) FROM varelnORDRE vo JOIN VARER v ON "
                                    "v.Varenr = vo.Varenr WHERE IFNULL(vo.Vr_GroupInvoiceRef, 0) = 0 AND "
                                    "v.ArticleType = '") +
                            status + "'"),
        "12")
        << "costs of status " << status;
  }
}

TEST_F(DemoDataTest, OptionsScaleTheDataAndTheSameSeedGivesTheSameData) {
  DemoOptions options;
  options.employees = 3;
  options.transactions = 1001;
  options.months = 2;
  options.seed = 7;
  const DemoSummary summary = CreateDemoDatabase(path, options, false);
  EXPECT_EQ(summary.transactions, 1001);
  EXPECT_EQ(QueryFile(path, "SELECT COUNT(*) FROM tl_Employee"), "3");
  // Two months from 2024-01-01 end on the leap day.
  EXPECT_EQ(QueryFile(path, "SELECT MAX(Date) FROM TransMain"), "2024-02-29");
  // 1001 transactions over three employees split 333, 334 and 334, sorted by count since ORDER BY
  // 1 orders the counts.
  EXPECT_EQ(QueryFile(path, "SELECT COUNT(*) FROM TransMain GROUP BY tl_EmployeeRef ORDER BY 1"),
            "333|334|334");

  const std::string again = folder.File("again.db");
  CreateDemoDatabase(again, options, false);
  // Concatenates each row's ID, activity, amount and type, with '-' for a null type, into one
  // string: the same seed gives the same string, another seed a different one.
  const std::string dump =
      "SELECT group_concat(ID || ActivitiesRef || Amount || IFNULL(TransType, '-'), ',') "
      "FROM TransMain";
  EXPECT_EQ(QueryFile(path, dump), QueryFile(again, dump));
  options.seed = 8;
  const std::string other = folder.File("other.db");
  CreateDemoDatabase(other, options, false);
  EXPECT_NE(QueryFile(path, dump), QueryFile(other, dump));
}

TEST_F(DemoDataTest, ZeroTransactionsGiveTheCompanyWithoutAnyTransaction) {
  DemoOptions options;
  options.employees = 2;
  options.transactions = 0;
  const DemoSummary summary = CreateDemoDatabase(path, options, false);
  EXPECT_EQ(summary.transactions, 0);
  EXPECT_EQ(QueryFile(path, "SELECT COUNT(*) FROM TransMain"), "0");
  // Employees are still written when there are no transactions.
  EXPECT_EQ(QueryFile(path, "SELECT COUNT(*) FROM tl_Employee"), "2");
}

TEST_F(DemoDataTest, SchemaOnlyGivesEmptyTablesWithTheUserSettings) {
  DemoOptions options;
  options.schemaOnly = true;
  CreateDemoDatabase(path, options, false);
  EXPECT_EQ(QueryFile(path, "SELECT COUNT(*) FROM TransMain") +
                QueryFile(path, "SELECT COUNT(*) FROM tl_Employee") +
                QueryFile(path, "SELECT COUNT(*) FROM dimensjon"),
            "000");
  // Schema-only still writes the two user settings, client number 1 and client year 2024.
  EXPECT_EQ(QueryFile(path, "SELECT Name || '=' || Value FROM UserSettings ORDER BY Name"),
            "client_number=1|client_year=2024");
}

TEST_F(DemoDataTest, AnExistingFileIsKeptUnlessReplacingIsAsked) {
  { std::ofstream(path) << "my own data"; }
  DemoOptions small;
  small.employees = 1;
  small.months = 1;
  // Without replacing, a file that already exists makes the call throw UsageError and its content
  // stays.
  EXPECT_THROW(CreateDemoDatabase(path, small, false), UsageError);
  std::string content;
  std::getline(std::ifstream(path), content);
  EXPECT_EQ(content, "my own data");

  CreateDemoDatabase(path, small, true);
  EXPECT_EQ(QueryFile(path, "SELECT COUNT(*) FROM tl_Employee"), "1");
  // After replacing, the folder holds only the database itself, so nothing written on the way
  // stays behind.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
    EXPECT_EQ(entry.path().string(), path) << "no temporary file is left";
  }
  // A path in a missing folder is a UsageError too.
  EXPECT_THROW(CreateDemoDatabase(folder.File("no/such/folder/demo.db"), small, false), UsageError);
  EXPECT_THROW(CreateDemoDatabase("", small, false), UsageError) << "an empty name is a usage error";
}

}  // namespace
}  // namespace velmoric::cli
