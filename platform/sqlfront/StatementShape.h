#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sqlfront/SqlTokens.h"

// The report sends a few statements a thousand times over, each time for another employee: the same 20 KB of
// text with another number in its conditions. A whole number or string literal that stands alone after a
// comparison operator passes through the dialect unchanged, and whether it becomes a bound parameter depends
// on where it stands, not on what it is: what the translation makes of the statement does not depend on its
// value. A statement's shape is its text with those values taken out: statements of one shape share one
// translation (see TranslationCache).
//
// A comparison that follows a closing parenthesis keeps its value in the shape: DATEPART(DAY, d) = 1 is one
// of them, and the dialect turns its value into a date.
namespace velmoric::sqlfront {

struct StatementShape {
  // The text without the values taken out, and where they stood: two statements have equal keys exactly
  // when their texts are equal but for those values, and those are of the same kinds.
  std::string key;
  // The values taken out, in the order of the text: views into the statement.
  std::vector<Token> values;
};

// Raises DialectError, as Tokenize does, for a text that cannot be read into tokens.
StatementShape ShapeOf(std::string_view sql);

// One statement of a shape, kept so that the next ones of that shape are recognised by comparing their
// text with it around the values, without reading all their tokens.
struct ShapeSample {
  struct Span {
    std::size_t offset;
    std::size_t length;
  };
  std::string text;
  std::vector<Span> values;  // where the shape's values stand in text
};

// shape must be the shape of sql.
ShapeSample SampleOf(std::string_view sql, const StatementShape& shape);

// True when sql has the sample's shape: its text is the sample's but for the values, each a value of the
// same kind that the shape takes out. Gives its values (views into sql) in values.
bool MatchesSample(const ShapeSample& sample, std::string_view sql, std::vector<Token>& values);

}  // namespace velmoric::sqlfront
