/*
 * Tests Tokenize by writing each token as its kind letter followed by its exact text, so each
 * expected list checks both where tokens split and what kind each is. In every case the token
 * texts joined together give back the input.
 */
#include "sqlfront/SqlTokens.h"

#include <gtest/gtest.h>

namespace velmoric::sqlfront {
namespace {

// A token as kind letter and text: s(pace), c(omment), '(string), i(dentifier), q(uoted), v(ariable),
// n(umber), o(perator or punctuation).
std::vector<std::string> Read(std::string_view sql) {
  std::vector<std::string> read;
  for (const Token& t : Tokenize(sql)) {
    // The letter is picked by the enum's integer value, so this string's order must follow
    // TokenKind's declaration order.
    const char* kinds = "sc'iqvno";
    read.push_back(std::string(1, kinds[static_cast<int>(t.kind)]) + std::string(t.text));
  }
  return read;
}

TEST(SqlTokensTest, ReadsEveryKindOfToken) {
  // Among the cases: # may start an identifier but a lone $ or @ is an operator; "1e" splits into
  // number 1 and identifier e; "0x1Fg" splits after the hex digits; and a line comment stops
  // before its line break.
  const struct {
    const char* sql;
    std::vector<std::string> tokens;
  } cases[] = {
      {"SELECT a_1,#t,$x FROM ty..T",
       {"iSELECT", "s ", "ia_1", "o,", "i#t", "o,", "o$", "ix", "s ", "iFROM", "s ", "ity", "o.", "o.",
        "iT"}},
      {"Ærlig\xC3\xB8 x$@y", {"iÆrlig\xC3\xB8", "s ", "ix$@y"}},
      {" \t\r\n\f\vx", {"s \t\r\n\f\v", "ix"}},
      {"@v @@rowcount @ 1", {"v@v", "s ", "v@@rowcount", "s ", "o@", "s ", "n1"}},
      {"12 1.5 .5 1e3 1E+3 1e 0x1Fg 5.",
       {"n12", "s ", "n1.5", "s ", "n.5", "s ", "n1e3", "s ", "n1E+3", "s ", "n1", "ie", "s ", "n0x1F", "ig",
        "s ", "n5."}},
      {"'a''b' N'x' n'y' Nz", {"''a''b'", "s ", "'N'x'", "s ", "'n'y'", "s ", "iNz"}},
      {"[a]]b] \"c\"\"d\"", {"q[a]]b]", "s ", "q\"c\"\"d\""}},
      {"a--c\r\nb/*x*/c", {"ia", "c--c", "s\r\n", "ib", "c/*x*/", "ic"}},
      {"<><=>=!=!<!>||==<<>>=", {"o<>", "o<=", "o>=", "o!=", "o!<", "o!>", "o||", "o==", "o<<", "o>>", "o="}},
      {"(a+b)*c;", {"o(", "ia", "o+", "ib", "o)", "o*", "ic", "o;"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.sql), c.tokens) << c.sql;
}

TEST(SqlTokensTest, LetterCaseChangesAsciiLettersOnly) {
  // Only ASCII letters change case, and the non-ASCII bytes come back unchanged.
  EXPECT_EQ(UpperAscii("@Fra_1 \xC3\xA6"), "@FRA_1 \xC3\xA6");
  EXPECT_EQ(LowerAscii("@FRA_1 \xC3\x86"), "@fra_1 \xC3\x86");
}

}  // namespace
}  // namespace velmoric::sqlfront
