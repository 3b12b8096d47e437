/*
 * Tests PlainNumber, which maps a text and a regional form to a number or to nothing when the text
 * stays text. A single table gives, for each text, the expected result under nb-NO, en-US and
 * de-DE. The table is checked once directly and once under each host locale the fake sets. A last
 * case checks grouping with the no-break space.
 */
#include "sheet/TypedText.h"

#include <gtest/gtest.h>

#include "fakes/HostLocale.h"

namespace velmoric::workbook {
namespace {

// Which texts the spreadsheet holds as numbers, under each regional form; nothing means the text stays.
TEST(TypedTextTest, PlainNumbersInTheRegionalFormOnly) {
  struct Case {
    const char* text;
    std::optional<double> nb;  // nb-NO: decimal ",", group " "
    std::optional<double> us;  // en-US: decimal ".", group ","
    std::optional<double> de;  // de-DE: decimal ",", group "."
  };
  // An empty optional, named so the table reads "stays text" wherever PlainNumber should give
  // nothing.
  const std::optional<double> text;
  // Groups must be three digits ("12 34" stays text), and leading zeros keep a text unless it is
  // one zero. A number becomes text at 16 significant digits. "1,234" gives 1.234 where the comma
  // is decimal but 1234 in en-US.
  const Case cases[] = {
      {"0", 0, 0, 0},
      {"7", 7, 7, 7},
      {"5001", 5001, 5001, 5001},
      {"-42", -42, -42, -42},
      {"+42", 42, 42, 42},
      {"-0", 0, 0, 0},
      {"12,5", 12.5, text, 12.5},
      {"12.5", text, 12.5, text},
      {"0,25", 0.25, text, 0.25},
      {"1 234", 1234, text, text},
      {"1 234 567,5", 1234567.5, text, text},
      {"1,234", 1.234, 1234, 1.234},
      {"1,234,567.5", text, 1234567.5, text},
      {"1.234", text, 1.234, 1234},
      {"1.234.567,5", text, text, 1234567.5},
      {"12 34", text, text, text},
      {"1 2345", text, text, text},
      {"1234 567", text, text, text},
      {"0 123", text, text, text},
      {"0123", text, text, text},
      {"00", text, text, text},
      {"999999999999999", 999999999999999.0, 999999999999999.0, 999999999999999.0},
      {"1234567890123456", text, text, text},
      {"0,000000000000001", 1e-15, text, 1e-15},
      {"1,50000000000000000", 1.5, text, 1.5},
      {"12,", text, text, text},
      {",5", text, text, text},
      {"1e3", text, text, text},
      {"(12)", text, text, text},
      {"12%", text, text, text},
      {"1/2", text, text, text},
      {"12.03.2024", text, text, text},
      {"08:30", text, text, text},
      {" 12", text, text, text},
      {"12 ", text, text, text},
      {"-", text, text, text},
      {"", text, text, text},
      {"Kari", text, text, text},
      {"1 OR 1=1", text, text, text},
  };
  const auto nb = *runtime::RegionalByName("nb-NO");
  const auto us = *runtime::RegionalByName("en-US");
  const auto de = *runtime::RegionalByName("de-DE");
  // Wrapping the table check in one lambda lets the same check run unchanged under every host
  // locale.
  const auto check = [&] {
    for (const Case& c : cases) {
      EXPECT_EQ(PlainNumber(c.text, nb), c.nb) << "nb-NO " << c.text;
      EXPECT_EQ(PlainNumber(c.text, us), c.us) << "en-US " << c.text;
      EXPECT_EQ(PlainNumber(c.text, de), c.de) << "de-DE " << c.text;
    }
  };
  check();
  // The regional form alone decides, never the locale a host program set for the process.
  fakes::UnderEachHostLocale(check);
  // The literal is split because a hex escape takes every following hex digit, and the "2" of
  // "234,5" would otherwise join it.
  EXPECT_EQ(PlainNumber("1\xC2\xA0"
                        "234,5",
                        nb),
            1234.5);  // the no-break space spreadsheets group with
}

}  // namespace
}  // namespace velmoric::workbook
