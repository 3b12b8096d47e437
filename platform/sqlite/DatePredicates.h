#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sqlite/DateRange.h"
#include "sqlite/SqlTokens.h"

// Recognises comparisons of DATEPART(YEAR|MONTH|DAY, column) with whole numbers that stand together in a
// conjunction, so that the dialect can turn them into one range of dates on the column.
namespace velmoric::sqlite {

enum class DatePart { Year, Month, Day };

// DATEPART(part, column) op value: the values it accepts, low to high, both included.
struct DateTerm {
  std::size_t begin = 0;  // the term's tokens
  std::size_t end = 0;
  DatePart part = DatePart::Year;
  std::size_t columnBegin = 0;  // the column's tokens
  std::size_t columnEnd = 0;
  std::string column;  // the column's name in lower case, for comparing terms
  int64_t low = 0;
  int64_t high = 0;
};

// The terms from the DATEPART token at index on, each joined to the next by AND with nothing but blanks
// between them, up to the last one that is followed by an operator no stronger than AND (or by the end of
// the clause). Only whole-number literals qualify. Empty when the term at index does not qualify. The
// caller makes sure that no operator stronger than AND stands before index.
std::vector<DateTerm> MatchDateConjunction(const std::vector<Token>& tokens, std::size_t index,
                                           std::size_t end);

// How a dialect writes what FoldDateTerms puts together: a term's column, a term left as it stands (both
// translated), and the comparison of a column with a range of dates.
struct DateTermWriter {
  std::function<std::string(const DateTerm& term)> column;
  std::function<std::string(const DateTerm& term)> unchanged;
  std::function<std::string(const std::string& column, const DateRange& range)> range;
};

// The terms of each column folded into one range of dates, plus those the range does not cover, joined by
// AND.
std::string FoldDateTerms(const std::vector<DateTerm>& terms, const DateTermWriter& write);

}  // namespace velmoric::sqlite
