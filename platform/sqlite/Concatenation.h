#pragma once

#include <vector>

#include "sqlite/SqlTokens.h"

// SQL Server joins strings with "+", SQLite with "||". A "+" is a string join when a string literal stands
// among the operands of its chain (a + ' - ' + b); a chain that also holds a number literal keeps "+", as SQL
// Server then adds numbers ('1' + 1 is 2). Both databases give NULL when a part is NULL.
namespace velmoric::sqlite {

// For every token: true for a "+" that is to be written "||". Raises DialectError for a join next to other
// arithmetic (a * b + 'x'), whose meaning would change with SQLite's precedence of "||".
std::vector<bool> ConcatenationOperators(const std::vector<Token>& tokens);

}  // namespace velmoric::sqlite
