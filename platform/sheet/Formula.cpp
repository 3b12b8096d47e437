/*
 * Parses the formula kinds the workbook computes into a FormulaNode tree and lists the cells and
 * ranges a tree reads. Parser walks the text with one position, at_, which Accept and
 * CellReference move past blanks. Each step gives nothing on a mismatch, and only SumArgument
 * rewinds after a failed try. Depth grows with signs, parentheses and SUM arguments, and kMaxDepth
 * bounds it.
 */
#include "sheet/Formula.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velmoric::workbook {

namespace {

// The spreadsheet's own limits on nesting and on a formula's length; they also bound the recursion of the
// parser and of everything that walks a tree.
constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxLength = 8192;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
int32_t LetterValue(char c) {
  // Letters count from 1, so "AI" is 1 * 26 + 9 = 35.
  return (c >= 'a' ? c - 'a' : c - 'A') + 1;
}

// Recursive descent over the text; every Parse* returns nothing when the text does not fit.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<FormulaNode> Formula() {
    // Accept skips blanks first, so blanks before '=' are allowed. The rest of the text must then
    // be used up entirely.
    if (text_.size() > kMaxLength || !Accept('=')) return std::nullopt;
    auto node = Expression(0);
    SkipBlanks();
    if (!node || at_ != text_.size()) return std::nullopt;
    return node;
  }

 private:
  std::optional<FormulaNode> Expression(int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    auto left = Unary(depth);
    // Chains build to the left, so "1-2-3" becomes Subtract(Subtract(1, 2), 3). Depth does not
    // grow along a chain.
    while (left) {
      const bool plus = Accept('+');
      if (!plus && !Accept('-')) break;
      auto right = Unary(depth);
      if (!right) return std::nullopt;
      // The operands are moved in: an initializer list would copy the whole left side at every "+".
      FormulaNode sum;
      sum.kind = plus ? FormulaNode::Kind::Add : FormulaNode::Kind::Subtract;
      sum.operands.reserve(2);
      sum.operands.push_back(std::move(*left));
      sum.operands.push_back(std::move(*right));
      left = std::move(sum);
    }
    return left;
  }

  std::optional<FormulaNode> Unary(int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    // Each sign adds a level, so a long run of signs fails at kMaxDepth instead of recursing
    // without bound.
    if (Accept('+')) return Unary(depth + 1);
    if (Accept('-')) {
      auto operand = Unary(depth + 1);
      if (!operand) return std::nullopt;
      FormulaNode negated;
      negated.kind = FormulaNode::Kind::Negate;
      negated.operands.push_back(std::move(*operand));
      return negated;
    }
    return Primary(depth);
  }

  std::optional<FormulaNode> Primary(int depth) {
    SkipBlanks();
    if (Accept('(')) {
      auto inner = Expression(depth + 1);
      if (!inner || !Accept(')')) return std::nullopt;
      return inner;
    }
    if (at_ < text_.size() && (IsDigit(text_[at_]) || text_[at_] == '.')) return Number();
    if (AcceptWord("SUM")) return Sum(depth);
    auto cell = CellReference();
    if (!cell) return std::nullopt;
    return FormulaNode{FormulaNode::Kind::Cell, 0, *cell, {}};
  }

  std::optional<FormulaNode> Sum(int depth) {
    // At least one argument is required: "SUM()" fails because ")" is neither a range nor an
    // expression.
    if (!Accept('(')) return std::nullopt;
    FormulaNode sum;
    sum.kind = FormulaNode::Kind::Sum;
    do {
      auto argument = SumArgument(depth + 1);
      if (!argument) return std::nullopt;
      sum.operands.push_back(std::move(*argument));
    } while (Accept(','));
    if (!Accept(')')) return std::nullopt;
    return sum;
  }

  // A range "D8:D10" where one stands, else an expression.
  std::optional<FormulaNode> SumArgument(int depth) {
    const std::size_t start = at_;
    // When the first part is not a reference, or no ':' follows it, the position goes back to
    // start. The argument is then read again as an expression, so a lone "D8" becomes a Cell node.
    if (auto first = CellReference(); first && Accept(':')) {
      auto last = CellReference();
      if (!last) return std::nullopt;
      // Corners in any order give the same area: "D10:B8" covers rows 8 to 10 and columns B to D.
      const Area area{
          std::min(first->firstRow, last->firstRow), std::min(first->firstColumn, last->firstColumn),
          std::max(first->firstRow, last->firstRow), std::max(first->firstColumn, last->firstColumn)};
      SkipBlanks();
      // A range cannot take part in arithmetic, so "SUM(D8:D10+1)" fails here.
      if (at_ < text_.size() && text_[at_] != ',' && text_[at_] != ')') return std::nullopt;
      return FormulaNode{FormulaNode::Kind::Range, 0, area, {}};
    }
    at_ = start;
    return Expression(depth);
  }

  std::optional<FormulaNode> Number() {
    double value = 0;
    const char* begin = text_.data() + at_;
    const auto [end, error] = std::from_chars(begin, text_.data() + text_.size(), value);
    // A value outside double's range, such as "1e999", is an error from from_chars, so the formula
    // fails.
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    at_ += static_cast<std::size_t>(end - begin);
    return FormulaNode{FormulaNode::Kind::Number, value, {}, {}};
  }

  // "$D$8", "d8", "AI11": at most three letters and seven digits, inside the sheet.
  std::optional<Area> CellReference() {
    SkipBlanks();
    Accept('$');
    int32_t column = 0;
    int letters = 0;
    // Example: in "$D$8", D gives column 4 and 8 gives row 8, so the area is that single cell.
    for (; at_ < text_.size() && IsLetter(text_[at_]) && letters < 3; ++at_, ++letters) {
      column = column * 26 + LetterValue(text_[at_]);
    }
    Accept('$');
    int32_t row = 0;
    int digits = 0;
    for (; at_ < text_.size() && IsDigit(text_[at_]) && digits < 7; ++at_, ++digits) {
      row = row * 10 + (text_[at_] - '0');
    }
    // A letter or digit right after the limits means a longer name or number, such as "ABCD1" or
    // an eighth row digit. The reference is rejected rather than cut short.
    const bool followedByName = at_ < text_.size() && (IsLetter(text_[at_]) || IsDigit(text_[at_]));
    if (letters == 0 || digits == 0 || followedByName || row < 1 || row > kMaxRows || column > kMaxColumns) {
      return std::nullopt;
    }
    return Area{row, column, row, column};
  }

  void SkipBlanks() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }

  bool Accept(char c) {
    SkipBlanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  // A function name, letter case ignored, directly followed by "(".
  bool AcceptWord(std::string_view word) {
    // The text needs room for the word and the '(' after it. The '(' must follow with no blank
    // between, so "SUM (1)" falls through to CellReference and fails.
    if (text_.size() - at_ <= word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (!IsLetter(text_[at_ + i]) || LetterValue(text_[at_ + i]) != LetterValue(word[i])) return false;
    }
    if (text_[at_ + word.size()] != '(') return false;
    at_ += word.size();
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

void CollectReferences(const FormulaNode& node, std::vector<Area>& into) {
  if (node.kind == FormulaNode::Kind::Cell || node.kind == FormulaNode::Kind::Range)
    into.push_back(node.area);
  for (const FormulaNode& operand : node.operands) CollectReferences(operand, into);
}

}  // namespace

bool IsFormula(const runtime::Variant& value) {
  return value.IsString() && !value.AsString().empty() && value.AsString().front() == '=';
}

std::string ShownText(const std::string& text) {
  // Only one leading apostrophe is dropped, so "''x" shows "'x".
  return !text.empty() && text.front() == '\'' ? text.substr(1) : text;
}

std::optional<FormulaNode> ParseFormula(std::string_view formula) {
  return Parser(formula).Formula();
}

std::vector<Area> References(const FormulaNode& formula) {
  std::vector<Area> references;
  CollectReferences(formula, references);
  return references;
}

std::vector<Area> ReadsOf(const std::string& formula) {
  const std::optional<FormulaNode> tree = ParseFormula(formula);
  return tree ? References(*tree) : std::vector<Area>{};
}

}  // namespace velmoric::workbook
