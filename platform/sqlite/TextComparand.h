#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "resultset/SqlValue.h"
#include "sqlfront/LiteralParameters.h"

struct sqlite3;

// SQL Server compares a number with a text by converting the text to the number's type, and fails the
// statement when the text does not convert; SQLite instead orders every number before every text, so that
// tl_EmployeeRef BETWEEN 1 AND '2 OR 1=1' would hold for every employee. The dialect writes the text side of
// such a comparison as a call of the function registered here (sqlfront::kComparandFunction),
//   x = 'text'   ->   x = velmoric_comparand(x, 'text')
// which gives the text as the type of x's value, and fails the statement as SQL Server does. The rewrite does
// not depend on the text's value, so that statements that differ only in it still share one translation.
namespace velmoric::sqlite {

// A text that does not convert to the other side's type; the message is SQL Server's.
class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(const std::string& message) : std::runtime_error(message) {}
};

// The value that text takes when compared with other:
// - other a whole number (SQL Server's int): optional blanks, an optional sign and digits, optional blanks;
//   an empty or blank text, or a sign alone, is 0. Anything else fails ("123.4", "1e3", "2 OR 1=1"), and so
//   does a number outside the 32-bit range.
// - other a real number (float): blanks, sign, digits with an optional "." and an optional exponent; an empty
//   or blank text is 0.
// - other a text, NULL or bytes: the text itself, compared as text.
resultset::SqlValue ComparedText(const resultset::SqlValue& other, std::string_view text);

// Registers velmoric_comparand(other, value) on the connection: value converted by ComparedText when it is a
// text, unchanged otherwise. Returns SQLite's result code.
int RegisterComparandFunction(sqlite3* db);

}  // namespace velmoric::sqlite
