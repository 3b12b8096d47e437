#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sqlfront/SyntaxTree.h"

// The parser's place in a token sequence: it steps over the significant tokens only, so that blanks and
// comments never change how a statement reads.
namespace velmoric::sqlfront {

class TokenCursor {
 public:
  explicit TokenCursor(const std::vector<Token>& tokens);

  bool AtEnd() const { return pos_ >= significant_.size(); }
  // The significant token `ahead` places on, or nullptr past the end.
  const Token* Peek(std::size_t ahead = 0) const;
  // The index in the token sequence of the next significant token (the sequence's size at the end).
  std::size_t Index() const;
  // One past the last token taken: where a node that ends here ends.
  std::size_t End() const { return end_; }

  bool AtWord(std::string_view upperWord, std::size_t ahead = 0) const;
  bool AtSymbol(std::string_view symbol, std::size_t ahead = 0) const;
  bool AtKind(TokenKind kind, std::size_t ahead = 0) const;

  // Takes the next token and gives its index.
  std::size_t Take();
  bool TakeWord(std::string_view upperWord);
  bool TakeSymbol(std::string_view symbol);
  std::size_t ExpectWord(std::string_view upperWord);
  std::size_t ExpectSymbol(std::string_view symbol);

  // A DialectError that names the place: "Cannot read the statement near "...": reason."
  [[noreturn]] void Fail(const std::string& reason) const;
  // A DialectError for something the subset leaves out, worded as such.
  [[noreturn]] static void Refuse(const std::string& reason);

 private:
  const std::vector<Token>& tokens_;
  std::vector<std::size_t> significant_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};

}  // namespace velmoric::sqlfront
