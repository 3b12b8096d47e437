// Comparisons of numbers with texts as SQL Server makes them: the text converts to the number's type, or the
// statement fails with SQL Server's message.

#include "sqlite/TextComparand.h"

#include <gtest/gtest.h>

#include "TempDatabase.h"
#include "fakes/HostLocale.h"

namespace velmoric::sqlite {

using resultset::SqlValue;
namespace {

using testing_support::NewDatabase;
using testing_support::TempFolder;

// Only the start of SQL Server's message for a text that is no int is fixed, since the rest quotes
// the text, so the SQL tests below match failures by this prefix.
constexpr const char* kNotAnInt = "Conversion failed when converting the varchar value ";

// ComparedText converts the text to the type of the other side. For an int side it accepts
// surrounding spaces, a sign and leading zeros, and an empty, blank or lone "-" text gives 0. A
// tab, a decimal point, an exponent, hex or a value past the 32-bit range (2147483648) fails, even
// though the other side is held as int64. A float side takes exponents and a bare leading or
// trailing point, and a text or NULL side leaves the text as it is.
TEST(TextComparandTest, TextsConvertByTheRulesOfTheOtherSidesType) {
  struct Case {
    SqlValue other;
    const char* text;
    SqlValue want;  // monostate: the conversion fails
  };
  const Case cases[] = {
      {int64_t{1}, "12", int64_t{12}},
      {int64_t{1}, "  -12 ", int64_t{-12}},
      {int64_t{1}, "+7", int64_t{7}},
      {int64_t{1}, "007", int64_t{7}},
      {int64_t{1}, "", int64_t{0}},
      {int64_t{1}, "   ", int64_t{0}},
      {int64_t{1}, "-", int64_t{0}},
      {int64_t{1}, "2147483647", int64_t{2147483647}},
      {int64_t{1}, "-2147483648", int64_t{-2147483648LL}},
      {int64_t{1}, "2147483648", {}},
      {int64_t{1}, "123.4", {}},
      {int64_t{1}, "2024,0", {}},
      {int64_t{1}, "1e3", {}},
      {int64_t{1}, "2 OR 1=1", {}},
      {int64_t{1}, "- 5", {}},
      {int64_t{1}, "\t5", {}},
      {int64_t{1}, "0x1F", {}},
      {1.5, "2.25", 2.25},
      {1.5, " -1e3 ", -1000.0},
      {1.5, ".5", 0.5},
      {1.5, "5.", 5.0},
      {1.5, "", 0.0},
      {1.5, "1,5", {}},
      {1.5, "e3", {}},
      {1.5, "1e", {}},
      {1.5, ".", {}},
      {1.5, "abc", {}},
      {std::string("a"), "2 OR 1=1", std::string("2 OR 1=1")},
      {std::monostate{}, "x", std::string("x")},
  };
  // The same table runs first under the current process locale and then once under each host
  // locale the fake sets, so a parse that depended on the locale would fail in one of the runs.
  const auto check = [&] {
    for (const Case& c : cases) {
      // A want of monostate marks an expected ConversionError; any other want is compared with the
      // returned value, its type included.
      if (std::holds_alternative<std::monostate>(c.want)) {
        EXPECT_THROW(ComparedText(c.other, c.text), ConversionError) << c.text;
      } else {
        EXPECT_EQ(ComparedText(c.other, c.text), c.want) << c.text;
      }
    }
  };
  check();
  // SQL Server's rules alone decide, never the locale a host program set for the process.
  fakes::UnderEachHostLocale(check);
}

TEST(TextComparandTest, MessagesAreSqlServers) {
  // Returns the caught message, or an empty string when nothing was thrown, so an unexpected
  // success shows up as a mismatch instead of passing.
  const auto message = [](const SqlValue& other, const char* text) -> std::string {
    try {
      ComparedText(other, text);
    } catch (const ConversionError& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(message(int64_t{1}, "2 OR 1=1"),
            "Conversion failed when converting the varchar value '2 OR 1=1' to data type int.");
  // The text is all digits, so it is an overflow, which has its own message naming an int column
  // instead of the conversion failure message.
  EXPECT_EQ(message(int64_t{1}, "99999999999"),
            "The conversion of the varchar value '99999999999' overflowed an int column.");
  // A float failure gives a message that does not quote the text.
  EXPECT_EQ(message(2.5, "1,5"), "Error converting data type varchar to float.");
}

// The comparisons of the SQL Server texts, run in SQLite: employees 101 and 102, hours 7.5 and NULL.
class TextComparisonTest : public testing::Test {
 protected:
  // Members initialise in declaration order, so folder_ exists before NewDatabase writes the file
  // into it, and path_ is set before db_ opens it. Employee 103 has no NameID, transaction 3 has
  // no employee and transaction 2 has a NULL amount, so NULL can be tested on either side.
  TextComparisonTest() : path_(NewDatabase(folder_)), db_(path_) {
    db_.ExecScript(
        "INSERT INTO c_Name VALUES (1, 'Kari'), (2, 'Ola');"
        "INSERT INTO tl_Employee VALUES (101, 1), (102, 2), (103, NULL);"
        "INSERT INTO TransMain (ID, tl_EmployeeRef, Date, Amount) VALUES (1, 101, '2024-03-01', 7.5),"
        " (2, 102, '2024-03-02', NULL), (3, NULL, '2024-03-03', 2);");
  }

  // The IDs the condition selects, or the failure.
  std::string Selected(const std::string& table, const std::string& key, const std::string& condition) {
    // On failure the result is "error: " followed by the database's message, so one string holds
    // either a failure or a selection; ORDER BY 1 fixes the order of the IDs.
    if (!db_.RunSql("SELECT " + key + " AS k FROM c.." + table + " AS e WHERE " + condition + " ORDER BY 1",
                    "s")) {
      return "error: " + db_.m_error();
    }
    // The expected strings give one ID per row separated by spaces, and an empty string when no
    // row is selected.
    return db_.getString("s", ",", " ", std::nullopt, 0);
  }

  // The declaration order matters: path_ is built from folder_, and db_ from path_.
  TempFolder folder_;
  std::string path_;
  SqliteDatabase db_;
};

// Texts beside an int column take the int rules: ' 101 ' and '0103' match 101 and 103, and ''
// becomes 0, so it matches no NameID. The subquery compares the float Amount with '7' and so picks
// only the 7.5 of employee 101. A text that is no int fails the whole statement, also inside
// BETWEEN and IN and beside the int that DATEPART gives.
TEST_F(TextComparisonTest, NumbersComparedWithTextsAsSqlServerComparesThem) {
  struct Case {
    const char* condition;
    const char* want;  // employee numbers, or the start of the failure
  };
  const Case cases[] = {
      {"e.EmployeeNumber = '101'", "101"},
      {"e.EmployeeNumber = ' 101 '", "101"},
      {"'102' = e.EmployeeNumber", "102"},
      {"e.EmployeeNumber <> '101'", "102 103"},
      {"e.EmployeeNumber < '102'", "101"},
      {"e.EmployeeNumber <= '102'", "101 102"},
      {"e.EmployeeNumber > '101'", "102 103"},
      {"e.EmployeeNumber >= '0103'", "103"},
      {"e.EmployeeNumber BETWEEN 1 AND '102'", "101 102"},
      {"e.EmployeeNumber BETWEEN '102' AND 200", "102 103"},
      {"e.EmployeeNumber NOT BETWEEN '102' AND '102'", "101 103"},
      {"e.EmployeeNumber IN ('101', 103)", "101 103"},
      {"e.EmployeeNumber NOT IN ('101')", "102 103"},
      {"e.EmployeeNumber + 1 = '102'", "101"},
      {"e.NameID = '1' OR e.NameID IS NULL", "101 103"},
      {"e.NameID = ''", ""},
      {"e.EmployeeNumber IN (SELECT tl_EmployeeRef FROM ty..TransMain WHERE Amount > '7')", "101"},
      {"e.EmployeeNumber BETWEEN 1 AND '2 OR 1=1'", kNotAnInt},
      {"e.EmployeeNumber = '2024,0'", kNotAnInt},
      {"e.EmployeeNumber <= '1e3'", kNotAnInt},
      {"e.EmployeeNumber > '123.4'", kNotAnInt},
      {"e.EmployeeNumber IN (101, 'x'' OR ''1''=''1')", kNotAnInt},
      {"DATEPART(YEAR, '2024-03-01') = '2024' AND e.EmployeeNumber = 101", "101"},
      {"DATEPART(YEAR, '2024-03-01') = '2024,0'", kNotAnInt},
  };
  for (const Case& c : cases) {
    const std::string got = Selected("tl_Employee", "e.EmployeeNumber", c.condition);
    // A want that begins with kNotAnInt marks a failure. Only the start of the message is
    // compared, since the rest repeats the text.
    if (std::string(c.want).rfind(kNotAnInt, 0) == 0) {
      EXPECT_EQ(got.rfind(std::string("error: ") + kNotAnInt, 0), 0u) << c.condition << ": " << got;
    } else {
      EXPECT_EQ(got, c.want) << c.condition;
    }
  }
}

// Against the float Amount, '1e0' is 1 and selects the amounts 7.5 and 2, ' 3 ' selects only the
// 2, and '7,5' fails with the float message. The NULL amount of row 2 appears under neither = nor
// <>. The 'abc' case is expected to give no rows, not an error, and date columns are compared as
// texts.
TEST_F(TextComparisonTest, RealsNullsAndTextsCompareByTheirOwnRules) {
  struct Case {
    const char* condition;
    const char* want;
  };
  const Case cases[] = {
      {"e.Amount = '7.5'", "1"},
      {"e.Amount > '1e0'", "1 3"},
      {"e.Amount < ' 3 '", "3"},
      {"e.Amount = '7,5'", "error: Error converting data type varchar to float."},
      // NULL is neither equal nor unequal to anything, text or number.
      {"e.Amount <> '7.5'", "3"},
      {"e.tl_EmployeeRef = 'abc' AND e.ID = 3", ""},
      // Dates are texts: compared as texts, not converted.
      {"e.Date >= '2024-03-02'", "2 3"},
      {"e.Date = N'2024-03-01'", "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Selected("TransMain", "e.ID", c.condition), c.want) << c.condition;
}

// Texts compared with texts follow the column's collation: 'KARI' finds Kari and 'ola' finds Ola,
// so case is ignored, and BETWEEN 'a' AND 'l' takes Kari but not Ola.
TEST_F(TextComparisonTest, TextsComparedWithTextsKeepTheColumnsCollation) {
  EXPECT_EQ(Selected("c_Name", "e.ID", "e.Name = 'KARI'"), "1");
  EXPECT_EQ(Selected("c_Name", "e.ID", "e.Name IN ('ola', 'x')"), "2");
  EXPECT_EQ(Selected("c_Name", "e.ID", "e.Name BETWEEN 'a' AND 'l'"), "1");
}

// The text is bound as a parameter inside the call, so that statements that differ only in it share one
// translation; a later statement of the same shape still fails or selects by its own text.
TEST_F(TextComparisonTest, StatementsOfOneShapeConvertTheirOwnTexts) {
  const std::string head = "SELECT e.EmployeeNumber AS k FROM c..tl_Employee AS e WHERE e.EmployeeNumber = ";
  // The translation keeps the comparison as a call to velmoric_comparand with the column and the
  // text, not as a plain comparison.
  EXPECT_NE(db_.Translate(head + "'x'").find("velmoric_comparand(e.EmployeeNumber, 'x')"), std::string::npos);
  // Two rounds are run, so the second round's statements have a shape already translated in the
  // first. In each round a good text selects 102, and a bad one still fails with its own text in
  // the message.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(db_.RunSql(head + "'102'", "s")) << db_.m_error();
    EXPECT_EQ(db_.getString("s", ",", " ", std::nullopt, 0), "102");
    EXPECT_FALSE(db_.RunSql(head + "'1 OR 1=1'", "s"));
    EXPECT_EQ(db_.m_error(),
              "Conversion failed when converting the varchar value '1 OR 1=1' to data type int.");
  }
}

}  // namespace
}  // namespace velmoric::sqlite
