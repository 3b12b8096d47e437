/*
 * Turns one SQL Server statement into SQLite text: Parse builds the syntax tree once, then Emit
 * walks it and calls SqlitePolicy wherever the output depends on the dialect. That covers table
 * names, quoting, literals, IFNULL and ||, DATEPART, functions, date ranges, LIMIT and planner
 * hints. The policy holds only a reference to the caller's DialectOptions. Its schema map resolves
 * database prefixes, its flags turn date ranges and one-pass emission on or off, and its optional
 * uniqueColumn callback answers uniqueness questions. PartFormulas is a fixed table shared by
 * every call.
 */
#include "sqlite/SqliteSyntax.h"

#include <vector>

#include "sqlfront/Emitter.h"
#include "sqlfront/Parser.h"
#include "sqlite/ServerFunctions.h"
#include "sqlite/TextComparand.h"

namespace velmoric::sqlite {

using sqlfront::DialectError;
using sqlfront::IsWord;
using sqlfront::LowerAscii;
using sqlfront::NameValue;
using sqlfront::QuoteName;
using sqlfront::StringValue;
using sqlfront::Token;
using sqlfront::TokenKind;
using sqlfront::UnknownDatabase;
namespace {

// DATEPART(part, e) as an expression over strftime; e stands once in it.
struct PartFormula {
  // Any one of these spellings selects the formula; the date expression is written once, between
  // before and after.
  std::vector<std::string_view> names;
  std::string before;
  std::string after;
};

// Built once, on first use, and shared by every policy. Worked values: QUARTER of month 5 gives (5
// + 2) / 3 = 2, and month 12 gives 14 / 3 = 4. WEEKDAY turns strftime's 0 for Sunday into 1.
const std::vector<PartFormula>& PartFormulas() {
  static const std::vector<PartFormula> formulas = {
      {{"YEAR", "YY", "YYYY"}, "CAST(strftime('%Y', ", ") AS INTEGER)"},
      {{"QUARTER", "QQ", "Q"}, "((CAST(strftime('%m', ", ") AS INTEGER) + 2) / 3)"},
      {{"MONTH", "MM", "M"}, "CAST(strftime('%m', ", ") AS INTEGER)"},
      {{"DAYOFYEAR", "DY", "Y"}, "CAST(strftime('%j', ", ") AS INTEGER)"},
      {{"DAY", "DD", "D"}, "CAST(strftime('%d', ", ") AS INTEGER)"},
      // Sunday is 1, as with SQL Server's default first day of the week.
      {{"WEEKDAY", "DW", "W"}, "(CAST(strftime('%w', ", ") AS INTEGER) + 1)"},
      {{"HOUR", "HH"}, "CAST(strftime('%H', ", ") AS INTEGER)"},
      {{"MINUTE", "MI", "N"}, "CAST(strftime('%M', ", ") AS INTEGER)"},
      {{"SECOND", "SS", "S"}, "CAST(strftime('%S', ", ") AS INTEGER)"},
  };
  return formulas;
}

class SqlitePolicy : public sqlfront::EmitterPolicy {
 public:
  explicit SqlitePolicy(const DialectOptions& options) : options_(options) {}

  // The prefix is matched in lower case against the configured schemas, so "TY" and "ty" resolve
  // alike. An unknown prefix raises UnknownDatabase. A quoted table name is re-quoted for SQLite,
  // and a plain identifier is kept exactly as written.
  std::string Table(const Token& prefix, const Token& table) const override {
    const auto found = options_.schemas.find(LowerAscii(NameValue(prefix)));
    if (found == options_.schemas.end()) throw UnknownDatabase(prefix, table);
    return found->second + "." +
           (table.kind == TokenKind::Quoted ? QuoteName(NameValue(table)) : std::string(table.text));
  }
  std::string QuotedName(const Token& name) const override { return QuoteName(NameValue(name)); }
  // An alias given as a string literal or as a quoted name becomes a quoted SQLite name; a plain
  // identifier passes through unchanged.
  std::string Alias(const Token& name, bool) const override {
    if (name.kind == TokenKind::Identifier) return std::string(name.text);
    return QuoteName(name.kind == TokenKind::String ? StringValue(name) : NameValue(name));
  }
  // A literal that does not open with a quote has its first character dropped, so N'abc' is
  // written as 'abc'.
  std::string StringLiteral(const Token& literal) const override {
    return std::string(literal.text.front() == '\'' ? literal.text : literal.text.substr(1));
  }
  std::string Comment(std::string_view comment) const override { return std::string(comment); }
  std::string IsNullFunction() const override { return "IFNULL"; }
  std::string StringJoin() const override { return "||"; }
  // Always yields a call, never nullopt: the value is compared through the comparand function
  // registered under kComparandFunction.
  std::optional<std::string> Comparand(const std::string& other, std::string_view value) const override {
    return std::string(sqlfront::kComparandFunction) + "(" + other + ", " + std::string(value) + ")";
  }
  // The first formula with a matching spelling wins; a part no formula names raises DialectError.
  // The third argument is not used here.
  std::string DatePart(const Token& part, const std::string& date, bool) const override {
    for (const PartFormula& formula : PartFormulas()) {
      for (std::string_view name : formula.names) {
        if (IsWord(part, name)) return formula.before + date + formula.after;
      }
    }
    throw DialectError("DATEPART(" + std::string(part.text) + ", ...) is not supported.");
  }
  // RefuseUntranslatedFunction is consulted before anything else. A name outside the translated
  // set returns nullopt rather than a rewrite.
  std::optional<std::string> Function(const std::string& upperName, const std::string& lead,
                                      const std::vector<std::string>& args) const override {
    RefuseUntranslatedFunction(upperName);
    if (!IsTranslatedFunction(upperName)) return std::nullopt;
    return TranslateFunction(upperName, lead, args);
  }
  // The range is half-open, from included and to excluded, and its bounds are spliced in as quoted
  // text. With no upper bound, only the lower comparison is written.
  std::string InRange(const std::string& column, const sqlfront::DateRange& range) const override {
    return range.to ? "(" + column + " >= '" + range.from + "' AND " + column + " < '" + *range.to + "')"
                    : column + " >= '" + range.from + "'";
  }
  std::string Limit(const std::string& count) const override { return " LIMIT " + count; }
  std::string NullsOrder(bool) const override { return {}; }  // SQLite sorts NULL first, as SQL Server
  bool DateRanges() const override { return options_.dateRanges; }
  bool OrderGroups() const override { return false; }
  bool OnePass() const override { return options_.onePassDays; }
  // A term on a LEFT JOIN's table (the activity type's "at.Statistic = 2") tells SQLite's planner nothing of
  // how many rows it keeps; taking it for a sharp filter, the planner would start from that small table and
  // read the month's hours once per row of it. likely() gives its argument unchanged.
  std::string Likely(const std::string& condition) const override { return "likely(" + condition + ")"; }
  std::string AlwaysTrue() const override { return "1"; }
  // Without a uniqueColumn callback, nothing is reported unique. Otherwise the node must be a
  // prefixed table as PrefixedTable finds it, with the name placed as table.last requires, and its
  // prefix must map to a schema. Only then is the callback asked with the schema, table name and
  // column; every other case answers false.
  bool UniqueColumn(const std::vector<Token>& tokens, const sqlfront::Node& table,
                    std::string_view column) const override {
    if (!options_.uniqueColumn) return false;
    const std::size_t name = sqlfront::PrefixedTable(tokens, table.first, table.last);
    if (name == sqlfront::npos || name + 1 != table.last) return false;
    const auto schema = options_.schemas.find(LowerAscii(NameValue(tokens[table.first])));
    if (schema == options_.schemas.end()) return false;
    return options_.uniqueColumn(schema->second, NameValue(tokens[name]), std::string(column));
  }

 private:
  // Only a reference is held, so the DialectOptions must outlive the policy; EmitForSqlite keeps
  // both alive for the whole Emit call.
  const DialectOptions& options_;
};

}  // namespace

// onePass is handed straight to Emit, which reports through it whether the one-pass form was
// written.
std::string EmitForSqlite(std::string_view sql, const DialectOptions& options, bool* onePass) {
  const sqlfront::SyntaxTree tree = sqlfront::Parse(sql);
  return sqlfront::Emit(tree, SqlitePolicy(options), onePass);
}

}  // namespace velmoric::sqlite
