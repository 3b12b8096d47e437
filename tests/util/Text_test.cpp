#include "util/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Error.h"

namespace velmoric::Text {
namespace {

int ErrorOf(auto&& call) {
  try {
    call();
  } catch (const runtime::Error& e) {
    return e.Number();
  }
  return 0;
}

TEST(TextTest, CountFieldsCountsSeparatorsPlusOne) {
  struct Case {
    std::string text;
    int16_t fields;
  } cases[] = {{"", 0}, {"a", 1}, {"a|b|c", 3}, {"a||b|", 4}, {"|", 2}, {"Ø|å", 2}};
  for (const auto& c : cases) EXPECT_EQ(CountFields(c.text, "|"), c.fields) << c.text;
  EXPECT_EQ(CountFields("a::b:::c", "::"), 3);  // occurrences do not overlap
}

TEST(TextTest, GetFieldReadsTheNthField) {
  struct Case {
    std::string text;
    int16_t n;
    std::string field;
  } cases[] = {
      {"a|b|c", 1, "a"}, {"a|b|c", 2, "b"}, {"a|b|c", 3, "c"}, {"a|b", 3, "x"},  {"", 1, "x"},
      {"a|b", 0, "a"},   {"a|b", -4, "a"},  {"abc", 1, "abc"}, {"a||b|", 2, ""}, {"a||b|", 4, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetField(c.text, "x", c.n, "|"), c.field) << c.text << " " << c.n;
}

TEST(TextTest, GetFieldBetweenTakesTheTextBetweenTwoSeparators) {
  EXPECT_EQ(GetFieldBetween("k=v;w", "", 1, "=", ";"), "v");
  EXPECT_EQ(GetFieldBetween("k=v", "", 1, "=", ";"), "v");
  EXPECT_EQ(GetFieldBetween("k", "d", 1, "=", ";"), "d");
  EXPECT_EQ(GetFieldBetween("a;b=c", "d", 0, "=", ";"), "a");
  EXPECT_EQ(GetFieldBetween("a=b=c;d", "", 2, "=", ";"), "c");
  EXPECT_EQ(GetFieldBetween("a=b", "d", 2, "=", ";"), "d");
}

// Positions are 16-bit: a separator found beyond position 32767 overflows, one within the limit does not.
TEST(TextTest, PositionsBeyond32767Overflow) {
  const std::string fits = std::string(32766, 'a') + "|b";  // "|" at 32767
  EXPECT_EQ(CountFields(fits, "|"), 2);
  EXPECT_EQ(GetField(fits, "", 2, "|"), "b");
  // "Ø" is one code unit of two bytes: positions count code units, not bytes.
  std::string wide;
  for (int i = 0; i < 32766; ++i) wide += "Ø";
  EXPECT_EQ(CountFields(wide + "|b", "|"), 2);

  const std::string beyond = std::string(32767, 'a') + "|b";  // "|" at 32768
  EXPECT_EQ(ErrorOf([&] { CountFields(beyond, "|"); }), 6);
  EXPECT_EQ(ErrorOf([&] { GetField(beyond, "", 2, "|"); }), 6);
  EXPECT_EQ(ErrorOf([&] { GetField(beyond, "", 1, "|"); }), 6);
  EXPECT_EQ(ErrorOf([&] { CountOccurrences(beyond, "|"); }), 6);
  // A long text without a separator is searched without harm.
  EXPECT_EQ(CountFields(std::string(40000, 'a'), "|"), 1);
}

TEST(TextTest, CountOccurrencesDoesNotOverlap) {
  EXPECT_EQ(CountOccurrences("aaaa", "aa"), 2);
  EXPECT_EQ(CountOccurrences("aaa", "aa"), 1);
  EXPECT_EQ(CountOccurrences("a|b|c", "|"), 2);
  EXPECT_EQ(CountOccurrences("", "|"), 0);
  EXPECT_EQ(CountOccurrences("abc", "x"), 0);
}

TEST(TextTest, ReplaceRepeatedlyReplacesUntilNoneIsLeft) {
  EXPECT_EQ(ReplaceRepeatedly("a  b   c", "  ", " "), "a b c");
  EXPECT_EQ(ReplaceRepeatedly("a" + std::string(1000, ' ') + "b", "  ", " "), "a b");
  EXPECT_EQ(ReplaceRepeatedly("abc", "x", "y"), "abc");
  // A replacement that forms a new occurrence with what stands before it is replaced as well.
  EXPECT_EQ(ReplaceRepeatedly("aab", "ab", "b"), "b");
  EXPECT_EQ(ReplaceRepeatedly("xaabby", "ab", ""), "xy");
  EXPECT_EQ(ReplaceRepeatedly("øøø", "øø", "ø"), "ø");
}

// Arguments with which the search would never end are refused.
TEST(TextTest, EndlessSearchesAreInvalidCalls) {
  EXPECT_EQ(ErrorOf([] { ReplaceRepeatedly("abc", "", "x"); }), 5);
  EXPECT_EQ(ErrorOf([] { ReplaceRepeatedly("abc", "b", "bb"); }), 5);
  EXPECT_EQ(ReplaceRepeatedly("ac", "b", "bb"), "ac");  // harmless while find does not occur
  EXPECT_EQ(ErrorOf([] { CountOccurrences("abc", ""); }), 5);
  EXPECT_EQ(ErrorOf([] { CountFields("abc", ""); }), 5);
}

TEST(TextTest, PadTextCutsOrFills) {
  struct Case {
    std::string text;
    int16_t length;
    int16_t side;
    std::string padded;
  } cases[] = {
      {"abc", 5, 2, "abc**"}, {"abc", 5, 1, "**abc"}, {"abc", 5, 0, "**abc"}, {"abcdef", 4, 2, "abcd"},
      {"abc", 0, 2, ""},      {"Øl", 4, 2, "Øl**"},   {"ÆØÅ", 2, 1, "ÆØ"},
  };
  for (const auto& c : cases) EXPECT_EQ(PadText(c.text, c.length, c.side, "*x"), c.padded) << c.text;
  EXPECT_EQ(PadText("a", 3, 1, "ø"), "øøa");
  EXPECT_EQ(PadText("abc", 2, 1, ""), "ab");  // no fill needed
  EXPECT_EQ(ErrorOf([] { PadText("abc", 5, 1, ""); }), 5);
  EXPECT_EQ(ErrorOf([] { PadText("abc", -1, 1, "*"); }), 5);
}

TEST(TextTest, GetTopLevelItemSkipsSeparatorsInQuotesAndParentheses) {
  const std::string list = "a,f(b,c),'x,y'";
  struct Case {
    std::string text;
    int16_t n;
    std::string separator;
    std::string item;
  } cases[] = {
      {list, 1, ",", "a"},
      {list, 2, ",", "f(b,c)"},
      {list, 3, ",", "'x,y'"},
      {list, 4, ",", ""},
      {list, 0, ",", ""},
      {"a, b", 2, ",", " b"},
      {"", 1, ",", ""},
      {"\"p;q\";r", 2, ";", "r"},
      {"g((a,b),c),d", 2, ",", "d"},
      {"a,,b", 2, ",", ""},
      {"a,,b", 3, ",", "b"},
      {"a,b", 1, ",,", "a,b"},  // a separator of two characters never matches
      {"a,b", 2, ",,", ""},
      {"a,b", 1, "", "a,b"},
      {"(a,b", 2, ",", ""},            // an unclosed parenthesis hides every later separator
      {"a(b)c(d", 1, "(", "a(b)c(d"},  // a parenthesis is never a separator
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetTopLevelItem(c.text, c.n, c.separator), c.item) << c.text << " " << c.n;
}

}  // namespace
}  // namespace velmoric::Text
