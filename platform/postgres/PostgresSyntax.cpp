#include "postgres/PostgresSyntax.h"

#include <vector>

#include "postgres/PostgresText.h"
#include "sqlfront/Emitter.h"
#include "sqlfront/Parser.h"

namespace velmoric::postgres {
namespace {

using sqlfront::Token;
using sqlfront::TokenKind;

// DATEPART(part, e) as an expression over EXTRACT; e stands once in it. EXTRACT gives a numeric (seconds
// with their fraction), DATEPART a whole number.
struct PartFormula {
  std::vector<std::string_view> names;
  std::string before;
  std::string after;
};

const std::vector<PartFormula>& PartFormulas() {
  static const std::vector<PartFormula> formulas = {
      {{"YEAR", "YY", "YYYY"}, "CAST(EXTRACT(YEAR FROM ", ") AS integer)"},
      {{"QUARTER", "QQ", "Q"}, "CAST(EXTRACT(QUARTER FROM ", ") AS integer)"},
      {{"MONTH", "MM", "M"}, "CAST(EXTRACT(MONTH FROM ", ") AS integer)"},
      {{"DAYOFYEAR", "DY", "Y"}, "CAST(EXTRACT(DOY FROM ", ") AS integer)"},
      {{"DAY", "DD", "D"}, "CAST(EXTRACT(DAY FROM ", ") AS integer)"},
      // Sunday is 1, as with SQL Server's default first day of the week; PostgreSQL counts it 0.
      {{"WEEKDAY", "DW", "W"}, "(CAST(EXTRACT(DOW FROM ", ") AS integer) + 1)"},
      {{"HOUR", "HH"}, "CAST(EXTRACT(HOUR FROM ", ") AS integer)"},
      {{"MINUTE", "MI", "N"}, "CAST(EXTRACT(MINUTE FROM ", ") AS integer)"},
      {{"SECOND", "SS", "S"}, "CAST(floor(EXTRACT(SECOND FROM ", ")) AS integer)"},
  };
  return formulas;
}

// A date of a range as a typed literal. Year 0 does not exist (SQL Server has none, PostgreSQL refuses
// it), so a range that starts there starts with year 1, and the empty range is one day's start twice.
std::string DateLiteral(const std::string& isoDate) {
  return "DATE '" + (isoDate.compare(0, 4, "0000") == 0 ? std::string("0001-01-01") : isoDate) + "'";
}

class PostgresPolicy : public sqlfront::EmitterPolicy {
 public:
  explicit PostgresPolicy(const PostgresOptions& options) : options_(options) {}

  std::string Table(const Token& prefix, const Token& table) const override {
    const auto found = options_.schemas.find(sqlfront::LowerAscii(sqlfront::NameValue(prefix)));
    std::string schema = found != options_.schemas.end() ? found->second : options_.defaultSchema;
    if (schema.empty()) throw sqlfront::UnknownDatabase(prefix, table);
    return PostgresName(schema) + "." + QuotedName(table);
  }
  // The schema's names are created without quotes, which PostgreSQL keeps in lower case; SQL Server matches
  // names in any letter case. Plain names PostgreSQL folds itself.
  std::string QuotedName(const Token& name) const override {
    return name.kind == TokenKind::Quoted ? PostgresName(sqlfront::LowerAscii(sqlfront::NameValue(name)))
                                          : std::string(name.text);
  }
  // A column name of the result keeps its letter case (Day1, SumHours, Prosject Nr); any other name after
  // AS is matched as names are.
  std::string Alias(const Token& name, bool resultColumn) const override {
    const std::string value =
        name.kind == TokenKind::String ? sqlfront::StringValue(name) : sqlfront::NameValue(name);
    if (resultColumn) return PostgresName(value);
    return name.kind == TokenKind::Identifier ? std::string(name.text)
                                              : PostgresName(sqlfront::LowerAscii(value));
  }
  std::string StringLiteral(const Token& literal) const override {
    return PostgresString(sqlfront::StringValue(literal));
  }
  std::string Comment(std::string_view) const override { return " "; }  // no driver may read a "?" in it
  std::string IsNullFunction() const override { return "COALESCE"; }
  std::string StringJoin() const override { return "||"; }
  std::optional<std::string> Comparand(const std::string&, std::string_view) const override {
    return std::nullopt;
  }
  std::string DatePart(const Token& part, const std::string& date, bool text) const override {
    for (const PartFormula& formula : PartFormulas()) {
      for (std::string_view name : formula.names) {
        // A date written as text is read as a timestamp, as SQL Server reads it.
        if (sqlfront::IsWord(part, name))
          return formula.before + (text ? "CAST(" + date + " AS timestamp)" : date) + formula.after;
      }
    }
    throw DialectError("DATEPART(" + std::string(part.text) + ", ...) is not supported.");
  }
  std::optional<std::string> Function(const std::string&, const std::string&,
                                      const std::vector<std::string>&) const override {
    return std::nullopt;
  }
  std::string InRange(const std::string& column, const sqlfront::DateRange& range) const override {
    const std::string from = column + " >= " + DateLiteral(range.from);
    return range.to ? "(" + from + " AND " + column + " < " + DateLiteral(*range.to) + ")" : from;
  }
  std::string Limit(const std::string& count) const override { return " LIMIT " + count; }
  std::string NullsOrder(bool descending) const override {
    return descending ? " NULLS LAST" : " NULLS FIRST";
  }
  bool DateRanges() const override { return options_.dateRanges; }
  bool OrderGroups() const override { return options_.orderGroups; }
  bool OnePass() const override { return options_.onePassDays; }
  std::string Likely(const std::string& condition) const override { return "(" + condition + ")"; }
  std::string AlwaysTrue() const override { return "TRUE"; }

  bool UniqueColumn(const std::vector<Token>& tokens, const sqlfront::Node& table,
                    std::string_view column) const override {
    if (!options_.uniqueColumn) return false;
    const std::size_t name = sqlfront::PrefixedTable(tokens, table.first, table.last);
    if (name == sqlfront::npos || name + 1 != table.last) return false;
    const auto found = options_.schemas.find(sqlfront::LowerAscii(sqlfront::NameValue(tokens[table.first])));
    const std::string schema = found != options_.schemas.end() ? found->second : options_.defaultSchema;
    if (schema.empty()) return false;
    return options_.uniqueColumn(schema, sqlfront::LowerAscii(sqlfront::NameValue(tokens[name])),
                                 sqlfront::LowerAscii(column));
  }

 private:
  const PostgresOptions& options_;
};

}  // namespace

std::string EmitForPostgres(std::string_view sql, const PostgresOptions& options, bool* onePass) {
  const sqlfront::SyntaxTree tree = sqlfront::Parse(sql);
  for (const Token& t : tree.tokens) {
    if (sqlfront::IsSymbol(t, "$"))
      throw DialectError("A statement cannot hold \"$\" outside a string or a name.");
  }
  return sqlfront::Emit(tree, PostgresPolicy(options), onePass);
}

}  // namespace velmoric::postgres
