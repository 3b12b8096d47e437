/*
 * Splits a SQL Server batch at its semicolons: DECLARE, SELECT @v = value and SET @v = value
 * statements fill a variable map, with each value converted to its declared type, and the one
 * remaining statement is kept as text. SplitBatch skips tokenizing when there is no semicolon;
 * otherwise BatchReader tokenizes the whole text and passes each semicolon-delimited range to
 * Statement. Statement sends the range, through a Cursor over its significant tokens, to Declare
 * or Assign. Declarations record their types in types_, so an assignment is accepted only after
 * its variable's DECLARE; Literal reads the value and Convert applies the type.
 */
#include "sqlfront/SqlBatch.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "sqlfront/SqlTokens.h"

namespace velmoric::sqlfront {

using resultset::SqlValue;
namespace {

// name holds the type's words in upper case, joined by single spaces; scale is the second number
// inside the parentheses, and stays 0 when there is no second number.
struct DeclaredType {
  std::string name;  // upper case
  int scale = 0;
};

bool IsOneOf(const std::string& name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names) {
    if (name == n) return true;
  }
  return false;
}

// Only spaces are trimmed. A leading '+' is dropped because from_chars does not accept one. The
// whole remaining text must be read, so " 12.5 " gives 12.5 while "12abc" or an empty string gives
// nullopt.
std::optional<double> ParseNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Only a string value can be shown in the message; any other kind appears as '?'. The type name is
// lower-cased, for example "int".
[[noreturn]] void ConversionFailed(const SqlValue& value, const DeclaredType& type) {
  const std::string* text = std::get_if<std::string>(&value);
  throw DialectError("Conversion failed when converting the value '" + (text ? *text : std::string("?")) +
                     "' to data type " + LowerAscii(type.name) + ".");
}

// NULL never gets here, because Convert returns it first; a string that ParseNumber cannot read
// raises the conversion error.
double AsNumber(const SqlValue& value, const DeclaredType& type) {
  if (const auto* i = std::get_if<int64_t>(&value)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* s = std::get_if<std::string>(&value)) {
    if (const std::optional<double> number = ParseNumber(*s)) return *number;
  }
  ConversionFailed(value, type);
}

// The 9.2e18 bound keeps the cast below the int64 limit of about 9.22e18. Truncation goes toward
// zero: 2.7 gives 2 and -2.7 gives -2.
int64_t Whole(double value, const DeclaredType& type) {
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) {
    throw DialectError("Arithmetic overflow error converting a value to data type " + LowerAscii(type.name) +
                       ".");
  }
  return static_cast<int64_t>(std::trunc(value));
}

SqlValue WholeOrReal(double value) {
  if (value == std::trunc(value) && std::fabs(value) < 9.0e15) return static_cast<int64_t>(value);
  return value;
}

// The value a variable of the declared type holds after SQL Server's implicit conversion of the literal.
SqlValue Convert(const SqlValue& literal, const std::string& literalText, const DeclaredType& type) {
  // NULL stays NULL whatever the declared type.
  if (std::holds_alternative<std::monostate>(literal)) return literal;
  const std::string& t = type.name;
  // A string with a fraction fails, so '2.5' raises an error, while the number 2.5 is truncated to
  // 2.
  if (IsOneOf(t, {"INT", "INTEGER", "BIGINT", "SMALLINT", "TINYINT"})) {
    if (std::holds_alternative<std::string>(literal) &&
        AsNumber(literal, type) != std::trunc(AsNumber(literal, type)))
      ConversionFailed(literal, type);
    return Whole(AsNumber(literal, type), type);
  }
  // Any nonzero number gives 1: 5 gives 1 and '0' gives 0.
  if (t == "BIT") return static_cast<int64_t>(AsNumber(literal, type) != 0 ? 1 : 0);
  // The value is rounded to scale digits. With scale 1, 1.25 becomes 12.5, rounds to 13 and gives
  // 1.3. With scale 0, -2.5 gives -3 as an int64. A positive scale always gives a double.
  if (IsOneOf(t, {"NUMERIC", "DECIMAL", "DEC"})) {
    const double factor = std::pow(10.0, type.scale);
    const double rounded = std::round(AsNumber(literal, type) * factor) / factor;  // halves away from zero
    return type.scale == 0 ? WholeOrReal(rounded) : SqlValue(rounded);
  }
  if (IsOneOf(t, {"FLOAT", "REAL", "MONEY", "SMALLMONEY"})) return AsNumber(literal, type);
  // A number assigned to a character type keeps its text as written, so -1.50 stays "-1.50" and
  // does not become "-1.5".
  if (IsOneOf(t, {"CHAR", "VARCHAR", "NCHAR", "NVARCHAR", "TEXT", "NTEXT", "SYSNAME"})) {
    if (std::holds_alternative<std::string>(literal)) return literal;
    return literalText;
  }
  // Any other type keeps the literal unchanged.
  return literal;
}

// Reads the significant tokens of one statement in order.
class Cursor {
 public:
  explicit Cursor(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}
  // A null result means the statement has ended. The pointers stay valid while the Cursor lives,
  // because tokens_ never changes.
  const Token* Peek() const { return at_ < tokens_.size() ? &tokens_[at_] : nullptr; }
  const Token* Next() { return at_ < tokens_.size() ? &tokens_[at_++] : nullptr; }
  bool AtEnd() const { return at_ >= tokens_.size(); }
  bool TakeSymbol(std::string_view symbol) {
    if (Peek() && IsSymbol(*Peek(), symbol)) return ++at_, true;
    return false;
  }
  bool TakeWord(std::string_view word) {
    if (Peek() && IsWord(*Peek(), word)) return ++at_, true;
    return false;
  }
  // Joins every token, including ones already consumed, with single spaces; this text is used only
  // for error messages.
  std::string Text() const {
    std::string text;
    for (const Token& t : tokens_) text += (text.empty() ? "" : " ") + std::string(t.text);
    return text;
  }

 private:
  std::vector<Token> tokens_;
  std::size_t at_ = 0;
};

// Use one instance per batch, because its state builds up across the batch's statements.
class BatchReader {
 public:
  SqlBatch Read(std::string_view sql);

 private:
  void Statement(const std::vector<Token>& tokens, std::size_t begin, std::size_t end);
  void Declare(Cursor& c);
  void Assign(Cursor& c, bool several);
  DeclaredType Type(Cursor& c);
  std::pair<SqlValue, std::string> Literal(Cursor& c, const std::string& variable,
                                           const std::string& statement);

  SqlBatch batch_;
  std::map<std::string, DeclaredType> types_;
  // Set once the one statement that is neither a declaration nor an assignment has been taken; a
  // second such statement raises an error.
  bool haveStatement_ = false;
};

SqlBatch BatchReader::Read(std::string_view sql) {
  const std::vector<Token> tokens = Tokenize(sql);
  std::size_t begin = 0;
  // The loop runs through i == tokens.size() so that text after the last semicolon also counts as
  // a statement. A trailing ';' leaves an empty range, which Statement ignores.
  for (std::size_t i = 0; i <= tokens.size(); ++i) {
    if (i < tokens.size() && !IsSymbol(tokens[i], ";")) continue;
    Statement(tokens, begin, i);
    begin = i + 1;
  }
  if (!haveStatement_) throw DialectError("There is no statement to run.");
  return batch_;
}

void BatchReader::Statement(const std::vector<Token>& tokens, std::size_t begin, std::size_t end) {
  std::vector<Token> significant;
  for (std::size_t i = begin; i < end; ++i) {
    if (IsSignificant(tokens[i])) significant.push_back(tokens[i]);
  }
  // Empty ranges come from ";;" or from a range that holds only comments.
  if (significant.empty()) return;
  // Needs a keyword, then a variable, then '='. "SELECT @a = col FROM t" therefore counts as an
  // assignment and Assign refuses it, while "SELECT x = @a" becomes the query.
  const bool assignment =
      significant.size() > 2 && significant[1].kind == TokenKind::Variable && IsSymbol(significant[2], "=");
  Cursor c(significant);
  // These three tests come before the haveStatement_ test, so declarations and assignments may
  // stand before or after the query.
  if (c.TakeWord("DECLARE")) return Declare(c);
  if (assignment && c.TakeWord("SELECT")) return Assign(c, true);
  if (assignment && c.TakeWord("SET")) return Assign(c, false);
  if (haveStatement_) {
    throw DialectError("A batch can hold only one statement besides DECLARE and SELECT @variable = value.");
  }
  while (begin < end && tokens[begin].kind == TokenKind::Space) ++begin;
  while (end > begin && tokens[end - 1].kind == TokenKind::Space) --end;
  // The text is cut from the original sql, from the first to the last non-blank token, so comments
  // and spacing inside it are kept; the token views point into sql, which makes the pointer
  // difference a length.
  batch_.statement =
      std::string(tokens[begin].text.data(),
                  static_cast<std::size_t>(tokens[end - 1].text.end() - tokens[begin].text.begin()));
  haveStatement_ = true;
}

void BatchReader::Declare(Cursor& c) {
  do {
    // Reads a comma list such as "DECLARE @a int = 1, @b varchar(10)". Each variable is NULL until
    // given a value, and declaring a variable again resets both its type and its value.
    const Token* variable = c.Next();
    if (!variable || variable->kind != TokenKind::Variable)
      throw DialectError("DECLARE must name a @variable.");
    const std::string name = LowerAscii(variable->text);
    c.TakeWord("AS");
    types_[name] = Type(c);
    batch_.variables[name] = std::monostate{};
    if (c.TakeSymbol("=")) {
      auto [value, text] = Literal(c, name, "DECLARE");
      batch_.variables[name] = Convert(value, text, types_[name]);
    }
  } while (c.TakeSymbol(","));
  if (!c.AtEnd())
    throw DialectError("Cannot read the declaration near \"" + std::string(c.Peek()->text) + "\".");
}

DeclaredType BatchReader::Type(Cursor& c) {
  DeclaredType type;
  // Reads consecutive identifiers as the type's words.
  while (c.Peek() && c.Peek()->kind == TokenKind::Identifier)
    type.name += (type.name.empty() ? "" : " ") + UpperAscii(c.Next()->text);
  if (type.name.empty()) throw DialectError("DECLARE must give the variable's type.");
  if (type.name == "TABLE" || type.name == "CURSOR")
    throw DialectError("DECLARE ... " + type.name + " is not supported.");
  // Only Number tokens inside the parentheses are kept. numeric(18, 4) gives scale 4, while
  // varchar(50), numeric(10) or a word such as MAX leaves scale 0. A negative scale cannot be
  // read, because '-' is a Symbol token.
  if (c.TakeSymbol("(")) {
    std::vector<std::string> sizes;
    while (c.Peek() && !IsSymbol(*c.Peek(), ")")) {
      const Token* t = c.Next();
      if (t->kind == TokenKind::Number) sizes.emplace_back(t->text);
    }
    if (!c.TakeSymbol(")")) throw DialectError("The type of a DECLARE misses its closing parenthesis.");
    if (sizes.size() == 2) {
      const auto [end, error] =
          std::from_chars(sizes[1].data(), sizes[1].data() + sizes[1].size(), type.scale);
      if (error != std::errc() || end != sizes[1].data() + sizes[1].size() || type.scale > 38) {
        throw DialectError("The scale of " + type.name + " must be a number from 0 to 38.");
      }
    }
  }
  return type;
}

void BatchReader::Assign(Cursor& c, bool several) {
  // The text is taken before anything is consumed, so error messages show the whole statement.
  const std::string statement = c.Text();
  do {
    const Token* variable = c.Next();
    // SET takes a single assignment; SELECT may assign a comma list.
    if (!variable || variable->kind != TokenKind::Variable || !c.TakeSymbol("="))
      throw DialectError("Cannot read the assignment \"" + statement + "\".");
    const std::string name = LowerAscii(variable->text);
    if (!types_.count(name))
      throw DialectError("Must declare the scalar variable \"" + std::string(variable->text) + "\".");
    auto [value, text] = Literal(c, name, statement);
    batch_.variables[name] = Convert(value, text, types_[name]);
  } while (several && c.TakeSymbol(","));
  // Anything after the literal, such as FROM or an operator, is refused.
  if (!c.AtEnd()) {
    throw DialectError("Only a literal value can be assigned to a variable in a batch: \"" + statement +
                       "\".");
  }
}

std::pair<SqlValue, std::string> BatchReader::Literal(Cursor& c, const std::string& variable,
                                                      const std::string& statement) {
  // One sign is allowed, and it makes a string or NULL unacceptable. "-5" gives int64 -5 with text
  // "-5". "1.5" stops the integer read at '.', so ParseNumber gives 1.5.
  const bool negative = c.TakeSymbol("-");
  const bool signed_ = negative || c.TakeSymbol("+");
  const Token* t = c.Next();
  const auto refuse = [&]() -> std::pair<SqlValue, std::string> {
    throw DialectError("Only a literal value can be assigned to " + variable + " in a batch: \"" + statement +
                       "\".");
  };
  if (!t) return refuse();
  if (!signed_ && t->kind == TokenKind::String) return {StringValue(*t), StringValue(*t)};
  // The empty text is never used, because Convert returns NULL before reading it.
  if (!signed_ && IsWord(*t, "NULL")) return {std::monostate{}, ""};
  if (t->kind != TokenKind::Number) return refuse();
  const std::string text = (negative ? "-" : "") + std::string(t->text);
  int64_t whole = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
  // A number too large for int64, such as 99999999999999999999, fails here and is read as a
  // double.
  if (error == std::errc() && end == text.data() + text.size()) return {whole, text};
  const std::optional<double> real = ParseNumber(text);
  if (!real) return refuse();
  return {*real, text};
}

}  // namespace

// Text without a semicolon is not tokenized, so it gets no variables and no lexical checks. Blank
// text falls through to Read, which raises "There is no statement to run."
SqlBatch SplitBatch(std::string_view sql) {
  // Without a semicolon the text is one statement; the common case is spared a reading of its own.
  if (sql.find(';') == std::string_view::npos) {
    const std::size_t first = sql.find_first_not_of(" \t\r\n\f\v");
    if (first != std::string_view::npos) {
      const std::size_t last = sql.find_last_not_of(" \t\r\n\f\v");
      // last + 1 - first is the length of the text from the first through the last non-blank
      // character.
      return SqlBatch{std::string(sql.substr(first, last + 1 - first)), {}};
    }
  }
  return BatchReader().Read(sql);
}

}  // namespace velmoric::sqlfront
