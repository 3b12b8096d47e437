#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sqlfront/DialectError.h"

// The lexical layer of the SQL front end: a statement as a sequence of tokens that, joined, give back the
// statement exactly. The rewrites work on tokens, so text inside string literals, quoted names and comments
// is never mistaken for SQL.
namespace velmoric::sqlfront {

enum class TokenKind {
  Space,       // blanks, tabs, line breaks
  Comment,     // -- to the end of the line, or /* ... */
  String,      // 'text' with '' for an apostrophe; N'text' too
  Identifier,  // a name or keyword
  Quoted,      // [name] or "name"
  Variable,    // @name, @@name
  Number,      // 12, 1.5, .5, 1e3, 0x1F
  Symbol,      // operators and punctuation: ( ) , . ; = <> <= >= != || ...
};

struct Token {
  TokenKind kind;
  std::string_view text;
};

// Raises DialectError for a string literal, quoted name or block comment that is not closed.
std::vector<Token> Tokenize(std::string_view sql);
// The token that starts at start (inside sql), read as Tokenize reads it: a token's extent depends only on
// the text from where it starts. Raises DialectError as Tokenize does.
Token TokenAt(std::string_view sql, std::size_t start);

// Neither blank nor comment.
bool IsSignificant(const Token& token);
// An identifier spelled like word, in any letter case (word in upper case).
bool IsWord(const Token& token, std::string_view upperWord);
bool IsSymbol(const Token& token, std::string_view symbol);
// A plain or a quoted name.
bool IsNameToken(const Token& token);
// A comparison operator: = == <> != < <= > >=.
bool IsComparison(const Token& token);

// The value of a string literal: without its quotes and N prefix, doubled apostrophes single.
std::string StringValue(const Token& token);
// The name a name token stands for: brackets or double quotes removed, doubled closing quotes single.
std::string NameValue(const Token& token);

// SQLite's quoted forms.
std::string QuoteName(std::string_view name);
std::string QuoteString(std::string_view text);

// Positions in a token sequence. Next/Prev give the index of the nearest significant token after/before
// index, or npos. Matching finds the partner of the parenthesis at index, or npos.
inline constexpr std::size_t npos = static_cast<std::size_t>(-1);
std::size_t NextSignificant(const std::vector<Token>& tokens, std::size_t index);
std::size_t PrevSignificant(const std::vector<Token>& tokens, std::size_t index);
std::size_t MatchingClose(const std::vector<Token>& tokens, std::size_t open);

// SQL Server's prefix..Table, written without blanks, starting at index i (before end): the index of the
// table's token, or npos.
std::size_t PrefixedTable(const std::vector<Token>& tokens, std::size_t i, std::size_t end);
// The error for a prefix..Table whose prefix names no database the dialect knows.
DialectError UnknownDatabase(const Token& prefix, const Token& table);

// ASCII letter case, for keywords and for names, which SQL Server and SQLite both compare without regard to
// the case of ASCII letters.
std::string UpperAscii(std::string_view text);
std::string LowerAscii(std::string_view text);

}  // namespace velmoric::sqlfront
