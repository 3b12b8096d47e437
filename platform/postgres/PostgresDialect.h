#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "resultset/SqlValue.h"
#include "sqlfront/SqlTokens.h"

// The component's statements are SQL Server's (Transact-SQL). This adapts one statement, or the one kind of
// batch the component sends, to PostgreSQL: the SQL front end parses it whole and writes it with
// PostgreSQL's policy (see PostgresSyntax and sqlfront/Emitter.h), so that nothing inside string literals
// changes. It is pure text work: no driver, no connection.
//
//   prefix..Table           -> "schema".Table (every prefix resolves to a schema, see PostgresOptions)
//   [name] / "name"         -> "name" in lower case: the PostgreSQL schema is created with unquoted names,
//                              which PostgreSQL keeps in lower case, and SQL Server matches names in any case
//   x AS name / AS [name]   -> x AS "name" with the name's letter case kept, in the outer query's select
//   x AS 'alias'               list: a result column is labelled as the statement writes it (Day1,
//                              SumHours, Prosject Nr), and the outer ORDER BY names it so; a subquery's or
//                              a table's name after AS is matched as names are (ti1.ProjectRef finds it)
//   N'text'                 -> 'text'; a literal that holds a backslash is written E'...' so that it means
//                              the same whatever standard_conforming_strings says
//   ISNULL(a, b)            -> COALESCE(a, b)
//   DATEPART(YEAR, e)       -> CAST(EXTRACT(YEAR FROM e) AS integer), likewise the other parts
//   a + ' - ' + b           -> a || ' - ' || b
//   SELECT TOP n ...        -> SELECT ... LIMIT n
//   comments                -> one blank each (a driver must never read a "?" or "{" in them)
// Comparisons of a column's DATEPART(YEAR/MONTH/DAY, c) with whole numbers that stand together in a
// conjunction become one range of dates, c >= DATE 'YYYY-MM-DD' AND c < DATE 'YYYY-MM-DD', which an index
// on c serves; the results are the same, NULL and impossible dates (30 February) included.
// A grouped outer query without ORDER BY gets ORDER BY its GROUP BY keys, each ASC NULLS FIRST: SQLite
// returns grouped rows in that order, and the same data must give the same rows in the same order on both.
// Every key of an ORDER BY gets NULLS FIRST (NULLS LAST with DESC): SQL Server and SQLite sort NULL below
// every value, PostgreSQL above.
//
// Literals stay untyped ('2024' compared with an integer column converts, or fails, as on SQL Server), and
// any whole number or string literal that follows a comparison operator is written as it stands whatever
// its value (a string as PostgresLiteral writes its value): statements that differ only in such values
// translate alike, as a cache of translations keyed on the statement's shape needs (see
// sqlfront/StatementShape.h); such a cache must write each value it fills in with PostgresLiteral. Only
// DATEPART comparisons depend on their numbers, and those are part of a statement's shape.
//
// What the PostgreSQL schema must provide, as the translation cannot know the columns' types:
// - names created without quotes (so that they are kept in lower case);
// - dates as date or timestamp columns (EXTRACT and DATE literals need them; text will not do);
// - flags such as ToInvoice as whole numbers, not boolean (COALESCE(a.ToInvoice, 0) <> 0);
// - text that SQL Server and SQLite (NOCASE) compare without regard to case as citext; and where a text
//   column is compared with a number (Status.ShortStatus = 1), an implicit cast from integer to citext,
//   which compares as SQLite does: CREATE CAST (integer AS citext) WITH INOUT AS IMPLICIT.
// The translation does not change comparisons.
namespace velmoric::postgres {

using DialectError = sqlfront::DialectError;  // a statement that cannot be translated; its message says why
using SqlValue = resultset::SqlValue;         // NULL, whole number, real number, text (Blob never appears)

struct PostgresOptions {
  // Database prefix of prefix..Table, in lower case -> the PostgreSQL schema it stands for, as PostgreSQL
  // stores the name (lower case for a schema created without quotes). The name is written in double quotes.
  std::map<std::string, std::string> schemas;
  // The schema of any prefix that is not listed; empty: an unlisted prefix is a DialectError.
  std::string defaultSchema;
  // Turn DATEPART comparisons with whole numbers into date ranges; off gives the plain translation.
  bool dateRanges = true;
  // Give a grouped outer query without ORDER BY the order of its GROUP BY keys.
  bool orderGroups = true;
  // Sum the day subqueries of an hours statement in one pass (see sqlfront/DayColumns.h).
  bool onePassDays = false;
  // Whether the column (schema, table and column as PostgreSQL stores them) alone holds a unique key of
  // whole numbers, so that no two rows share a value: what lets the one pass read the hours once (see
  // sqlfront/OneScan.h). Unset: never.
  std::function<bool(const std::string& schema, const std::string& table, const std::string& column)>
      uniqueColumn;
};

// Every prefix the component uses (c, t, ty, y) and any other in the one schema.
PostgresOptions OptionsForSchema(std::string schema);

// One statement (no batch) adapted to PostgreSQL. Raises DialectError when it cannot be translated, also for
// a @variable (PostgreSQL would read "@" as an operator) and for a "?" (a driver would read a parameter).
std::string TranslateForPostgres(std::string_view sql, const PostgresOptions& options);

// A batch that declares variables, gives them literal values and runs one statement that reads them:
//   DECLARE @From numeric;DECLARE @To numeric; SELECT @From = 1000; SELECT @To = 2000; select ... @From ...
// Any text TranslateForPostgres takes is a batch of one statement without variables.
struct PostgresStatement {
  // PostgreSQL text; each use of a variable is one "?" parameter marker, in the order of the text. No other
  // "?" stands outside string literals and quoted names.
  std::string sql;
  // The value of each "?" in order: the variable's value after SQL Server's conversion to its declared type
  // (numeric 12.7 is 13; varchar 5 is '5'), or NULL for a variable never assigned.
  std::vector<SqlValue> parameters;
  // Written in one pass (see PostgresOptions::onePassDays).
  bool onePass = false;
};

// Raises DialectError for anything but DECLARE, SELECT/SET @v = literal and one statement, for a variable
// that is not declared and where TranslateForPostgres would.
PostgresStatement TranslateBatchForPostgres(std::string_view sql, const PostgresOptions& options);

// The statement with each "?" replaced by its value as a PostgreSQL literal (see PostgresLiteral): one text
// to send without binding. A value can never change what the statement does.
std::string InlineParameters(const PostgresStatement& statement);

// A value as a PostgreSQL literal that reads exactly as that value: NULL; a whole or real number (negative
// ones in parentheses, so that "a -?" never becomes a "--" comment); text as an untyped string literal,
// apostrophes doubled, E'...' with backslashes doubled where it holds one. Raises DialectError for text with
// a NUL character (PostgreSQL text cannot hold one), for a real number that is not finite and for a Blob.
std::string PostgresLiteral(const SqlValue& value);

}  // namespace velmoric::postgres
