/*
 * Computes a worksheet's formula results without recursing over cell references. Evaluate opens a
 * Frame for a formula cell, which parses it and lists the formula cells inside its references.
 * Those cells are opened in turn on an explicit stack, and a frame is computed only after all of
 * them. Results are kept in entries_ under a packed row and column key. A cell still InProgress
 * reads as 0, which is how a circular reference resolves. Compute recurses only over the parse
 * tree, reading each cell through Read, and Dominant decides how errors and unknown results pass
 * on.
 */
#include "workbook/FormulaEvaluator.h"

#include <optional>

#include "runtime/Conversions.h"
#include "runtime/Regional.h"

namespace velmoric::workbook {

using runtime::Variant;

namespace {

int64_t KeyOf(const CellKey& cell) {
  // Row 2, column 3 packs to 2 * (kMaxColumns + 1) + 3; keys stay distinct while columns do not
  // exceed kMaxColumns.
  return static_cast<int64_t>(cell.first) * (kMaxColumns + 1) + cell.second;
}

// Calls visit(cell, value) for the entries of a row-ordered cell map inside the area, in reading order,
// until visit returns false. Work follows the smaller of the area's rows and the map's size.
template <typename T, typename Visit>
void ForEachIn(const std::map<CellKey, T>& cells, const Area& area, Visit visit) {
  const auto rows = static_cast<std::size_t>(area.lastRow - area.firstRow) + 1;
  // For a whole column over a map of 50 cells, scanning the 50 entries costs less than one
  // lower_bound per row.
  if (rows > cells.size()) {
    for (const auto& [cell, value] : cells) {
      if (area.Contains(cell.first, cell.second) && !visit(cell, value)) return;
    }
    return;
  }
  for (int32_t row = area.firstRow; row <= area.lastRow; ++row) {
    // This relies on the map's (row, column) order: it starts at the row's first column in the
    // area and stops when the row changes or the column passes lastColumn.
    for (auto it = cells.lower_bound({row, area.firstColumn});
         it != cells.end() && it->first.first == row && it->first.second <= area.lastColumn; ++it) {
      if (!visit(it->first, it->second)) return;
    }
  }
}

// The result of combining two operands: not computed wins over an error, an error over a number.
std::optional<FormulaResult> Dominant(const FormulaResult& a, const FormulaResult& b) {
  using Kind = FormulaResult::Kind;
  // Unknown is checked before Error, so one uncomputable operand makes the whole result
  // NotComputed.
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
      auto number = runtime::TryParseNumber(value.AsString(), runtime::Regional());
      return number ? FormulaResult::Of(*number) : FormulaResult::Failure("#VALUE!");
    }
    default:
      // Empty and any other type read as 0.
      return FormulaResult::Of(0);
  }
}

}  // namespace

// One formula being computed: its tree and the formula cells it reads that may still need computing.
struct FormulaEvaluator::Frame {
  CellKey cell;
  std::optional<FormulaNode> tree;
  std::vector<CellKey> reads;
  std::size_t next = 0;
};

FormulaEvaluator::FormulaEvaluator(const Worksheet& sheet) : sheet_(sheet) {
  for (const auto& [cell, value] : sheet.Values()) {
    // The map holds pointers into the sheet's own strings, so the sheet must outlive the
    // evaluator. Values uses the same key order, so hinting at the end builds the map in linear
    // time.
    if (IsFormula(value)) formulas_.emplace_hint(formulas_.end(), cell, &value.AsString());
  }
}

FormulaResult FormulaEvaluator::Evaluate(int32_t row, int32_t column) {
  const CellKey start{row, column};
  if (!formulas_.contains(start)) return PlainValue(sheet_.Value(row, column));
  // Each Evaluate call empties its stack, so by then every entry is Done and is reused rather than
  // recomputed.
  if (entries_.contains(KeyOf(start))) return FormulaValue(start);

  std::vector<Frame> stack;
  stack.push_back(Open(start));
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next < top.reads.size()) {
      // next is advanced before push_back, because the push may reallocate the stack and leave top
      // dangling; continue fetches back() again.
      const CellKey read = top.reads[top.next++];
      // A formula already on the stack is a circular reference; it reads as 0 (see FormulaValue).
      if (!entries_.contains(KeyOf(read))) stack.push_back(Open(read));
      continue;
    }
    Entry& entry = entries_[KeyOf(top.cell)];
    // A formula that did not parse is NotComputed.
    entry.result = top.tree ? Compute(*top.tree) : FormulaResult::NotComputed();
    entry.state = State::Done;
    stack.pop_back();
  }
  return FormulaValue(start);
}

FormulaEvaluator::Frame FormulaEvaluator::Open(const CellKey& cell) {
  // The entry is made InProgress before the references are listed, so a formula that reads itself
  // counts as circular.
  entries_[KeyOf(cell)] = Entry{};
  Frame frame{cell, ParseFormula(*formulas_.at(cell)), {}, 0};
  if (!frame.tree) return frame;
  for (const Area& area : References(*frame.tree)) {
    // Only formula cells in the referenced areas are listed, since plain cells need no computing.
    // A cell listed twice through overlapping areas is skipped the second time at the entries_
    // check.
    ForEachIn(formulas_, area, [&frame](const CellKey& read, const std::string*) {
      frame.reads.push_back(read);
      return true;
    });
  }
  return frame;
}

FormulaResult FormulaEvaluator::FormulaValue(const CellKey& cell) const {
  const Entry& entry = entries_.at(KeyOf(cell));
  return entry.state == State::Done ? entry.result : FormulaResult::Of(0);
}

FormulaResult FormulaEvaluator::Read(const CellKey& cell) const {
  if (formulas_.contains(cell)) return FormulaValue(cell);
  return PlainValue(sheet_.Value(cell.first, cell.second));
}

FormulaResult FormulaEvaluator::Sum(const Area& area) const {
  FormulaResult total = FormulaResult::Of(0);
  ForEachIn(sheet_.Values(), area, [&](const CellKey& cell, const Variant& value) {
    // Texts and logical values in a reference are skipped; dates are numbers to the spreadsheet.
    if (!value.IsNumber() && value.type() != Variant::Type::Date && !IsFormula(value)) return true;
    const FormulaResult read = Read(cell);
    if (auto dominant = Dominant(total, read)) {
      total = *dominant;
      // The first error or unknown result ends the walk and becomes the sum.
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
      // An error or unknown result keeps its kind; only its unused 0 is negated.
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
        // Cell and range arguments go through Sum, so SUM(A1) skips text. A computed argument such
        // as SUM(A1+1) follows + rules and gives "#VALUE!".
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
