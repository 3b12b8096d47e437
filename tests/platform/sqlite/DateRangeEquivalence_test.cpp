// The date ranges the dialect makes of DATEPART comparisons select exactly the rows that the plain
// translation selects, NULL included, over a table of dates that holds leap days, month ends and dates with a
// time.

#include <gtest/gtest.h>

#include "TempDatabase.h"

namespace velmoric::sqlite {
namespace {

using testing_support::NewDatabase;
using testing_support::TempFolder;

// Fixture: writes the Days table into a fresh file once, then opens that file twice read-only, so
// each condition can run with and without date ranges over the same rows.
class DateRangeEquivalenceTest : public testing::Test {
 protected:
  // folder_ is declared before path_, so it is already constructed when NewDatabase(folder_) runs
  // here; swapping the two field declarations would pass NewDatabase an unbuilt folder.
  DateRangeEquivalenceTest() : path_(NewDatabase(folder_)) {
    // This writing connection lives only in the constructor. The recursive CTE counts i from 0 to
    // 752, giving IDs 1 to 753. For example, i = 436 is 2024-02-29 with ID 437, and 436 % 7 = 2,
    // so that row has no time.
    SqliteDatabase db(path_);
    // Every day from 20 December 2022 to 10 January 2025, some with a time of day, and a date-less row.
    db.ExecScript(
        "CREATE TABLE Days (ID INTEGER PRIMARY KEY, Date TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 752)"
        " INSERT INTO Days (ID, Date) SELECT i + 1, CASE WHEN i % 7 = 3 THEN date('2022-12-20', '+' || i || "
        "' days') || ' 23:59:59' ELSE date('2022-12-20', '+' || i || ' days') END FROM n;"
        "INSERT INTO Days (ID, Date) VALUES (10000, NULL);");
    DatabaseOptions fast;
    fast.readOnly = true;
    // plain copies fast, so the two differ only in dateRanges; fast keeps the default.
    DatabaseOptions plain = fast;
    plain.dateRanges = false;
    fast_ = std::make_unique<SqliteDatabase>(path_, fast);
    plain_ = std::make_unique<SqliteDatabase>(path_, plain);
  }

  // Each row's value of the condition: 1, 0, or "" for NULL.
  std::string Values(SqliteDatabase& db, const std::string& condition) {
    // The CASE keeps three outcomes apart: 1 where the condition holds, 0 where it fails, and NULL
    // where neither does, as for the NULL-dated row. The parentheses keep NOT over the whole
    // condition when it holds AND or OR. ORDER BY ID makes the two strings comparable row by row.
    const std::string sql = "SELECT ID, CASE WHEN " + condition + " THEN 1 WHEN NOT (" + condition +
                            ") THEN 0 END AS v FROM main..Days AS d ORDER BY ID";
    EXPECT_TRUE(db.RunSql(sql, "s")) << db.m_error();
    return db.getString("s", ";", "|", std::nullopt, 0);
  }

  std::string Matches(SqliteDatabase& db, const std::string& condition) {
    // Count, smallest and largest ID sum up the rows a WHERE keeps. The leading d.ID > 0 AND puts
    // the date terms after another conjunct. An empty result gives a NULL MIN and MAX, which come
    // out as "0;;".
    EXPECT_TRUE(db.RunSql(
        "SELECT COUNT(*), MIN(ID), MAX(ID) FROM main..Days AS d WHERE d.ID > 0 AND " + condition, "s"))
        << db.m_error();
    return db.getString("s", ";", "|", std::nullopt, 0);
  }

  TempFolder folder_;
  std::string path_;
  std::unique_ptr<SqliteDatabase> fast_;
  std::unique_ptr<SqliteDatabase> plain_;
};

std::string Day(int year, int month, int day) {
  return "DATEPART(YEAR, d.Date) = " + std::to_string(year) +
         " AND DATEPART(MONTH, d.Date) = " + std::to_string(month) +
         " AND DATEPART(DAY, d.Date) = " + std::to_string(day);
}

TEST_F(DateRangeEquivalenceTest, SameRowsAsThePlainTranslation) {
  std::vector<std::string> conditions;
  // Includes real days, leap and non-leap February 29, days past a month's end, months 0 and 13,
  // days 0 and 32, and the table's first day. The impossible dates must select no row on either
  // connection.
  const int days[][3] = {{2024, 2, 29}, {2023, 2, 29},  {2024, 2, 30},  {2024, 2, 31},  {2024, 4, 31},
                         {2024, 6, 31}, {2024, 9, 31},  {2024, 11, 31}, {2024, 4, 30},  {2024, 13, 1},
                         {2024, 0, 1},  {2024, 1, 0},   {2024, 1, 32},  {2024, 12, 31}, {2023, 12, 31},
                         {2025, 1, 1},  {2022, 12, 20}, {2024, 3, 5}};
  for (const auto& d : days) conditions.push_back(Day(d[0], d[1], d[2]));
  // Covers partial and ranged selections, a reversed BETWEEN that selects nothing, months past 12,
  // and a trailing OR, which binds looser than the AND chain before it.
  const char* others[] = {
      "DATEPART(YEAR, d.Date) = 2024 AND DATEPART(MONTH, d.Date) = 2",
      "DATEPART(YEAR, d.Date) = 2024 AND DATEPART(MONTH, d.Date) = 12",
      "DATEPART(YEAR, d.Date) = 2024 AND DATEPART(MONTH, d.Date) = 13",
      "DATEPART(YEAR, d.Date) = 2024",
      "DATEPART(YEAR, d.Date) BETWEEN 2023 AND 2024 AND DATEPART(MONTH, d.Date) BETWEEN 2 AND 3",
      "DATEPART(YEAR, d.Date) = 2024 AND DATEPART(MONTH, d.Date) BETWEEN 11 AND 14",
      "DATEPART(YEAR, d.Date) = 2024 AND DATEPART(MONTH, d.Date) >= 3 AND DATEPART(MONTH, d.Date) <= 3 AND "
      "DATEPART(DAY, d.Date) > 29",
      "DATEPART(YEAR, d.Date) >= 2024 AND DATEPART(YEAR, d.Date) <= 2024 AND DATEPART(MONTH, d.Date) = 2 AND "
      "DATEPART(DAY, d.Date) BETWEEN 28 AND 31",
      "DATEPART(YEAR, d.Date) < 2024 AND DATEPART(DAY, d.Date) = 31",
      "DATEPART(YEAR, d.Date) > 2024",
      "DATEPART(YEAR, d.Date) BETWEEN 2025 AND 2023",
      "DATEPART(YEAR, d.Date) = 2024 AND DATEPART(MONTH, d.Date) = 2 AND DATEPART(DAY, d.Date) = 29 OR d.ID "
      "= 1",
  };
  conditions.insert(conditions.end(), std::begin(others), std::end(others));
  for (const std::string& condition : conditions) {
    EXPECT_EQ(Values(*fast_, condition), Values(*plain_, condition)) << condition;
    EXPECT_EQ(Matches(*fast_, condition), Matches(*plain_, condition)) << condition;
  }
  // The fast path was taken, and the table is what the comparison needs: leap day and NULL rows.
  EXPECT_NE(fast_->Translate("SELECT 1 FROM t AS d WHERE " + Day(2024, 2, 29)).find("'2024-02-29'"),
            std::string::npos);
  // By the count above, the leap day is exactly the row with ID 437.
  EXPECT_EQ(Matches(*plain_, Day(2024, 2, 29)), "1;437;437");
  EXPECT_EQ(Matches(*plain_, Day(2024, 2, 30)), "0;;");
}

}  // namespace
}  // namespace velmoric::sqlite
