/*
 * Computes formula results over a CellGrid of the sheet's cells. Each formula cell has an Entry
 * whose state moves from NotStarted through InProgress to Done. Evaluate walks the formulas
 * depth-first on a Frame stack and handles every formula a formula reads before computing it.
 * Compute, Read and Sum then only look up stored results. A formula still InProgress when read is
 * part of a cycle and reads as 0.
 */
#include "sheet/FormulaEvaluator.h"

#include <optional>

#include "runtime/Conversions.h"
#include "runtime/Regional.h"

namespace velmoric::workbook {

using runtime::Variant;

namespace {

// The result of combining two operands: not computed wins over an error, an error over a number.
std::optional<FormulaResult> Dominant(const FormulaResult& a, const FormulaResult& b) {
  using Kind = FormulaResult::Kind;
  // Example: an Error beside an Unknown gives Unknown. Two Numbers give nothing, and the caller
  // combines them.
  if (a.kind == Kind::Unknown || b.kind == Kind::Unknown) return FormulaResult::NotComputed();
  if (a.kind == Kind::Error) return a;
  if (b.kind == Kind::Error) return b;
  return std::nullopt;
}

FormulaResult PlainValue(const Variant& value) {
  using Type = Variant::Type;
  switch (value.type()) {
    case Type::Boolean:
      return FormulaResult::Of(value.AsBool() ? 1 : 0);
    case Type::Integer:
      return FormulaResult::Of(value.AsInteger());
    case Type::Long:
      return FormulaResult::Of(value.AsLong());
    case Type::Double:
      return FormulaResult::Of(value.AsDouble());
    case Type::Currency:
      return FormulaResult::Of(value.AsCurrency().ToDouble());
    case Type::Date:
      return FormulaResult::Of(value.AsDate().serial);
    case Type::String: {
      // Sum skips text cells before reading them, so only + and -, single references and direct
      // reads parse text here.
      auto number = runtime::TryParseNumber(value.AsString(), runtime::Regional());
      return number ? FormulaResult::Of(*number) : FormulaResult::Failure("#VALUE!");
    }
    default:
      return FormulaResult::Of(0);
  }
}

}  // namespace

// One formula being computed: its tree and the formula cells it reads that may still need computing.
struct FormulaEvaluator::Frame {
  std::size_t cell;
  std::optional<FormulaNode> tree;
  // These are the formula cells inside the references, in reference order. A cell read twice is
  // listed twice and is skipped once it has started.
  std::vector<std::size_t> reads;
  std::size_t next = 0;
};

FormulaEvaluator::FormulaEvaluator(const Worksheet& sheet) : FormulaEvaluator(sheet.Values()) {}

FormulaEvaluator::FormulaEvaluator(const std::map<CellKey, Variant>& cells)
    : grid_(cells), formulaOf_(grid_.Size(), -1) {
  for (std::size_t cell = 0; cell < grid_.Size(); ++cell) {
    if (!IsFormula(grid_.Value(cell))) continue;
    formulaOf_[cell] = static_cast<int32_t>(entries_.size());
    entries_.emplace_back();
  }
}

FormulaResult FormulaEvaluator::Evaluate(int32_t row, int32_t column) {
  const std::size_t start = grid_.Find({row, column});
  if (start == CellGrid::npos) return PlainValue(Variant());
  if (!HoldsFormula(start)) return PlainValue(grid_.Value(start));
  // When an evaluation finishes, every formula it opened is Done, so a started formula here
  // already has its stored result.
  if (EntryOf(start).state != State::NotStarted) return FormulaValue(start);

  std::vector<Frame> stack;
  stack.push_back(Open(start));
  while (!stack.empty()) {
    // top must not be used after push_back, which may move the frames.
    Frame& top = stack.back();
    if (top.next < top.reads.size()) {
      const std::size_t read = top.reads[top.next++];
      // A formula already on the stack is a circular reference; it reads as 0 (see FormulaValue).
      if (EntryOf(read).state == State::NotStarted) stack.push_back(Open(read));
      continue;
    }
    Entry& entry = EntryOf(top.cell);
    // Every read has been handled by now. Example: A1 is "=B1" and B1 is "=A1+1". A1 opens and
    // reads B1; B1 opens and reads A1, which is InProgress and skipped. B1 computes 0 + 1 = 1, and
    // then A1 computes 1. A formula that did not parse becomes Unknown.
    entry.result = top.tree ? Compute(*top.tree) : FormulaResult::NotComputed();
    entry.state = State::Done;
    stack.pop_back();
  }
  return FormulaValue(start);
}

FormulaEvaluator::Frame FormulaEvaluator::Open(std::size_t cell) {
  // Marked before parsing, so a formula that reads itself finds itself InProgress.
  EntryOf(cell).state = State::InProgress;
  Frame frame{cell, ParseFormula(grid_.Value(cell).AsString()), {}, 0};
  if (!frame.tree) return frame;
  for (const Area& area : References(*frame.tree)) {
    grid_.ForEachIn(area, [&](std::size_t read) {
      if (HoldsFormula(read)) frame.reads.push_back(read);
      return true;
    });
  }
  return frame;
}

FormulaResult FormulaEvaluator::FormulaValue(std::size_t cell) const {
  const Entry& entry = entries_[static_cast<std::size_t>(formulaOf_[cell])];
  // Anything not Done here is InProgress, a formula still on the stack: the circular case.
  return entry.state == State::Done ? entry.result : FormulaResult::Of(0);
}

FormulaResult FormulaEvaluator::Read(const CellKey& cell) const {
  const std::size_t index = grid_.Find(cell);
  return index == CellGrid::npos ? PlainValue(Variant()) : ReadAt(index);
}

FormulaResult FormulaEvaluator::ReadAt(std::size_t cell) const {
  return HoldsFormula(cell) ? FormulaValue(cell) : PlainValue(grid_.Value(cell));
}

FormulaResult FormulaEvaluator::Sum(const Area& area) const {
  FormulaResult total = FormulaResult::Of(0);
  grid_.ForEachIn(area, [&](std::size_t cell) {
    // Texts and logical values in a reference are skipped; dates are numbers to the spreadsheet.
    const Variant& value = grid_.Value(cell);
    // A formula cell's value is its text, so HoldsFormula keeps it from being skipped as text.
    if (!value.IsNumber() && value.type() != Variant::Type::Date && !HoldsFormula(cell)) return true;
    const FormulaResult read = ReadAt(cell);
    // The first Unknown or Error ends the walk and becomes the sum.
    if (auto dominant = Dominant(total, read)) {
      total = *dominant;
      return false;
    }
    total.number += read.number;
    return true;
  });
  return total;
}
FormulaResult FormulaEvaluator::Compute(const FormulaNode& node) const {
  using Kind = FormulaNode::Kind;
  switch (node.kind) {
    case Kind::Number:
      return FormulaResult::Of(node.number);
    case Kind::Cell:
      return Read({node.area.firstRow, node.area.firstColumn});
    case Kind::Range:
      return FormulaResult::NotComputed();  // only a SUM argument, handled there
    case Kind::Negate: {
      FormulaResult operand = Compute(node.operands[0]);
      // An Error or Unknown keeps its kind; only the number changes sign.
      operand.number = -operand.number;
      return operand;
    }
    case Kind::Add:
    case Kind::Subtract: {
      const FormulaResult a = Compute(node.operands[0]);
      const FormulaResult b = Compute(node.operands[1]);
      if (auto dominant = Dominant(a, b)) return *dominant;
      return FormulaResult::Of(node.kind == Kind::Add ? a.number + b.number : a.number - b.number);
    }
    case Kind::Sum: {
      FormulaResult total = FormulaResult::Of(0);
      for (const FormulaNode& argument : node.operands) {
        const bool reference = argument.kind == Kind::Cell || argument.kind == Kind::Range;
        // A cell or range argument is summed as a reference and skips text. Any other argument is
        // computed, so SUM(A1) skips a text in A1, while SUM(A1+0) reads it as a number or
        // "#VALUE!".
        const FormulaResult part = reference ? Sum(argument.area) : Compute(argument);
        if (auto dominant = Dominant(total, part)) return *dominant;
        total.number += part.number;
      }
      return total;
    }
  }
  return FormulaResult::NotComputed();
}

}  // namespace velmoric::workbook
