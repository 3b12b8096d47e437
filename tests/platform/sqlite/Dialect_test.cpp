/*
 * Tests the SQLite dialect's TranslateStatement and ResolvePrefixes. Each kCases entry becomes its
 * own parameterized test, and every kRefusals entry must throw DialectError with its exact
 * message. Further tests check that 2000-term '+' chains and nesting up to sqlfront::kMaxNesting
 * translate, while deeper nesting is refused. They also check that ResolvePrefixes rewrites only
 * the prefixes, and that SQLite-only statements are refused.
 */
#include "sqlite/Dialect.h"

#include <gtest/gtest.h>

#include "platform/sqlite/DialectCases.h"
#include "sqlfront/Parser.h"

namespace velmoric::sqlite {

using sqlfront::DialectError;
namespace {

using dialect_cases::Case;
using dialect_cases::kCases;
using dialect_cases::Options;

class DialectTranslation : public testing::TestWithParam<Case> {};

TEST_P(DialectTranslation, Translates) {
  // Whole-string equality, so every space, line break and letter case counts.
  EXPECT_EQ(TranslateStatement(GetParam().sql, Options()), GetParam().expected) << GetParam().sql;
}

INSTANTIATE_TEST_SUITE_P(Cases, DialectTranslation, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param_info) {
                           // Names each instantiated test after its case, so a failure shows which
                           // case broke.
                           return std::string(param_info.param.name);
                         });

TEST(DialectTest, PlainTranslationKeepsEveryDatePart) {
  EXPECT_EQ(TranslateStatement("SELECT 1 FROM t WHERE DATEPART(YEAR, d) = 2024 AND DATEPART(MONTH, d) = 2",
                               Options(false)),
            "SELECT 1 FROM t WHERE CAST(strftime('%Y', d) AS INTEGER) = 2024 AND CAST(strftime('%m', d) AS "
            "INTEGER) = 2");
}

TEST(DialectTest, RefusesWhatItCannotTranslate) {
  for (const dialect_cases::Refusal& r : dialect_cases::kRefusals) {
    try {
      TranslateStatement(r.sql, Options());
      // Reached only if nothing was thrown. An exception of another type escapes the loop and
      // fails the test too.
      ADD_FAILURE() << "translated: " << r.sql;
    } catch (const DialectError& e) {
      EXPECT_EQ(std::string(e.what()), r.message) << r.sql;
    }
  }
}

// Long chains and deep nesting, of the sizes a generated statement may reach.
TEST(DialectTest, LongJoinsAndNestedDateParts) {
  std::string added = "SELECT 'a'";
  std::string joined = "SELECT b";
  // Each 'a' chain contains a number, so all 4000 '+' signs stay as addition, as in
  // NumberKeepsAddition. The b chain holds only names and texts, so each of its '+' becomes '||'.
  for (int i = 0; i < 2000; ++i) {
    added += " + 1 + 'a'";
    joined += " + 'a' + b";
  }
  EXPECT_EQ(TranslateStatement(added, Options()), added);
  std::string expected = joined;
  // After a replacement, at points at the new '|', so the next search finds the next '+' and never
  // the one just replaced.
  for (std::size_t at = expected.find('+'); at != std::string::npos; at = expected.find('+', at))
    expected.replace(at, 1, "||");
  EXPECT_EQ(TranslateStatement(joined, Options()), expected);

  std::string nested = "d";
  std::string translated = "d";
  // Exactly kMaxNesting DATEPART levels still translate, and each level maps to one
  // CAST(strftime(...)).
  for (std::size_t i = 0; i < sqlfront::kMaxNesting; ++i) {
    nested = "DATEPART(YEAR, " + nested + ")";
    translated = "CAST(strftime('%Y', " + translated + ") AS INTEGER)";
  }
  EXPECT_EQ(TranslateStatement("SELECT " + nested, Options()), "SELECT " + translated);
  // One level more than the front end reads is refused before it recurses into it.
  EXPECT_THROW(TranslateStatement("SELECT (" + nested + ")", Options()), DialectError);
  // A flood of open parentheses must raise DialectError rather than recurse 100000 levels deep.
  EXPECT_THROW(TranslateStatement("SELECT " + std::string(100000, '(') + "1", Options()), DialectError);
}

TEST(DialectTest, ResolvePrefixesKeepsTheServerForm) {
  // Only the prefix's schema changes. The ".." form, TOP and prefixes inside comments stay as
  // written, and an unknown prefix throws.
  EXPECT_EQ(ResolvePrefixes("select top 1 * from c..sysfiles", Options()),
            "select top 1 * from main..sysfiles");
  EXPECT_EQ(ResolvePrefixes("select top 1 * from ty..sysfiles -- c..x", Options()),
            "select top 1 * from ty..sysfiles -- c..x");
  EXPECT_THROW(ResolvePrefixes("select * from zz..T", Options()), DialectError);
}

// SQLite's own statements are no SQL Server text: they reach SQLite as written.
TEST(DialectTest, SqlitesOwnStatementsAreRefusedWhole) {
  // They go to the database unchanged only when the caller says so (sql --native), never half-translated.
  for (const char* sql : {"PRAGMA user_version", "VACUUM INTO 'c..x [y].db'", "CREATE TABLE [t] (a)"}) {
    SCOPED_TRACE(sql);
    EXPECT_THROW(TranslateStatement(sql, Options()), DialectError);
  }
  // Blob literals, :name parameters and IS NOT pass through unchanged, unlike "?", which kRefusals
  // rejects.
  EXPECT_EQ(TranslateStatement("SELECT x'00FF', :p FROM t WHERE a IS NOT b", Options()),
            "SELECT x'00FF', :p FROM t WHERE a IS NOT b");
}

}  // namespace
}  // namespace velmoric::sqlite
