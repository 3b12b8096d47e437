#include "host/SelectionBuilder.h"

#include <algorithm>
#include <string_view>

#include "host/SqlLiteral.h"

namespace velmoric::host {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::string_view kRangeMark = "..";

std::string TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> Split(std::string_view text, std::string_view separators) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    const auto hit = text.find_first_of(separators, start);
    pieces.emplace_back(
        text.substr(start, hit == std::string_view::npos ? std::string_view::npos : hit - start));
    if (hit == std::string_view::npos) return pieces;
    start = hit + 1;
  }
}

}  // namespace

void SelectionBuilder::AddRangeCriterion(const std::string& name, const std::string& label,
                                         const std::string& sqlExpression, const std::string& from,
                                         const std::string& to, bool& /*option*/,
                                         std::string& /*textOption*/) {
  Criterion criterion{name, label, sqlExpression, {}, ""};
  Item item{TrimBlanks(from), TrimBlanks(to), true};
  if (item.from == item.to) {
    item.isRange = false;
    criterion.typed = item.from;
  } else {
    criterion.typed = item.from + std::string(kRangeMark) + item.to;
  }
  if (!item.from.empty() || !item.to.empty()) criterion.items.push_back(std::move(item));
  Register(std::move(criterion));
}

void SelectionBuilder::AddCriterion(const std::string& name, const std::string& label,
                                    const std::string& sqlExpression, const std::string& value,
                                    bool& /*option*/, std::string& /*textOption*/) {
  Criterion criterion{name, label, sqlExpression, {}, TrimBlanks(value)};
  for (const std::string& piece : Split(value, ";,")) {
    const std::string text = TrimBlanks(piece);
    const auto mark = text.find(kRangeMark);
    Item item;
    if (mark == std::string::npos) {
      item = {text, text, false};
    } else {
      item = {TrimBlanks(std::string_view(text).substr(0, mark)),
              TrimBlanks(std::string_view(text).substr(mark + kRangeMark.size())), true};
    }
    if (!item.from.empty() || !item.to.empty()) criterion.items.push_back(std::move(item));
  }
  Register(std::move(criterion));
}

// A name registered again replaces its earlier criterion in place.
void SelectionBuilder::Register(Criterion criterion) {
  auto same = std::find_if(criteria_.begin(), criteria_.end(),
                           [&](const Criterion& known) { return known.name == criterion.name; });
  if (same != criteria_.end()) {
    *same = std::move(criterion);
  } else {
    criteria_.push_back(std::move(criterion));
  }
}

std::vector<const SelectionBuilder::Criterion*> SelectionBuilder::Named(const std::string& names) const {
  const std::vector<std::string> wanted = Split(names, "|");
  std::vector<const Criterion*> found;
  for (const Criterion& criterion : criteria_) {
    if (criterion.items.empty()) continue;
    if (std::find(wanted.begin(), wanted.end(), criterion.name) != wanted.end()) found.push_back(&criterion);
  }
  return found;
}

std::string SelectionBuilder::GetCondition(const std::string& names, bool& /*option*/) const {
  std::string condition;
  for (const Criterion* criterion : Named(names)) {
    std::vector<std::string> terms;
    for (const Item& item : criterion->items) {
      const std::string& expression = criterion->expression;
      if (!item.isRange) {
        terms.push_back(expression + " = " + SqlLiteral(item.from));
      } else if (item.to.empty()) {
        terms.push_back(expression + " >= " + SqlLiteral(item.from));
      } else if (item.from.empty()) {
        terms.push_back(expression + " <= " + SqlLiteral(item.to));
      } else {
        terms.push_back(expression + " BETWEEN " + SqlLiteral(item.from) + " AND " + SqlLiteral(item.to));
      }
    }
    if (terms.size() == 1) {
      condition += " AND " + terms.front();
      continue;
    }
    condition += " AND (";
    for (std::size_t i = 0; i < terms.size(); ++i) condition += (i > 0 ? " OR " : "") + terms[i];
    condition += ")";
  }
  return condition;
}

std::string SelectionBuilder::GetDescription(const std::string& names, bool& /*option*/) const {
  std::string description;
  for (const Criterion* criterion : Named(names)) {
    if (!description.empty()) description += "; ";
    description += criterion->label + ": " + criterion->typed;
  }
  return description;
}

}  // namespace velmoric::host
