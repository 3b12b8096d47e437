/*
 * Cuts SQL text into tokens that are string_views into the caller's text, and offers helpers that
 * compare, unquote, quote and move through token sequences. Scan decides a token's kind from its
 * first one or two characters. Tokenize calls it repeatedly, each time where the last token ended,
 * so joining the tokens gives back the input; the tokens are valid only while that text lives.
 * Character tests use a 256-entry class table built at compile time.
 */
#include "sqlfront/SqlTokens.h"

#include <array>
#include <cstdint>

#include "host/SqlLiteral.h"

namespace velmoric::sqlfront {
namespace {

// Character classes, looked up rather than compared: a report's statements run to 20 KB each.
enum CharClass : uint8_t { kDigit = 1, kHexLetter = 2, kNameStart = 4, kNameOther = 8, kBlank = 16 };

// Digits get only kDigit, so a name cannot start with one. Bytes 0x80 to 0xFF start names, so a
// multi-byte UTF-8 name reads as one identifier. '$' and '@' may only continue a name.
constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c = '0'; c <= '9'; ++c) classes[c] = kDigit;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kNameStart;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kNameStart;
  for (int c = 'a'; c <= 'f'; ++c) classes[c] |= kHexLetter;
  for (int c = 'A'; c <= 'F'; ++c) classes[c] |= kHexLetter;
  for (int c = 0x80; c <= 0xFF; ++c) classes[c] = kNameStart;
  classes['_'] = classes['#'] = kNameStart;
  classes['$'] = classes['@'] = kNameOther;
  for (char c : {' ', '\t', '\r', '\n', '\f', '\v'}) classes[static_cast<unsigned char>(c)] = kBlank;
  return classes;
}

constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

// True when c belongs to any of the given classes.
bool Is(char c, uint8_t classes) {
  return (kClasses[static_cast<unsigned char>(c)] & classes) != 0;
}
bool IsDigit(char c) {
  return Is(c, kDigit);
}
bool IsHexDigit(char c) {
  return Is(c, kDigit | kHexLetter);
}
bool IsNameStart(char c) {
  return Is(c, kNameStart);
}
bool IsNamePart(char c) {
  return Is(c, kNameStart | kDigit | kNameOther);
}
bool IsBlank(char c) {
  return Is(c, kBlank);
}

// Scans a run delimited by quote characters, where a doubled closing quote stands for one; gives the length
// from start (which holds the opening quote) through the closing quote.
std::size_t QuotedLength(std::string_view sql, std::size_t start, char close, const char* what) {
  // For 'it''s', the doubled apostrophe is skipped and the final quote closes the run, giving
  // length 7. The error shows at most 40 characters from the opening quote.
  for (std::size_t i = start + 1; i < sql.size(); ++i) {
    if (sql[i] != close) continue;
    if (i + 1 < sql.size() && sql[i + 1] == close) {
      ++i;
      continue;
    }
    return i + 1 - start;
  }
  throw DialectError(std::string("Unclosed ") + what +
                     " in the statement: " + std::string(sql.substr(start, 40)));
}

std::size_t NumberLength(std::string_view sql, std::size_t start) {
  std::size_t i = start;
  // "0x" is followed by any hex digits, possibly none; "0x1G" gives a Number "0x1", and the G
  // starts the next token.
  if (sql[i] == '0' && i + 1 < sql.size() && (sql[i + 1] == 'x' || sql[i + 1] == 'X')) {
    i += 2;
    while (i < sql.size() && IsHexDigit(sql[i])) ++i;
    return i - start;
  }
  while (i < sql.size() && IsDigit(sql[i])) ++i;
  // A trailing point belongs to the number, so "1." has length 2.
  if (i < sql.size() && sql[i] == '.') {
    ++i;
    while (i < sql.size() && IsDigit(sql[i])) ++i;
  }
  // An exponent is taken only when a digit follows it: "1e+5" has length 4, while "1e" gives a
  // Number "1" followed by the identifier "e".
  if (i < sql.size() && (sql[i] == 'e' || sql[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < sql.size() && (sql[j] == '+' || sql[j] == '-')) ++j;
    if (j < sql.size() && IsDigit(sql[j])) {
      while (j < sql.size() && IsDigit(sql[j])) ++j;
      i = j;
    }
  }
  return i - start;
}

std::size_t SymbolLength(std::string_view sql, std::size_t start) {
  // The last character of the text is always a one-character symbol.
  if (start + 1 >= sql.size()) return 1;
  const char c = sql[start];
  const char next = sql[start + 1];
  // Recognized pairs are <> <= << >= >> != !< !> || and ==; every other symbol is one character
  // long.
  switch (c) {
    case '<':
      return next == '>' || next == '=' || next == '<' ? 2 : 1;
    case '>':
      return next == '=' || next == '>' ? 2 : 1;
    case '!':
      return next == '=' || next == '<' || next == '>' ? 2 : 1;
    case '|':
      return next == '|' ? 2 : 1;
    case '=':
      return next == '=' ? 2 : 1;
    default:
      return 1;
  }
}

// The token that starts at start, with its kind and length.
Token Scan(std::string_view sql, std::size_t start) {
  const char c = sql[start];
  // Past the end, next is '\0', so none of the two-character tests match.
  const char next = start + 1 < sql.size() ? sql[start + 1] : '\0';
  auto make = [&](TokenKind kind, std::size_t length) { return Token{kind, sql.substr(start, length)}; };
  if (IsBlank(c)) {
    std::size_t i = start;
    while (i < sql.size() && IsBlank(sql[i])) ++i;
    return make(TokenKind::Space, i - start);
  }
  // The newline, and a '\r' before it, stay outside the comment and become a Space token; a
  // comment without a newline runs to the end of the text.
  if (c == '-' && next == '-') {
    const std::size_t end = sql.find('\n', start);
    std::size_t length = (end == std::string_view::npos ? sql.size() : end) - start;
    if (length > 0 && sql[start + length - 1] == '\r') --length;
    return make(TokenKind::Comment, length);
  }
  if (c == '/' && next == '*') {
    const std::size_t end = sql.find("*/", start + 2);
    if (end == std::string_view::npos) throw DialectError("Unclosed comment in the statement.");
    return make(TokenKind::Comment, end + 2 - start);
  }
  if (c == '\'') return make(TokenKind::String, QuotedLength(sql, start, '\'', "quotation mark"));
  // The length includes the N prefix.
  if ((c == 'N' || c == 'n') && next == '\'')
    return make(TokenKind::String, 1 + QuotedLength(sql, start + 1, '\'', "quotation mark"));
  if (c == '[') return make(TokenKind::Quoted, QuotedLength(sql, start, ']', "bracketed name"));
  if (c == '"') return make(TokenKind::Quoted, QuotedLength(sql, start, '"', "quoted name"));
  // "@@name" is a Variable, because '@' may continue a name; a lone '@' is a one-character Symbol.
  if (c == '@') {
    std::size_t i = start + 1;
    while (i < sql.size() && IsNamePart(sql[i])) ++i;
    return make(i > start + 1 ? TokenKind::Variable : TokenKind::Symbol, i - start);
  }
  // ".5" is a number, while a '.' before a non-digit falls through to a Symbol.
  if (IsDigit(c) || (c == '.' && IsDigit(next))) return make(TokenKind::Number, NumberLength(sql, start));
  if (IsNameStart(c)) {
    std::size_t i = start;
    while (i < sql.size() && IsNamePart(sql[i])) ++i;
    return make(TokenKind::Identifier, i - start);
  }
  // Any other byte, control bytes included, becomes a Symbol. Every branch gives at least one
  // character, so Tokenize always moves forward.
  return make(TokenKind::Symbol, SymbolLength(sql, start));
}

// Keeps one character of each doubled quote, so the body it''s becomes it's.
std::string Unquote(std::string_view body, char quote) {
  std::string value;
  value.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    value += body[i];
    if (body[i] == quote && i + 1 < body.size() && body[i + 1] == quote) ++i;
  }
  return value;
}

}  // namespace

std::vector<Token> Tokenize(std::string_view sql) {
  std::vector<Token> tokens;
  tokens.reserve(sql.size() / 3);
  for (std::size_t i = 0; i < sql.size();) {
    tokens.push_back(Scan(sql, i));
    i += tokens.back().text.size();
  }
  return tokens;
}

Token TokenAt(std::string_view sql, std::size_t start) {
  return Scan(sql, start);
}

bool IsSignificant(const Token& token) {
  return token.kind != TokenKind::Space && token.kind != TokenKind::Comment;
}

// Only the token is case-folded, so upperWord must already be upper case. Quoted names never
// match.
bool IsWord(const Token& token, std::string_view upperWord) {
  if (token.kind != TokenKind::Identifier || token.text.size() != upperWord.size()) return false;
  for (std::size_t i = 0; i < upperWord.size(); ++i) {
    char c = token.text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upperWord[i]) return false;
  }
  return true;
}

bool IsSymbol(const Token& token, std::string_view symbol) {
  if (token.kind != TokenKind::Symbol || token.text.size() != symbol.size()) return false;
  for (std::size_t i = 0; i < symbol.size(); ++i) {
    if (token.text[i] != symbol[i]) return false;
  }
  return true;
}

bool IsNameToken(const Token& token) {
  return token.kind == TokenKind::Identifier || token.kind == TokenKind::Quoted;
}

bool IsComparison(const Token& token) {
  if (token.kind != TokenKind::Symbol) return false;
  const std::string_view s = token.text;
  return s == "=" || s == "==" || s == "<>" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">=";
}

// Expects a String token: an N prefix is dropped first, then the apostrophes.
std::string StringValue(const Token& token) {
  std::string_view text = token.text;
  if (text.front() != '\'') text.remove_prefix(1);
  return Unquote(text.substr(1, text.size() - 2), '\'');
}

// [a]]b] gives a]b and "a""b" gives a"b; a plain identifier is returned as written.
std::string NameValue(const Token& token) {
  if (token.kind != TokenKind::Quoted) return std::string(token.text);
  const char close = token.text.front() == '[' ? ']' : '"';
  return Unquote(token.text.substr(1, token.text.size() - 2), close);
}

// Doubles each double quote, so a"b becomes "a""b".
std::string QuoteName(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string QuoteString(std::string_view text) {
  return "'" + host::DoubleApostrophes(text) + "'";
}

std::size_t NextSignificant(const std::vector<Token>& tokens, std::size_t index) {
  for (std::size_t i = index + 1; i < tokens.size(); ++i) {
    if (IsSignificant(tokens[i])) return i;
  }
  return npos;
}

std::size_t PrevSignificant(const std::vector<Token>& tokens, std::size_t index) {
  // The i-- > 0 form visits index - 1 down to 0, and index 0 gives npos.
  for (std::size_t i = index; i-- > 0;) {
    if (IsSignificant(tokens[i])) return i;
  }
  return npos;
}

// Counts depth from open. For ( a ( b ) ) the depth goes 1, 2, 1, 0, and the last ')' is returned.
std::size_t MatchingClose(const std::vector<Token>& tokens, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < tokens.size(); ++i) {
    if (IsSymbol(tokens[i], "(")) ++depth;
    if (IsSymbol(tokens[i], ")") && --depth == 0) return i;
  }
  return npos;
}

// The four tokens must be adjacent raw tokens with no blank or comment between them: in
// "db..Orders" the index of Orders is returned.
std::size_t PrefixedTable(const std::vector<Token>& tokens, std::size_t i, std::size_t end) {
  if (i + 3 >= end || !IsNameToken(tokens[i]) || !IsSymbol(tokens[i + 1], ".") ||
      !IsSymbol(tokens[i + 2], ".") || !IsNameToken(tokens[i + 3])) {
    return npos;
  }
  return i + 3;
}

DialectError UnknownDatabase(const Token& prefix, const Token& table) {
  return DialectError("Unknown database \"" + NameValue(prefix) + "\" in \"" + std::string(prefix.text) +
                      ".." + std::string(table.text) + "\".");
}

// Only ASCII letters change; bytes 0x80 and above are copied unchanged.
std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace velmoric::sqlfront
