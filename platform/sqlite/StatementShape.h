#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sqlite/SqlTokens.h"

// The report sends a few statements a thousand times over, each time for another employee: the same 20 KB of
// text with another number in its conditions. A whole number or string literal that stands alone after a
// comparison operator passes through the dialect unchanged and becomes a bound parameter, so what the
// translation makes of the statement does not depend on its value. A statement's shape is its text with
// those values taken out: statements of one shape share one translation (see TranslationCache).
//
// A comparison that follows a closing parenthesis keeps its value in the shape: DATEPART(DAY, d) = 1 is one
// of them, and the dialect turns its value into a date.
namespace velmoric::sqlite {

struct StatementShape {
  // The text without the values taken out, and where they stood: two statements have equal keys exactly
  // when their texts are equal but for those values, and those are of the same kinds.
  std::string key;
  // The values taken out, in the order of the text: views into the statement.
  std::vector<Token> values;
};

// Raises DialectError, as Tokenize does, for a text that cannot be read into tokens.
StatementShape ShapeOf(std::string_view sql);

}  // namespace velmoric::sqlite
