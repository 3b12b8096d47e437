/*
 * Checks FormatNumber, which renders a number through a spreadsheet number format and the given
 * regional settings and reports whether the format colours it red. The table runs under the
 * Norwegian settings, with two checks under en-US.
 */
#include "sheet/DisplayedText.h"

#include <gtest/gtest.h>

#include "fakes/HostLocale.h"

namespace velmoric::workbook {
namespace {

TEST(DisplayedTextTest, NumbersShowAsTheirFormatSays) {
  struct Case {
    double value;
    const char* format;
    const char* text;
    bool red;
  };
  // The sum format has one section for positive numbers and one for negative numbers. "_)" leaves
  // a space the width of ")", so positive results end with a space that lines them up with the
  // bracketed negatives.
  const char* kSum = "#,##0.00_);[Red](#,##0.00)";
  // Under the Norwegian settings the thousands separator is a space and the decimal separator a
  // comma. 7.25 rounds to 7,3, 0.125 as a percentage rounds to 13%, and zero takes the third
  // section's quoted text. General writes 1/3 with ten decimals.
  const Case cases[] = {
      {1234.5, kSum, "1 234,50 ", false},
      {-1234.5, kSum, "(1 234,50)", true},
      {0, kSum, "0,00 ", false},
      {7.25, "#,##0.0_);[Red](#,##0.0)", "7,3 ", false},
      {1234567, "#,##0", "1 234 567", false},
      {-3.5, "0.0", "-3,5", false},
      {0.125, "0%", "13%", false},
      {5, "0.00;-0.00;\"zero\"", "5,00", false},
      {0, "0.00;-0.00;\"zero\"", "zero", false},
      {42, "", "42", false},
      {2.5, "General", "2,5", false},
      {1.0 / 3, "General", "0,3333333333", false},
      {45382, "dd.mm.yyyy", "31.03.2024", false},
  };
  // The table runs once as is and again under each host locale, so only the settings passed in may
  // decide the separators.
  const auto check = [&] {
    for (const Case& c : cases) {
      const DisplayedNumber shown = FormatNumber(c.value, c.format, runtime::Norwegian());
      EXPECT_EQ(shown.text, c.text) << c.value << " as " << c.format;
      EXPECT_EQ(shown.red, c.red) << c.value << " as " << c.format;
    }
    EXPECT_EQ(FormatNumber(1234.5, kSum, *runtime::RegionalByName("en-US")).text, "1,234.50 ");
    EXPECT_EQ(FormatNumber(1.0 / 3, "General", *runtime::RegionalByName("en-US")).text, "0.3333333333");
  };
  check();
  // The regional settings alone decide, never the locale a host program set for the process.
  fakes::UnderEachHostLocale(check);
}

}  // namespace
}  // namespace velmoric::workbook
