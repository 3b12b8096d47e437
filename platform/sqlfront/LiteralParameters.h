#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "resultset/SqlValue.h"
#include "sqlfront/SqlTokens.h"

// The report sends the same statements again and again with other values in their conditions (one pair of
// statements per employee, some 20 KB each), and preparing such a statement costs SQLite more than running
// it. With the condition values as parameters, the statements of a report share a few prepared statements.
namespace velmoric::sqlfront {

struct ParameterizedStatement {
  std::string sql;                          // SQLite text with ?1, ?2, ... in place of the literals taken out
  std::vector<resultset::SqlValue> values;  // the value of ?k at index k - 1
};

// The function through which SQLite's text compares a text with a number as SQL Server does (the SQLite
// host registers it: see sqlite/TextComparand.h); its text argument is a compared value too.
inline constexpr std::string_view kComparandFunction = "velmoric_comparand";

// Takes out the whole-number and string literals that are compared (=, <>, <, <=, >, >=), or that are the
// text argument of the comparand function, in a WHERE, ON or HAVING clause of a SELECT
// statement; a bound value compares exactly as the literal does. Literals stay
// where taking them out could show: in a select-list column without an alias (its name is its text), and in
// any statement that is not a SELECT. They stay, too, after a @variable of a batch, whose parameter number
// SQLite gives by its place in the text.
ParameterizedStatement ParameterizeLiterals(std::string_view sqliteSql);

// The value a literal token is bound with when it becomes a parameter: a whole number that fits 64 bits, or
// a string literal without N prefix. Nothing for any other token.
std::optional<resultset::SqlValue> LiteralValue(const Token& token);

}  // namespace velmoric::sqlfront
