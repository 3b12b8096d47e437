#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// SQL Server's functions that people type into a pass-through statement, as SQLite expressions. The
// arguments come translated already; a date part (DATEADD, DATEDIFF) and a type (CAST, CONVERT) come as they
// were written. The results are SQLite's texts and numbers: a date as 'YYYY-MM-DD', a date and time as
// 'YYYY-MM-DD HH:MM:SS'.
//   CAST(e AS DATE), CONVERT(DATE, e)          date(e); DATETIME, DATETIME2, SMALLDATETIME: datetime(e)
//   CAST(e AS other type), CONVERT(type, e)    CAST(e AS type)
//   CONVERT(VARCHAR, d, style)                 the date in style 23, 101, 103, 104, 112 or 120
//   LEN(s)                                     characters without the trailing blanks
//   LEFT(s, n), RIGHT(s, n)                    the first or last n characters
//   CHARINDEX(find, s[, start])                position of find in s from start, 0 when absent; letter case
//                                              of ASCII letters ignored, as SQL Server's default collation
//   GETDATE()                                  the local date and time
//   YEAR(d), MONTH(d), DAY(d)                  the part as a number
//   DATEADD(part, n, d)                        YEAR, QUARTER, MONTH (a day past the month's end becomes its
//                                              last day), WEEK, DAY, HOUR, MINUTE, SECOND
//   DATEDIFF(part, a, b)                       boundaries of YEAR, QUARTER, MONTH, DAY, HOUR, MINUTE or
//   SECOND
//                                              passed from a to b
// Other functions of SQL Server that SQLite lacks (FORMAT, DATENAME, ...) are refused with a message that
// names them, instead of SQLite's "no such function".
namespace velmoric::sqlite {

// The name in upper case is one of the translated functions above (CAST included).
bool IsTranslatedFunction(std::string_view upperName);
// Raises DialectError for a function of SQL Server that is not translated; does nothing for other names.
void RefuseUntranslatedFunction(std::string_view upperName);

// The SQLite expression for the call; raises DialectError for a wrong number of arguments, a part or style
// that is not translated. For CAST and CONVERT, type is the type as written and args the expression (and the
// style); for DATEADD and DATEDIFF, part is the date part as written and args the rest.
std::string TranslateFunction(std::string_view upperName, const std::string& typeOrPart,
                              const std::vector<std::string>& args);

}  // namespace velmoric::sqlite
