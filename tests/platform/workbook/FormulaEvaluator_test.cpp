/*
 * Checks FormulaEvaluator, which computes a cell of a Worksheet. A plain value reads as a number,
 * and a formula of sums, additions, subtractions, unary minus, references and ranges gives a
 * number. Otherwise the result is a failure text such as #VALUE!, or NotComputed for what it does
 * not handle. Tests cover the fixture's results, cells without a formula, a report's block totals,
 * a long chain, circular references and the parsing helpers IsFormula, ParseFormula and
 * References.
 */
#include "sheet/FormulaEvaluator.h"

#include <gtest/gtest.h>

namespace velmoric::workbook {
namespace {

using runtime::Currency;
using runtime::Variant;

class FormulaEvaluatorTest : public ::testing::Test {
 protected:
  // Currency's raw value is in ten-thousandths, so 12500 is 1.25, and the date 2.0 counts as 2 in
  // sums.
  FormulaEvaluatorTest() {
    Set(1, 1, Variant("tekst"));  // A1
    Set(2, 1, Variant("2,5"));    // A2: a number as text, held as the number under the Norwegian settings
    Set(1, 2, Variant(int16_t{3}));
    Set(2, 2, Variant(Currency::FromRaw(12500)));  // B2 = 1.25
    Set(3, 2, Variant(0.5));
    Set(4, 2, Variant(true));
    Set(5, 2, Variant(runtime::Date{2.0}));
    Set(1, 3, Variant("=B1+B2"));       // C1 = 4.25
    Set(2, 3, Variant("=SUM(B1:B3)"));  // C2 = 4.75
    Set(3, 3, Variant("=C1+C2"));       // C3 = 9
    Set(1, 4, Variant("=A1+1"));        // D1: #VALUE!
    Set(2, 4, Variant("=MAX(B1:B3)"));  // D2: not computed
  }
  // Values are written through the sheet's Cells, so texts take the sheet's own conversion; that
  // is how A2 becomes 2.5.
  void Set(int32_t row, int32_t column, const Variant& value) { sheet.Cells(row, column)->Value(value); }

  Worksheet sheet{"Rapport"};
};

// SUM(A1:B5) = 2.5 + 3 + 1.25 + 0.5 + 2 = 9.25: A2 and the date count, while the text and TRUE are
// skipped in ranges. =B4+1 reads TRUE as 1. SUM(C1:C3) = 4.25 + 4.75 + 9 = 18, and a reversed
// range sums the same cells. Spaces, lower case and $ are accepted. When terms fail, the first one
// met decides: SUM(D1:D2) meets D1's #VALUE! first, while D2+D1 meets D2's NotComputed first.
TEST_F(FormulaEvaluatorTest, ComputesWhatTheSpreadsheetWouldShow) {
  using R = FormulaResult;
  const struct {
    const char* formula;
    FormulaResult expected;
  } cases[] = {
      {"=SUM(B1:B3)", R::Of(4.75)},
      {"=SUM(A1:B5)", R::Of(9.25)},  // the text and TRUE skipped, A2 and the date counted
      {"=SUM(B3:B1)", R::Of(4.75)},
      {"=SUM(A1)", R::Of(0)},
      {"=SUM(E1:E100)", R::Of(0)},
      {"=SUM(C1:C3)", R::Of(18)},
      {"= sum( $B$1 : B2 , 10 ) ", R::Of(14.25)},
      {"=SUM(B1,B2+1,-2)", R::Of(3.25)},
      {"=B1+B2", R::Of(4.25)},
      {"=B1-B2-B3", R::Of(1.25)},
      {"=-B1+10", R::Of(7)},
      {"=(B1+B2)-(B3)", R::Of(3.75)},
      {"=b1+A2", R::Of(5.5)},
      {"=B4+1", R::Of(2)},
      {"=E1+E2", R::Of(0)},
      {"=1.5e1", R::Of(15)},
      {"=C3", R::Of(9)},
      {"=B1+A1", R::Failure("#VALUE!")},
      {"=SUM(D1:D2)", R::Failure("#VALUE!")},  // the error is met first
      {"=D2+D1", R::NotComputed()},
      {"=AVERAGE(B1:B3)", R::NotComputed()},
      {"=B1*2", R::NotComputed()},
      {"=Ark2!A1", R::NotComputed()},
      {"=B1:B3", R::NotComputed()},
      {"=XFE1", R::NotComputed()},
      {"=A0", R::NotComputed()},
      {"=SUM(B1:B3+1)", R::NotComputed()},
      {"=SUM()", R::NotComputed()},
      {"=1+", R::NotComputed()},
      {"=", R::NotComputed()},
      {"=B1 B2", R::NotComputed()},
  };
  // Each formula is written into Z1 and read by a new evaluator, so no result from the previous
  // formula is kept.
  for (const auto& c : cases) {
    Set(1, 26, Variant(c.formula));
    EXPECT_EQ(FormulaEvaluator(sheet).Evaluate(1, 26), c.expected) << c.formula;
  }
}

// Without a formula, numbers and number texts read as numbers, a text reads as #VALUE! and an
// empty cell reads as 0.
TEST_F(FormulaEvaluatorTest, CellsWithoutAFormulaReadAsPlusReadsThem) {
  FormulaEvaluator evaluator(sheet);
  EXPECT_EQ(evaluator.Evaluate(2, 2), FormulaResult::Of(1.25));
  EXPECT_EQ(evaluator.Evaluate(2, 1), FormulaResult::Of(2.5));
  EXPECT_EQ(evaluator.Evaluate(1, 1), FormulaResult::Failure("#VALUE!"));
  EXPECT_EQ(evaluator.Evaluate(40, 40), FormulaResult::Of(0));
}

// The raw hours are 7.5, 1.25, 0, 4 and 0.5, so D11 = 8.75, D15 = 4.5 and D17 = 13.25. D28 adds
// the empty D23, read as 0, to D26 = 2.
TEST(FormulaEvaluatorBlockTest, TheEmployeeBlockTotalsAddUp) {
  // The worked example's column D: three billable rows, two non-billable rows, their sums and the total;
  // a second block without billable rows has a sum row without formula.
  Worksheet sheet("Rapport");
  const int64_t hours[] = {75000, 12500, 0, 40000, 5000};
  const int32_t rows[] = {8, 9, 10, 13, 14};
  for (int i = 0; i < 5; ++i) sheet.Cells(rows[i], 4)->Value(Variant(Currency::FromRaw(hours[i])));
  sheet.Cells(11, 4)->Value(Variant("=SUM(D8:D10)"));
  sheet.Cells(15, 4)->Value(Variant("=SUM(D13:D14)"));
  sheet.Cells(17, 4)->Value(Variant("=D11+D15"));
  sheet.Cells(25, 4)->Value(Variant(Currency::FromRaw(20000)));
  sheet.Cells(26, 4)->Value(Variant("=SUM(D25:D25)"));
  sheet.Cells(28, 4)->Value(Variant("=D23+D26"));

  FormulaEvaluator evaluator(sheet);
  EXPECT_EQ(evaluator.Evaluate(17, 4), FormulaResult::Of(13.25));
  EXPECT_EQ(evaluator.Evaluate(11, 4), FormulaResult::Of(8.75));
  EXPECT_EQ(evaluator.Evaluate(28, 4), FormulaResult::Of(2));
}

// A chain of 100000 cells, each one more than the cell above, must end at 100000. B1 refers to
// itself and reads as 0.
TEST(FormulaEvaluatorChainTest, LongChainsAndCircularReferencesEnd) {
  Worksheet sheet("Ark1");
  constexpr int32_t kLength = 100000;
  sheet.Cells(1, 1)->Value(Variant(int16_t{1}));
  for (int32_t row = 2; row <= kLength; ++row) {
    sheet.Cells(row, 1)->Value(Variant("=A" + std::to_string(row - 1) + "+1"));
  }
  sheet.Cells(1, 2)->Value(Variant("=B1"));
  sheet.Cells(1, 3)->Value(Variant("=D1+1"));
  sheet.Cells(1, 4)->Value(Variant("=SUM(C1:C2)+1"));

  FormulaEvaluator evaluator(sheet);
  EXPECT_EQ(evaluator.Evaluate(kLength, 1), FormulaResult::Of(kLength));
  EXPECT_EQ(evaluator.Evaluate(1, 2), FormulaResult::Of(0));
  // The cell that closes the circle reads the other as 0: D1 = 0 + 1, then C1 = D1 + 1.
  EXPECT_EQ(evaluator.Evaluate(1, 3), FormulaResult::Of(2));
  EXPECT_EQ(evaluator.Evaluate(1, 4), FormulaResult::Of(1));
}

TEST(FormulaTest, IsFormulaAndReferences) {
  EXPECT_TRUE(IsFormula(Variant("=1")));
  EXPECT_FALSE(IsFormula(Variant("1=1")));
  EXPECT_FALSE(IsFormula(Variant(int16_t{1})));
  // AI is column 35; $ and lower case give the same areas, and a single cell becomes a one-cell
  // area, listed in order of appearance.
  auto tree = ParseFormula("=SUM(D8:D10)+AI11-$b$2");
  ASSERT_TRUE(tree);
  EXPECT_EQ(References(*tree), (std::vector<Area>{{8, 4, 10, 4}, {11, 35, 11, 35}, {2, 2, 2, 2}}));
  // ParseFormula refuses both a 9000-digit number and 100 nested parentheses.
  EXPECT_FALSE(ParseFormula("=" + std::string(9000, '1')));
  EXPECT_FALSE(ParseFormula("=" + std::string(100, '(') + "1" + std::string(100, ')')));
}

}  // namespace
}  // namespace velmoric::workbook
