#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlfront/DateRange.h"
#include "sqlfront/SyntaxTree.h"

// Writes a parsed statement for one database. The emitter walks the tree and copies every token as it was
// written, blanks and comments included, except where the database's dialect differs from SQL Server's; what
// it writes there is the policy's:
//   prefix..Table           the table in the schema the prefix stands for
//   [name], "name"          the database's quoted name
//   x AS 'alias'            x AS <quoted alias>; in the outer query's ORDER BY a bare name of the
//                           result's columns is written as its alias is
//   N'text', comments       the database's literal and comment
//   ISNULL(a, b)            the policy's name for it
//   DATEPART(part, e)       the policy's expression
//   other calls             the policy's expression, or as written
//   a + ' - ' + b           the policy's string join
//   SELECT TOP n ...        SELECT ... <limit n> at the end of the query's level
//   ORDER BY k [DESC]       each key followed by the policy's place of NULLs; a grouped outer query
//                           without ORDER BY ordered by its GROUP BY keys where the policy asks for it
//   x = 'v', x IN (@v)      x = <comparand of x and 'v'>: a text or variable that is one whole side of a
//                           comparison, BETWEEN or IN list is converted to the other side's type as the
//                           statement runs
// Comparisons of DATEPART(YEAR/MONTH/DAY, column) with whole numbers that stand together in a conjunction
// become one range of dates on the column (see DateRange), where the policy asks for it.
// A statement whose day subqueries agree in all but their day (see DayColumns) is written in one pass
// (see DayColumnsWriter), where the policy asks for it.
namespace velmoric::sqlfront {

class EmitterPolicy {
 public:
  virtual ~EmitterPolicy() = default;

  // prefix..Table; raises DialectError for a prefix that names no database.
  virtual std::string Table(const Token& prefix, const Token& table) const = 0;
  // A [name] or "name" anywhere but after AS.
  virtual std::string QuotedName(const Token& name) const = 0;
  // The name or 'text' after AS; a column name of the outer query's result is resultColumn.
  virtual std::string Alias(const Token& name, bool resultColumn) const = 0;
  virtual std::string StringLiteral(const Token& literal) const = 0;
  virtual std::string Comment(std::string_view comment) const = 0;
  virtual std::string IsNullFunction() const = 0;
  virtual std::string StringJoin() const = 0;
  // The comparand of a text or variable compared with other; nothing to write the value as it stands.
  virtual std::optional<std::string> Comparand(const std::string& other, std::string_view value) const = 0;
  // DATEPART(part, date) with the date written already (text: it was a text literal); raises DialectError
  // for a part it cannot write.
  virtual std::string DatePart(const Token& part, const std::string& date, bool text) const = 0;
  // A call of the function (name in upper case), with its leading type or date part as written and its
  // other arguments written already; nothing to keep the call as written. Raises DialectError for a function
  // the database cannot run.
  virtual std::optional<std::string> Function(const std::string& upperName, const std::string& lead,
                                              const std::vector<std::string>& args) const = 0;
  virtual std::string InRange(const std::string& column, const DateRange& range) const = 0;
  virtual std::string Limit(const std::string& count) const = 0;
  // What follows a sort key to sort NULL below every value, as SQL Server does.
  virtual std::string NullsOrder(bool descending) const = 0;
  virtual bool DateRanges() const = 0;
  // Give a grouped outer query without ORDER BY the order of its GROUP BY keys, NULL first.
  virtual bool OrderGroups() const = 0;
  // Write the day subqueries of an hours statement in one pass.
  virtual bool OnePass() const = 0;
  // A condition (written already) on tables that only a LEFT JOIN brings in, marked for the planner as
  // likely to hold where the database has such a mark; in parentheses otherwise.
  virtual std::string Likely(const std::string& condition) const = 0;
  // A join condition that always holds.
  virtual std::string AlwaysTrue() const = 0;
  // Whether no two rows of the table (a Name node of the statement) hold the same value in the column, as
  // the column's own comparison sees them: what the one pass needs to read the hours and their days in one
  // scan (see OneScan). A database that cannot tell says no.
  virtual bool UniqueColumn(const std::vector<Token>& /*tokens*/, const Node& /*table*/,
                            std::string_view /*column*/) const {
    return false;
  }
};

// The statement (or batch) written for the database. Raises DialectError for what the database cannot be
// given. onePass, when given, tells whether the statement was written in one pass.
std::string Emit(const SyntaxTree& tree, const EmitterPolicy& policy, bool* onePass = nullptr);

// Parts of a statement written one by one, each as Emit writes it in its place (no column of the result
// is named in a part). For writers of another form of the statement, such as its one pass.
class PartWriter {
 public:
  PartWriter(const SyntaxTree& tree, const EmitterPolicy& policy);
  ~PartWriter();
  PartWriter(const PartWriter&) = delete;
  PartWriter& operator=(const PartWriter&) = delete;

  // ranges: date terms in the part become ranges of dates where the policy asks for it.
  std::string Text(const Node& node, bool ranges = true);
  // Parts written from now on name other tables for these qualifiers (lower case -> the name to write).
  void Rename(std::map<std::string, const Token*> renames);
  // The node written as this text wherever the statement holds it.
  void Substitute(const Node& node, std::string text);
  // The whole statement, with its substitutes and without renames.
  std::string Statement(const SyntaxTree& tree);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velmoric::sqlfront
