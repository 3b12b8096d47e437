#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "sqlfront/DateRange.h"
#include "sqlfront/SyntaxTree.h"

// Comparisons of DATEPART(YEAR|MONTH|DAY, column) with whole numbers that stand together in a conjunction,
// for an emitter to write as one range of dates on the column.
namespace velmoric::sqlfront {

// DATEPART(part, column) op n, or DATEPART(part, column) BETWEEN n AND m: =, <, <=, >, >=, whole numbers of
// at most nine digits, the column a dotted name written without blanks, and no comment anywhere in it.
bool IsDateTerm(const std::vector<Token>& tokens, const Node& node);

// How many of the conjuncts from terms[first] on form one run of date terms: the first stands where a
// conjunction starts (after WHERE, ON, HAVING, WHEN, THEN, ELSE, OR, AND or "("), no comment stands between
// them, and the last is followed by nothing that binds tighter than AND. 0 when terms[first] starts none.
std::size_t RunOfDateTerms(const std::vector<Token>& tokens, const std::vector<const Node*>& terms,
                           std::size_t first);

// How an emitter writes a term's column, a term left as it stands, and a column within a range of dates.
struct DateTermWriting {
  std::function<std::string(const Node& column)> column;
  std::function<std::string(const Node& term)> unchanged;
  std::function<std::string(const std::string& column, const DateRange& range)> range;
};

// The run's terms folded per column into one range of dates, plus the terms the range does not cover,
// joined by AND.
std::string FoldDateTerms(const std::vector<Token>& tokens, const std::vector<const Node*>& run,
                          const DateTermWriting& write);

}  // namespace velmoric::sqlfront
