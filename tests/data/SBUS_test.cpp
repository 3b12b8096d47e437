/*
 * Tests of the SBUS helpers: AddLine and ExpandEscapes, which append a line with \n expanded to CR
 * LF and \t to TAB and end it with CR LF; the text tests IsBlank and IsTrueFlag; and MinValue and
 * MaxValue under the variant comparison, with the runtime errors each raises.
 */
#include "data/SBUS.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/Error.h"
#include "runtime/Strings.h"

namespace velmoric::SBUS {
namespace {

using runtime::Variant;

// Each case starts with text already in the buffer, so AddLine must append and not replace.
TEST(SBUSTest, AddLineExpandsEscapesAndEndsTheLine) {
  struct Case {
    std::string line;
    std::string appended;
  } cases[] = {
      {"", "\r\n"},
      {"\\t", "\t\r\n"},
      {"\\t ", "\t \r\n"},
      {"\\t LEFT JOIN x", "\t LEFT JOIN x\r\n"},
      {"a\\nb", "a\r\nb\r\n"},
      {"\\T\\N\\r", "\\T\\N\\r\r\n"},  // only lower-case n and t are escapes
      {"\\\\", "\\\\\r\n"},
      {"\\\\t", "\\\t\r\n"},
      {"\\\\n", "\\\r\n\r\n"},
      {"x = 'a\\tb'", "x = 'a\tb'\r\n"},  // values inside the line are expanded too
      {"Spørsmål\\t", "Spørsmål\t\r\n"},
  };
  // A doubled backslash is no escape of its own: in \\t the first backslash stays and the second
  // makes a TAB with the t.
  for (const auto& c : cases) {
    std::string buffer = "old\r\n";
    AddLine(buffer, c.line);
    EXPECT_EQ(buffer, "old\r\n" + c.appended) << c.line;
  }
}

TEST(SBUSTest, ExpandEscapesLeavesTheLineAlone) {
  std::string buffer;
  const std::string line = "a\\tb";
  // Called twice on one line: it appends each time, CR LF included, and the line itself stays
  // unchanged.
  ExpandEscapes(buffer, line);
  ExpandEscapes(buffer, line);
  EXPECT_EQ(buffer, "a\tb\r\na\tb\r\n");
  EXPECT_EQ(line, "a\\tb");
}

// The escapes are expanded in one pass; it must be what replacing all of one and then all of the other gives.
TEST(SBUSTest, ExpandEscapesIsBothReplacementsInTurn) {
  // Runs of backslashes, a trailing backslash and the unknown \x, all of which must come through
  // as the reference gives them.
  const std::string lines[] = {"",          "\\",       "a\\",         "\\\\",    "\\\\\\",
                               "\\n\\t\\n", "\\tn\\nt", "\\\\\\n",     "\\\\\\t", "\\\\\\\\t",
                               "n\\\\t\\",  "\\\\nn",   "t\\\\\\nt\\x"};
  for (const std::string& line : lines) {
    std::string buffer = "old";
    ExpandEscapes(buffer, line);
    // Reference: all \n first, then all \t. For three backslashes and n, only the last backslash
    // pairs with n, leaving two backslashes and CR LF.
    EXPECT_EQ(buffer, "old" + runtime::Replace(runtime::Replace(line, "\\n", "\r\n"), "\\t", "\t") + "\r\n")
        << line;
  }
}

TEST(SBUSTest, IsBlankIgnoresOnlySpaces) {
  // Empty text is blank; TAB, CR and LF are not spaces.
  EXPECT_TRUE(IsBlank(""));
  EXPECT_TRUE(IsBlank("   "));
  EXPECT_FALSE(IsBlank("\t"));
  EXPECT_FALSE(IsBlank(" \r\n "));
  EXPECT_FALSE(IsBlank(" a "));
}

TEST(SBUSTest, IsTrueFlagIsOnOnlyForMinusOne) {
  // Each text counts as -1, among them a number with text after it, fractions that round to -1,
  // and &HFFFF.
  for (const std::string text : {"-1", " -1", "-1abc", "-0.6", "-1.4", "- 1", "&HFFFF", "-1e0", "-1,9"}) {
    EXPECT_TRUE(IsTrueFlag(text)) << text;
  }
  // -0.5 and -1.5 go to the even neighbours 0 and -2, so halves round to even and neither is -1.
  for (const std::string text : {"1", "0", "", "True", "-0.5", "-1.5", "-2", "abc", "&H1"}) {
    EXPECT_FALSE(IsTrueFlag(text)) << text;
  }
}

TEST(SBUSTest, IsTrueFlagOverflowsBeyond32Bits) {
  // Values outside 32 bits raise runtime::Error number 6 instead of answering false.
  for (const std::string text : {"1e10", "-2147483649", "&HFFFFFFFF0"}) {
    try {
      IsTrueFlag(text);
      ADD_FAILURE() << text;
    } catch (const runtime::Error& e) {
      EXPECT_EQ(e.Number(), 6) << text;
    }
  }
}

// Which argument MinValue and MaxValue give back, under the variant comparison rules.
TEST(SBUSTest, MinAndMaxFollowTheVariantComparison) {
  enum Which { First, Second };
  struct Case {
    Variant a;
    Variant b;
    Which min;
    Which max;
  } cases[] = {
      {Variant(int16_t{3}), Variant(int16_t{3}), Second, Second},  // equal: the second
      {Variant(int16_t{2}), Variant(5.5), First, Second},
      {Variant(int32_t{7}), Variant(int16_t{-1}), Second, First},
      {Variant(int16_t{2}), Variant("10"), First, Second},  // a number is less than a text
      {Variant("10"), Variant(int16_t{2}), Second, First},
      {Variant("10"), Variant("9"), First, Second},  // texts compare code unit by code unit
      {Variant("B"), Variant("a"), First, Second},
      {Variant("Å"), Variant("Z"), Second, First},
      {Variant::Null(), Variant(int16_t{5}), Second, Second},  // Null: every comparison is false
      {Variant(int16_t{5}), Variant::Null(), Second, Second},
      {Variant(), Variant(int16_t{-1}), Second, First},  // Empty is 0 against a number
      {Variant(), Variant(int16_t{1}), First, Second},
      {Variant(), Variant(""), Second, Second},  // and "" against a text
      {Variant(), Variant("a"), First, Second},
      {Variant(), Variant(), Second, Second},
      {Variant(true), Variant(int16_t{0}), First, Second},  // True is -1
      {Variant(runtime::Currency::FromRaw(1)), Variant(runtime::Currency::FromRaw(2)), First, Second},
  };
  for (const auto& c : cases) {
    const std::string label = runtime::Describe(c.a) + " / " + runtime::Describe(c.b);
    // The cases expect the first argument only when it is strictly less for MinValue or strictly
    // greater for MaxValue; ties and any comparison with Null give the second.
    EXPECT_EQ(MinValue(c.a, c.b), c.min == First ? c.a : c.b) << label;
    EXPECT_EQ(MaxValue(c.a, c.b), c.max == First ? c.a : c.b) << label;
  }
}

TEST(SBUSTest, ObjectsCannotBeCompared) {
  const Variant object(runtime::ObjectRef{});
  for (const Variant& other : {Variant(int16_t{1}), Variant("a"), Variant::Null()}) {
    // Both functions share one signature, so they are walked as function pointers.
    for (auto compare : {&MinValue, &MaxValue}) {
      try {
        compare(object, other);
        ADD_FAILURE() << runtime::Describe(other);
      } catch (const runtime::Error& e) {
        // Error 13 for every pairing, Null included, and for both functions.
        EXPECT_EQ(e.Number(), 13);
      }
    }
  }
}

}  // namespace
}  // namespace velmoric::SBUS
