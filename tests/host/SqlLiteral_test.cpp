/*
 * Checks the helpers that build SQL literals from text. IsPlainNumber decides whether a text
 * counts as a number, with options that allow a leading plus or forbid a fraction.
 * DoubleApostrophes escapes quotes. SqlLiteral joins the two: it leaves a number bare and quotes
 * everything else with its apostrophes doubled. Each table row gives the expected answer for every
 * option form, so one text is checked under all of them.
 */
#include "host/SqlLiteral.h"

#include <gtest/gtest.h>

namespace velmoric::host {
namespace {

// Each row: the text and whether it is a plain number in each of the forms the callers use.
struct NumberCase {
  std::string text;
  bool decimal;        // the default form: "-", fraction
  bool signedDecimal;  // "+" or "-", fraction
  bool integer;        // "-", no fraction
};

TEST(SqlLiteralTest, PlainNumbersByForm) {
  // The rows pin the grammar: an optional sign, then digits, then at most one dot with digits on
  // both sides (".5" and "5." fail). Blanks, exponents, commas, hex prefixes, foreign digits and
  // "0 OR 1=1" all fail, so none of them can reach a statement unquoted.
  const NumberCase cases[] = {
      {"101", true, true, true},     {"0042", true, true, true},     {"-7", true, true, true},
      {"+5", false, true, false},    {"2.5", true, true, false},     {"-0.75", true, true, false},
      {"+0.75", false, true, false}, {"", false, false, false},      {"-", false, false, false},
      {"+", false, false, false},    {"--1", false, false, false},   {".5", false, false, false},
      {"5.", false, false, false},   {"1.2.3", false, false, false}, {"1,5", false, false, false},
      {"1e3", false, false, false},  {" 1", false, false, false},    {"1 ", false, false, false},
      {"1 2", false, false, false},  {"\t1", false, false, false},   {"0 OR 1=1", false, false, false},
      {"&H10", false, false, false}, {"١٢", false, false, false},
  };
  for (const auto& c : cases) {
    // The options are designated initializers, so an unnamed field keeps its default. {.plusSign =
    // true} still allows a fraction ("+0.75" passes), and {.fraction = false} still refuses a plus
    // ("+5" fails).
    EXPECT_EQ(IsPlainNumber(c.text), c.decimal) << c.text;
    EXPECT_EQ(IsPlainNumber(c.text, {.plusSign = true}), c.signedDecimal) << c.text;
    EXPECT_EQ(IsPlainNumber(c.text, {.fraction = false}), c.integer) << c.text;
  }
}

TEST(SqlLiteralTest, ApostrophesAreDoubledAndNothingElseChanges) {
  EXPECT_EQ(DoubleApostrophes(""), "");
  EXPECT_EQ(DoubleApostrophes("O'Brien"), "O''Brien");
  EXPECT_EQ(DoubleApostrophes("''"), "''''");
  // Only the apostrophe changes: double quotes, CR LF, comment dashes and multibyte characters
  // pass through byte for byte.
  EXPECT_EQ(DoubleApostrophes("Øy's \"hast\"\r\n--"), "Øy''s \"hast\"\r\n--");
}

TEST(SqlLiteralTest, NumbersStandAndEverythingElseIsQuoted) {
  const struct {
    std::string value;
    std::string decimal;
    std::string integer;
  } cases[] = {
      {"101", "101", "101"},
      {"-7", "-7", "-7"},
      {"1.5", "1.5", "'1.5'"},
      {"+5", "'+5'", "'+5'"},
      {"", "''", "''"},
      {"A1", "'A1'", "'A1'"},
      {"Ødegård", "'Ødegård'", "'Ødegård'"},
      {"1' OR '1'='1", "'1'' OR ''1''=''1'", "'1'' OR ''1''=''1'"},
      {"'", "''''", "''''"},
  };
  for (const auto& c : cases) {
    // In the injection-shaped row each inner apostrophe is doubled and the whole is wrapped in one
    // pair, so the value stays a single string literal.
    EXPECT_EQ(SqlLiteral(c.value), c.decimal) << c.value;
    EXPECT_EQ(SqlLiteral(c.value, {.fraction = false}), c.integer) << c.value;
  }
  // "+5" stands bare only when plusSign is asked for; under the default options it was quoted
  // above.
  EXPECT_EQ(SqlLiteral("+5", {.plusSign = true}), "+5");
}

}  // namespace
}  // namespace velmoric::host
