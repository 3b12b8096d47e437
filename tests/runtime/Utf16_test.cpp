/*
 * Tests that UTF-8 text is measured and converted in UTF-16 code units, with a character outside
 * the basic plane counted as two and an invalid byte becoming U+FFFD, and that the string helpers
 * Trim, LCase, UCase and Replace handle Norwegian letters.
 */
#include "runtime/Utf16.h"

#include <gtest/gtest.h>

#include "runtime/Strings.h"

namespace velmoric::runtime {
namespace {

TEST(Utf16Test, NorwegianLettersCountAsOneAndRoundTrip) {
  EXPECT_EQ(Utf16Length("SØ"), 2u);
  EXPECT_EQ(Utf16Length("Måned æøå"), 9u);
  EXPECT_EQ(Utf16Length("\xF0\x9F\x98\x80"), 2u);  // outside the basic plane: a surrogate pair
  EXPECT_EQ(ToUtf8(ToUtf16("Spørsmål \xF0\x9F\x98\x80")), "Spørsmål \xF0\x9F\x98\x80");
  EXPECT_EQ(ToUtf16("\xFF"
                    "a"),
            u"\xFFFD"
            u"a");
  EXPECT_EQ(CharFromCode(6), "\x06");
  EXPECT_EQ(CharFromCode(0xF8), "ø");
}

TEST(StringsTest, TrimTakesSpacesOnlyAndCaseCoversLatinLetters) {
  // Only spaces are trimmed; the trailing tab stays.
  EXPECT_EQ(Trim("  a b \t "), "a b \t");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(LCase("LATCTRLS ÆØÅ"), "latctrls æøå");
  EXPECT_EQ(UCase("sø"), "SØ");
  EXPECT_EQ(Replace("a\\nb\\n", "\\n", "\r\n"), "a\r\nb\r\n");
  // Matches are replaced left to right without overlap, so "aaa" becomes "ba".
  EXPECT_EQ(Replace("aaa", "aa", "b"), "ba");
}

}  // namespace
}  // namespace velmoric::runtime
