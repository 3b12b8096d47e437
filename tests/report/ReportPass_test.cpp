/*
 * Drives MainClass::OpenRs end to end against the fixture's fakes. The fake database hands out
 * queued results or failures in the order statements arrive, the first being the employee query
 * and the rest hours statements. The in-memory workbook keeps cells, styles and column widths, and
 * the progress sink keeps progress values and information lines. Tests that need a fresh run build
 * their own MainClass bound to the shared user and mother and a new Application, clearing the
 * database log so that SqlSent index 0 is again the employee query.
 */
#include <gtest/gtest.h>

#include "fakes/MainClassTestAccess.h"
#include "report/ReportFixture.h"
#include "report/ReportTestData.h"
#include "runtime/Utf16.h"

namespace velmoric {
namespace {

using runtime::Variant;
using testdata::Params;

// Numbers employees from 101 in the order given, so a second name gets 102; later checks look for
// these numbers in the hours statements.
fakes::FakeResult Employees(const std::vector<std::string>& names) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < names.size(); ++i) rows.push_back({std::to_string(101 + i), names[i]});
  return testdata::Result({"EmployeeNumber", "EmployeeName"}, rows);
}

class ReportPassTest : public testdata::ReportFixture {
 protected:
  std::shared_ptr<workbook::Worksheet> Sheet() const { return excel->ActiveWorksheet(); }
  fakes::FakeDatabase& Db() { return user->Database(); }
  // The statements the hours queries sent (all but the employee query).
  std::vector<std::string> HourStatements() {
    std::vector<std::string> sql = Db().SqlSent();
    // The employee query is always sent first, so dropping element 0 leaves the hours statements;
    // an empty list stays empty.
    if (!sql.empty()) sql.erase(sql.begin());
    return sql;
  }
};

TEST_F(ReportPassTest, EmployeeQueryHeadingAndColumnWidths) {
  user->Layouts().SetLayout("Tessmorin", "latCtrls", 1, "name\x06label\x07x\x06y");
  Db().QueueResult(Employees({"Kari"}));
  // Field 2 is the employee range and fields 4 and 5 the customer range; "101..105" reaches the
  // WHERE line as BETWEEN 101 AND 105.
  ASSERT_TRUE(report.OpenRs(Params({{2, "101..105"}, {4, "1000"}, {5, "1999"}}))) << report.m_error;

  const auto run = log->CallsTo("db", "RunSql").front();
  EXPECT_EQ(run.args[0], Variant("SELECT tle.EmployeeNumber AS EmployeeNumber, cne.Name AS EmployeeName\r\n"
                                 "FROM c..tl_Employee AS tle\r\n"
                                 "LEFT JOIN c..c_Name AS cne ON cne.ID = tle.NameID\r\n"
                                 "WHERE 1=1 AND tle.EmployeeNumber BETWEEN 101 AND 105\r\n"));
  // The statement and the name "tpr" are the first two arguments of the first RunSql call logged
  // for "db".
  EXPECT_EQ(run.args[1], Variant("tpr"));
  // Shows that the layout stored for "Tessmorin"/"latCtrls" was loaded into m_layout.
  EXPECT_EQ(MainClassTestAccess::m_layout(report).TextArray(2, 2), "y");

  auto sheet = Sheet();
  EXPECT_EQ(sheet->Value(1, 1), Variant("Akkumulerte timer pr. ansatt/timeart/kunde/dag"));
  EXPECT_EQ(sheet->Value(3, 1), Variant("Utvalg: Ansatt: 101..105; Kunde: 1000..1999; År: 2024; Måned: 3"));
  EXPECT_EQ(sheet->StyleAt(1, 1).bold, true);
  EXPECT_EQ(sheet->StyleAt(1, 1).size, 14.0);
  EXPECT_FALSE(sheet->StyleAt(1, 2).bold.has_value());
  // Column 4 is the last fixed column, and columns 5 to 35 are the 31 day columns, so day d lands
  // in column d + 4.
  std::map<int32_t, double> widths = {{1, 7.5}, {2, 7.5}, {3, 18.5}, {4, 9}};
  for (int32_t column = 5; column <= 35; ++column) widths[column] = 5;
  EXPECT_EQ(sheet->ColumnWidths(), widths);

  // A run that succeeded keeps its bindings and leaves the mouse pointer alone; the next run adds a workbook.
  EXPECT_TRUE(ui->Log().CallsTo("ui", "ResetMousePointer").empty());
  EXPECT_EQ(report.us, user);
  // Reusing the same report works because a successful run leaves its bindings in place; each run
  // adds its own workbook.
  ASSERT_TRUE(report.OpenRs(Params()));
  EXPECT_EQ(excel->AllWorkbooks().size(), 2u);
}

// Field 12 picks the grouping: "1" for customers and "2" for orders, each with its own title and
// range; "0" leaves the title cell empty and drops both ranges. Field 10 "False" runs all
// employees together, so the hours statements are sent even though no employee result is queued.
TEST_F(ReportPassTest, GroupingChoosesTitleAndCustomerOrOrderCriterion) {
  const struct {
    const char* grouping;
    Variant title;
    std::string description;
    std::string billableTerm;  // in the billable statement's outer WHERE line
  } cases[] = {
      {"1", Variant("Akkumulerte timer pr. ansatt/timeart/kunde/dag"),
       "Utvalg: Kunde: 1000..1999; År: 2024; Måned: 3", " AND tm.CustomerRef BETWEEN 1000 AND 1999"},
      {"2", Variant("Akkumulerte timer pr. ansatt/timeart/ordre/dag"),
       "Utvalg: Ordre: 5000..5999; År: 2024; Måned: 3", " AND tm.OrderRef BETWEEN 5000 AND 5999"},
      {"0", Variant(), "Utvalg: År: 2024; Måned: 3", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grouping);
    MainClass m;
    auto app = std::make_shared<workbook::Application>();
    m.us = user;
    m.SetMother = mother;
    m.setExcelObj(app);
    Db().Log().Clear();
    const std::string params =
        Params({{4, "1000"}, {5, "1999"}, {6, "5000"}, {7, "5999"}, {10, "False"}, {12, c.grouping}});
    ASSERT_TRUE(m.OpenRs(params)) << m.m_error;
    EXPECT_EQ(app->ActiveWorksheet()->Value(1, 1), c.title);
    EXPECT_EQ(app->ActiveWorksheet()->Value(3, 1), Variant(c.description));
    // Index 1 is the billable statement, because Clear left the employee query at index 0.
    const std::string billable = Db().SqlSent().at(1);
    // Only the outer WHERE line is searched, so a range that appears in an inner query does not
    // count.
    const std::string where = billable.substr(billable.find("\r\nWHERE at.Statistic = 2"));
    EXPECT_EQ(where.find("CustomerRef BETWEEN") != std::string::npos ||
                  where.find("OrderRef BETWEEN") != std::string::npos,
              !c.billableTerm.empty());
    if (!c.billableTerm.empty()) {
      EXPECT_NE(where.find(c.billableTerm), std::string::npos);
    }
  }
}

// Row 7 holds weekday names under day columns d + 4. The names run on for day numbers past the
// month's end, so February 2023 still names days 29 to 31. Month 13 gives the weekdays of January
// 2025.
TEST_F(ReportPassTest, WeekdaysOfTheDayNumbersRunOnPastTheMonthsEnd) {
  const struct {
    const char* year;
    const char* month;
    std::map<int, std::string> names;  // day -> weekday name in the block's weekday row
  } cases[] = {
      {"2023", "2", {{1, "ON"}, {28, "TI"}, {29, "ON"}, {30, "TO"}, {31, "FR"}}},
      {"2024", "3", {{1, "FR"}, {31, "SØ"}}},
      {"2024", "13", {{1, "ON"}, {31, "FR"}}},  // January 2025
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.year) + "-" + c.month);
    auto app = std::make_shared<workbook::Application>();
    user->Database().Log().Clear();
    MainClass m;
    m.us = user;
    m.SetMother = mother;
    m.setExcelObj(app);
    ASSERT_TRUE(m.OpenRs(Params({{8, c.year}, {9, c.month}, {10, "False"}}))) << m.m_error;
    for (const auto& [day, name] : c.names)
      EXPECT_EQ(app->ActiveWorksheet()->Value(7, day + 4), Variant(name)) << day;
    // The statements still ask for the month as given.
    const std::string hours = Db().SqlSent().at(1);
    // The inner line on tm1 and the outer line on tm both carry the month text as given, here 2, 3
    // or 13.
    EXPECT_NE(hours.find(std::string("\t AND DATEPART(MONTH, tm1.Date) = ") + c.month + "\r\n"),
              std::string::npos);
    EXPECT_NE(hours.find(std::string("DATEPART(MONTH, tm.Date) = ") + c.month), std::string::npos);
  }
}

// Whole progress values are expected as 16-bit integers, so the lists are built from int16_t.
std::vector<Variant> Whole(std::initializer_list<int> values) {
  std::vector<Variant> list;
  for (int v : values) list.push_back(Variant(int16_t(v)));
  return list;
}

// The expected lists show the pattern: 5, 1 and 2 first, then 100 twice at the end. Per employee
// ("True") adds 2 + k/n*96 for k = 1..n, so 4 employees give 26, 50, 74 and 98, and 0 employees
// add nothing. All together ("False") adds 2 + k/n*16 while collecting names (6, 10, 14, 18 for n
// = 4), then the integers 38, 58 and 98.
TEST_F(ReportPassTest, ProgressSendsWholeNumbersAsIntegersAndComputedValuesAsDoubles) {
  const struct {
    const char* mode;
    int employees;
    std::vector<Variant> expected;
  } cases[] = {
      {"True", 0, Whole({5, 1, 2, 100, 100})},
      {"True",
       1,
       {Variant(int16_t{5}), Variant(int16_t{1}), Variant(int16_t{2}), Variant(98.0), Variant(int16_t{100}),
        Variant(int16_t{100})}},
      {"True",
       3,
       {Variant(int16_t{5}), Variant(int16_t{1}), Variant(int16_t{2}), Variant(2 + 1.0 / 3 * 96),
        Variant(2 + 2.0 / 3 * 96), Variant(98.0), Variant(int16_t{100}), Variant(int16_t{100})}},
      {"True",
       4,
       {Variant(int16_t{5}), Variant(int16_t{1}), Variant(int16_t{2}), Variant(26.0), Variant(50.0),
        Variant(74.0), Variant(98.0), Variant(int16_t{100}), Variant(int16_t{100})}},
      {"False",
       4,
       {Variant(int16_t{5}), Variant(int16_t{1}), Variant(int16_t{2}), Variant(6.0), Variant(10.0),
        Variant(14.0), Variant(18.0), Variant(int16_t{38}), Variant(int16_t{58}), Variant(int16_t{98}),
        Variant(int16_t{100}), Variant(int16_t{100})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.employees));
    mother->Log().Clear();
    auto app = std::make_shared<workbook::Application>();
    MainClass m;
    m.us = user;
    m.SetMother = mother;
    m.setExcelObj(app);
    Db().QueueResult(Employees(std::vector<std::string>(c.employees, "Navn")));
    ASSERT_TRUE(m.OpenRs(Params({{10, c.mode}}))) << m.m_error;
    const auto progress = mother->Progress();
    ASSERT_EQ(progress.size(), c.expected.size());
    for (std::size_t i = 0; i < progress.size(); ++i) {
      // The type is compared first so that a double 100.0 cannot pass for the integer 100.
      EXPECT_EQ(progress[i].type(), c.expected[i].type()) << i;
      if (progress[i].type() == Variant::Type::Double) {
        // Doubles are compared with a tolerance because values like 2 + 1/3*96 are not exact.
        EXPECT_DOUBLE_EQ(progress[i].AsDouble(), c.expected[i].AsDouble()) << i;
      } else {
        EXPECT_EQ(progress[i], c.expected[i]) << i;
      }
    }
    EXPECT_EQ(mother->Information(),
              (std::vector<std::string>{"Legger til eget rapportark.", "Henter data..."}));
  }
}

TEST_F(ReportPassTest, FourteenFieldsAreEnoughAndThirteenAreNot) {
  const std::string fifteen = Params();
  // Each rfind('|') drops the last field. The 15th field is empty in Params, so fourteen fields
  // still run, while thirteen make OpenRs fail with "Subscript out of range".
  const std::string fourteen = fifteen.substr(0, fifteen.rfind('|'));
  const std::string thirteen = fourteen.substr(0, fourteen.rfind('|'));
  EXPECT_TRUE(report.OpenRs(fourteen)) << report.m_error;
  EXPECT_FALSE(report.OpenRs(thirteen));
  EXPECT_EQ(report.m_error, "p_GetData -  Returnert feilmelding: Subscript out of range");
}

// No employee result is queued, so per-employee mode writes only the heading (1,1) and the
// selection line (3,1) and sends nothing after the employee query.
TEST_F(ReportPassTest, NoEmployeesPerEmployeeLeavesOnlyTheHeading) {
  ASSERT_TRUE(report.OpenRs(Params()));
  std::vector<workbook::CellKey> cells;
  for (const auto& [key, value] : Sheet()->Values()) cells.push_back(key);
  EXPECT_EQ(cells, (std::vector<workbook::CellKey>{{1, 1}, {3, 1}}));
  EXPECT_EQ(Db().SqlSent().size(), 1u);
}

// Kari gets the billable result with one row and an empty non-billable result. Her block spans
// rows 5 to 13 with a total formula in row 13, and Ola's block starts at row 16. "7,5" in SumHours
// is read as a Currency value in column 4.
TEST_F(ReportPassTest, PerEmployeeModeWritesOneBlockPerEmployeeFromItsOwnStatements) {
  Db().QueueResult(Employees({"Kari", "Ola"}));
  Db().QueueResult(testdata::Result(testdata::BillableFields(1),
                                    {testdata::HourRow({"1001", "Nordlys AS", "100", "7,5"}, {{1, "7,5"}})}));
  Db().QueueResult(testdata::Result(testdata::NonBillableFields(), {}));
  ASSERT_TRUE(report.OpenRs(Params())) << report.m_error;

  auto sheet = Sheet();
  // Kari's block: rows 5 to 13 (one billable row), Ola's from row 16 (no rows).
  EXPECT_EQ(sheet->Value(5, 1), Variant("Ansatt: Kari"));
  EXPECT_EQ(sheet->Value(8, 1), Variant(100.0));  // a number as the spreadsheet reads the text
  EXPECT_EQ(sheet->Value(8, 4), Variant(runtime::Currency::FromRaw(75000)));
  EXPECT_EQ(sheet->Value(13, 4), Variant("=D9+D11"));
  EXPECT_EQ(sheet->Value(16, 1), Variant("Ansatt: Ola"));
  EXPECT_EQ(sheet->Value(23, 4), Variant("=D19+D21"));
  EXPECT_EQ(sheet->StyleAt(16, 1).bold, true);  // from the "Henter data for" line
  EXPECT_EQ(sheet->StyleAt(16, 1).size, 10.0);

  // Two statements per employee, each filtered by the number Employees gave it: 101 for Kari and
  // 102 for Ola.
  const auto hours = HourStatements();
  ASSERT_EQ(hours.size(), 4u);
  EXPECT_NE(hours[0].find(" AND tm.tl_EmployeeRef = 101\r\n"), std::string::npos);
  EXPECT_NE(hours[1].find(" AND tm.tl_EmployeeRef = 101\r\n"), std::string::npos);
  EXPECT_NE(hours[2].find(" AND tm.tl_EmployeeRef = 102\r\n"), std::string::npos);
  EXPECT_NE(hours[3].find(" AND tm.tl_EmployeeRef = 102\r\n"), std::string::npos);
}

TEST_F(ReportPassTest, AllEmployeesModeWritesOneBlockHeadedByAllNames) {
  Db().QueueResult(Employees({"Kari", "Ola", "Per", "Liv"}));
  // Field 10 "0" also selects all together: one block whose heading joins the names with ", ", and
  // no second block at row 15.
  ASSERT_TRUE(report.OpenRs(Params({{10, "0"}}))) << report.m_error;
  EXPECT_EQ(Sheet()->Value(5, 1), Variant("Ansatt: Kari, Ola, Per, Liv"));
  EXPECT_TRUE(Sheet()->Value(15, 1).IsEmpty());
  const auto hours = HourStatements();
  ASSERT_EQ(hours.size(), 2u);
  // Neither of the two statements filters on an employee.
  for (const auto& sql : hours) EXPECT_EQ(sql.find("tl_EmployeeRef = "), std::string::npos);
}

// 3,000 names together pass what a cell holds: the heading and the text before it are cut to fit, ending in
// "…", and the workbook is written.
TEST_F(ReportPassTest, AllEmployeesTextsOfThousandsOfNamesAreCutToFitTheCell) {
  std::vector<std::string> names;
  std::string joined;
  for (int i = 1; i <= 3000; ++i) {
    // The "Ø" takes two UTF-8 bytes but one UTF-16 code unit, so a cut that counted bytes would
    // not match fitted.
    names.push_back("Ansatt Ø " + std::to_string(i));
    joined += (i > 1 ? ", " : "") + names.back();
  }
  const auto fitted = [&](const std::string& prefix) {
    // Cuts prefix and names to 32766 code units and adds "…", 32767 in all, which is what a cell
    // holds.
    std::u16string text = runtime::ToUtf16(prefix + joined).substr(0, 32766) + u"\u2026";
    return runtime::ToUtf8(text);
  };
  Db().QueueResult(Employees(names));
  ASSERT_TRUE(report.OpenRs(Params({{10, "0"}}))) << report.m_error;
  EXPECT_EQ(Sheet()->Value(5, 1), Variant(fitted("Ansatt: ")));

  // When the block fails, the text before it stays.
  MainClass failing;
  failing.us = user;
  failing.SetMother = mother;
  auto excel2 = std::make_shared<workbook::Application>();
  failing.setExcelObj(excel2);
  Db().QueueResult(Employees(names));
  // The employee query succeeds and the first hours statement fails, after the "Henter data for "
  // text was written to row 5.
  Db().QueueFailure("Incorrect syntax near 'AND'.");
  EXPECT_FALSE(failing.OpenRs(Params({{10, "0"}})));
  EXPECT_EQ(excel2->ActiveWorksheet()->Value(5, 1), Variant(fitted("Henter data for ")));
  // The kept text is exactly 32767 UTF-16 code units long.
  EXPECT_EQ(runtime::Utf16Length(excel2->ActiveWorksheet()->Value(5, 1).AsString()), 32767u);
}

// The employee counter is 16-bit: with 32767 employees it overflows as it steps past the last name, before
// any hours are asked for, instead of wrapping round and collecting names for ever.
TEST_F(ReportPassTest, AllTogetherWith32767EmployeesEndsInOverflow) {
  Db().QueueResult(Employees(std::vector<std::string>(32767, "Kari")));
  EXPECT_FALSE(report.OpenRs(Params({{10, "0"}})));
  EXPECT_EQ(report.m_error, "p_GetData -  Returnert feilmelding: Overflow");
  EXPECT_TRUE(HourStatements().empty());
  const auto progress = mother->Progress();
  // Three fixed progress steps, then one for each of the 32767 names collected before the
  // overflow.
  ASSERT_EQ(progress.size(), 3u + 32767u);
  // The last step is 2 + 32767/32767*16, the final name's value in all-together mode.
  EXPECT_EQ(progress.back(), Variant(2.0 + 16.0));
}

TEST_F(ReportPassTest, YearAndMonthReachTheStatementsOnlyAsNumbers) {
  Db().QueueResult(Employees({"Kari"}));
  // Field 8 "2024,0" and field 9 "03" reach the inner year and month lines as 2024 and 3, while
  // the outer year line keeps the text quoted.
  ASSERT_TRUE(report.OpenRs(Params({{8, "2024,0"}, {9, "03"}}))) << report.m_error;
  for (const auto& sql : HourStatements()) {
    EXPECT_NE(sql.find("\t AND DATEPART(YEAR, tm1.Date) = 2024\r\n"), std::string::npos);
    EXPECT_NE(sql.find("\t AND DATEPART(MONTH, tm1.Date) = 3\r\n"), std::string::npos);
    EXPECT_NE(sql.find(" AND DATEPART(YEAR, tm.Date) = '2024,0'"), std::string::npos);
  }

  // None of these years is taken: each run fails after the employee query, before any hours
  // statement, with the runtime-error prefix.
  for (const char* year : {"2024; DROP TABLE x", "2024--", "99999"}) {
    SCOPED_TRACE(year);
    MainClass m;
    m.us = user;
    m.SetMother = mother;
    m.setExcelObj(std::make_shared<workbook::Application>());
    Db().Log().Clear();
    EXPECT_FALSE(m.OpenRs(Params({{8, year}})));
    EXPECT_EQ(Db().SqlSent().size(), 1u);  // the employee query only
    EXPECT_EQ(m.m_error.rfind("p_GetData -  Returnert feilmelding: ", 0), 0u) << m.m_error;
  }
}

TEST_F(ReportPassTest, FailedEmployeeQueryEndsTheRunWithTheDatabasesReason) {
  Db().QueueFailure("Invalid object name 'c..tl_Employee'.");
  // The preset text is replaced, not added to.
  report.m_error = "old";
  EXPECT_FALSE(report.OpenRs(Params({{10, "False"}})));
  // A database failure is reported as "p_GetData - " plus the reason, with one space and no
  // "Returnert feilmelding:".
  const std::string trail = "p_GetData - Invalid object name 'c..tl_Employee'.";
  EXPECT_EQ(report.m_error, trail);
  EXPECT_EQ(Sheet()->Value(1, 1), Variant(trail));
  EXPECT_EQ(Db().SqlSent().size(), 1u);
  EXPECT_EQ(mother->Progress(), Whole({5, 1}));
  // The failed run does not leave connection "tpr" open.
  EXPECT_FALSE(Db().IsOpen("tpr"));
}

TEST_F(ReportPassTest, FailedHoursStatementEndsTheRunWithTheDatabasesReason) {
  Db().QueueResult(Employees({"Kari"}));
  Db().QueueFailure("Incorrect syntax near 'AND'.");
  EXPECT_FALSE(report.OpenRs(Params()));
  const std::string trail = "p_GetData - Incorrect syntax near 'AND'.";
  EXPECT_EQ(report.m_error, trail);
  EXPECT_EQ(Sheet()->Value(1, 1), Variant(trail));
  EXPECT_EQ(Sheet()->Value(5, 1), Variant("Henter data for Kari..."));
  EXPECT_EQ(Db().SqlSent().size(), 2u);
  EXPECT_EQ(mother->Progress(), Whole({5, 1, 2}));
  // Unlike the successful run in the first test, a failed run clears the user binding.
  EXPECT_EQ(report.us, nullptr);
}

}  // namespace
}  // namespace velmoric
