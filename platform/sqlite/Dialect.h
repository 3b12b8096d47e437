#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "sqlfront/SqlTokens.h"

// The component's statements are SQL Server's (Transact-SQL). The dialect adapts one statement to SQLite as
// it runs: the SQL front end parses it whole and writes it for SQLite (see SqliteSyntax and
// sqlfront/Emitter.h), so that nothing inside string literals or comments changes:
//   prefix..Table           -> schema.Table (the prefixes c, t, ty and y resolve to the main file or to an
//                              attached one)
//   [name]                  -> "name"
//   x AS 'alias'            -> x AS "alias"
//   N'text'                 -> 'text'
//   ISNULL(a, b)            -> IFNULL(a, b)
//   DATEPART(YEAR, e)       -> CAST(strftime('%Y', e) AS INTEGER), likewise MONTH, DAY and the other parts
//   a + ' - ' + b           -> a || ' - ' || b
//   SELECT TOP n ...        -> SELECT ... LIMIT n
// Comparisons of a column's DATEPART(YEAR/MONTH/DAY, c) with whole numbers that stand together in a
// conjunction (=, <, <=, >, >=, BETWEEN) become one range of dates on the column, c >= 'YYYY-MM-DD' AND
// c < 'YYYY-MM-DD', which an index on c serves; the results are the same, including for NULL and for
// impossible dates (30 February matches nothing).
// A string literal or @variable that is one whole side of a comparison (=, <>, <, <=, >, >=, BETWEEN, IN)
// goes through the comparand function, which converts it to the other side's type where the statement runs,
// as SQL Server does (see TextComparand):
//   x = 'v'                 -> x = velmoric_comparand(x, 'v')
//   x BETWEEN 1 AND @v      -> x BETWEEN 1 AND velmoric_comparand(x, @v)
// Any other whole number or string literal after a comparison operator is written as it stands, whatever its
// value: statements that differ only in such values translate alike (TranslationCache relies on it).
namespace velmoric::sqlite {

struct DialectOptions {
  // Database prefix or schema name, in lower case -> the SQLite schema it stands for ("main" or the name a
  // file is attached under). A prefix that is not listed is an error.
  std::map<std::string, std::string> schemas;
  // Turn DATEPART comparisons with whole numbers into date ranges; off gives the plain translation.
  bool dateRanges = true;
  // Sum the day subqueries of an hours statement in one pass (see sqlfront/DayColumns.h).
  bool onePassDays = false;
  // Whether the column of schema.table is its integer primary key, so that no two rows share a value:
  // what lets the one pass read the hours once (see sqlfront/OneScan.h). Unset: never.
  std::function<bool(const std::string& schema, const std::string& table, const std::string& column)>
      uniqueColumn;
};

// One statement (no batch: see SqlBatch) adapted to SQLite. Raises DialectError when it cannot be translated.
// A statement that starts with a word no SQL Server statement starts with (PRAGMA, VACUUM, CREATE) is
// SQLite's own and comes back as written.
std::string TranslateStatement(std::string_view sql, const DialectOptions& options);
// TranslateStatement with options, as a function of the statement alone (what a TranslationCache keeps).
std::function<std::string(std::string_view sql)> Translator(DialectOptions options);

// The SQL Server text with every prefix of a prefix..Table name replaced by the schema it resolves to, the
// rest unchanged: the form in which the host hands a statement back after resolving its database names.
std::string ResolvePrefixes(std::string_view sql, const DialectOptions& options);

}  // namespace velmoric::sqlite
