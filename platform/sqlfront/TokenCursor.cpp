/*
 * Builds the index of significant tokens once, then walks it: Peek and the At checks look ahead
 * without moving, Take moves and records where the last taken token ends, and the Take and Expect
 * variants build on the At checks. Fail quotes the text from the next significant token on.
 */
#include "sqlfront/TokenCursor.h"

namespace velmoric::sqlfront {

TokenCursor::TokenCursor(const std::vector<Token>& tokens) : tokens_(tokens) {
  // Only a size hint: the vector grows past it when most tokens are significant.
  significant_.reserve(tokens.size() / 2 + 1);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (IsSignificant(tokens[i])) significant_.push_back(i);
  }
}

const Token* TokenCursor::Peek(std::size_t ahead) const {
  const std::size_t at = pos_ + ahead;
  return at < significant_.size() ? &tokens_[significant_[at]] : nullptr;
}

std::size_t TokenCursor::Index() const {
  // At the end this gives the sequence's size, so a node starting there covers nothing.
  return AtEnd() ? tokens_.size() : significant_[pos_];
}

bool TokenCursor::AtWord(std::string_view upperWord, std::size_t ahead) const {
  const Token* t = Peek(ahead);
  return t && IsWord(*t, upperWord);
}

bool TokenCursor::AtSymbol(std::string_view symbol, std::size_t ahead) const {
  const Token* t = Peek(ahead);
  return t && IsSymbol(*t, symbol);
}

bool TokenCursor::AtKind(TokenKind kind, std::size_t ahead) const {
  const Token* t = Peek(ahead);
  return t && t->kind == kind;
}

std::size_t TokenCursor::Take() {
  if (AtEnd()) Fail("the statement ends too soon");
  const std::size_t index = significant_[pos_++];
  // One past the raw index, so blanks and comments after the last taken token stay outside the
  // node.
  end_ = index + 1;
  return index;
}

bool TokenCursor::TakeWord(std::string_view upperWord) {
  if (!AtWord(upperWord)) return false;
  Take();
  return true;
}

bool TokenCursor::TakeSymbol(std::string_view symbol) {
  if (!AtSymbol(symbol)) return false;
  Take();
  return true;
}

std::size_t TokenCursor::ExpectWord(std::string_view upperWord) {
  if (!AtWord(upperWord)) Fail(std::string(upperWord) + " expected");
  return Take();
}

std::size_t TokenCursor::ExpectSymbol(std::string_view symbol) {
  if (!AtSymbol(symbol)) Fail("\"" + std::string(symbol) + "\" expected");
  return Take();
}

void TokenCursor::Fail(const std::string& reason) const {
  if (AtEnd()) throw DialectError("Cannot read the statement: it ends too soon (" + reason + ").");
  std::string near;
  // Joins raw tokens, blanks included, until 40 bytes or more; the last token may carry it well
  // past 40.
  for (std::size_t i = significant_[pos_]; i < tokens_.size() && near.size() < 40; ++i)
    near += tokens_[i].text;
  if (near.size() > 40) {
    std::size_t cut = 40;  // not inside a character
    while (cut > 0 && (static_cast<unsigned char>(near[cut]) & 0xC0) == 0x80) --cut;
    near.resize(cut);
  }
  throw DialectError("Cannot read the statement near \"" + near + "\": " + reason + ".");
}

void TokenCursor::Refuse(const std::string& reason) {
  throw DialectError(reason);
}

}  // namespace velmoric::sqlfront
