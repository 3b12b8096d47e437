/*
 * Collects named selection criteria from typed input and turns a chosen subset into an SQL
 * condition and a readable description. AddCriterion and AddRangeCriterion parse input into items,
 * each a single value or a range with an optional open end. Register keeps one criterion per name,
 * in the order of first registration. GetCondition and GetDescription pick criteria through Named
 * by a '|'-separated name list, skipping criteria without items. Each picked criterion adds one
 * AND term, whose items Terms turns into SQL pieces that Alternatives joins by OR.
 */
#include "host/SelectionBuilder.h"

#include <algorithm>
#include <string_view>

#include "host/SqlLiteral.h"

namespace velmoric::host {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::string_view kRangeMark = "..";

// Text that is empty or only blanks gives an empty string; " 12\n" gives "12".
std::string TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

// Every separator ends a piece, so empty pieces stay: "1;;2" gives "1", "", "2", and empty text
// gives one empty piece; the callers drop empty items.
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
  // Equal bounds, both empty included, mean one value: typed shows it alone, otherwise as
  // from..to, for example "3..8".
  if (item.from == item.to) {
    item.isRange = false;
    criterion.typed = item.from;
  } else {
    criterion.typed = item.from + std::string(kRangeMark) + item.to;
  }
  // With both bounds empty the criterion has no items, so Named skips it, yet it still replaces an
  // earlier criterion of that name.
  if (!item.from.empty() || !item.to.empty()) criterion.items.push_back(std::move(item));
  Register(std::move(criterion));
}

void SelectionBuilder::AddCriterion(const std::string& name, const std::string& label,
                                    const std::string& sqlExpression, const std::string& value,
                                    bool& /*option*/, std::string& /*textOption*/) {
  Criterion criterion{name, label, sqlExpression, {}, TrimBlanks(value)};
  // Pieces are split at semicolons and commas: "1..5; 9" gives the range 1 to 5 and the single
  // value 9.
  for (const std::string& piece : Split(value, ";,")) {
    const std::string text = TrimBlanks(piece);
    const auto mark = text.find(kRangeMark);
    Item item;
    if (mark == std::string::npos) {
      item = {text, text, false};
    } else {
      // An empty side leaves the range open: "..5" becomes a <= term and "5.." a >= term in Terms.
      item = {TrimBlanks(std::string_view(text).substr(0, mark)),
              TrimBlanks(std::string_view(text).substr(mark + kRangeMark.size())), true};
    }
    if (!item.from.empty() || !item.to.empty()) criterion.items.push_back(std::move(item));
  }
  Register(std::move(criterion));
}

// A name registered again replaces its earlier criterion in place.
void SelectionBuilder::Register(Criterion criterion) {
  // Replacing in place keeps the position, so the order of condition and description follows first
  // registration.
  auto same = std::find_if(criteria_.begin(), criteria_.end(),
                           [&](const Criterion& known) { return known.name == criterion.name; });
  if (same != criteria_.end()) {
    *same = std::move(criterion);
  } else {
    criteria_.push_back(std::move(criterion));
  }
}

std::vector<const SelectionBuilder::Criterion*> SelectionBuilder::Named(const std::string& names) const {
  // Names match exactly and case-sensitively; a name listed twice still yields its criterion once,
  // as the loop runs over the criteria.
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
    const std::vector<std::string> terms = Terms(*criterion);
    condition +=
        " AND " + (terms.size() == 1 ? terms.front() : "(" + Alternatives(terms, 0, terms.size()) + ")");
  }
  return condition;
}

// One term per range, and one for all single values together ("= v", or "IN (v, w, ...)" for several), where
// the first single value stands: a list of thousands of values is one term.
std::vector<std::string> SelectionBuilder::Terms(const Criterion& criterion) {
  const std::string& expression = criterion.expression;
  std::vector<std::string> terms;
  std::vector<std::string> values;
  std::size_t valuesAt = 0;
  for (const Item& item : criterion.items) {
    if (!item.isRange) {
      // valuesAt is where the first single value stood: items 1..5, 7, 9 give the BETWEEN term
      // first, then one IN term for 7 and 9.
      if (values.empty()) valuesAt = terms.size();
      values.push_back(SqlLiteral(item.from));
    } else if (item.to.empty()) {
      terms.push_back(expression + " >= " + SqlLiteral(item.from));
    } else if (item.from.empty()) {
      terms.push_back(expression + " <= " + SqlLiteral(item.to));
    } else {
      terms.push_back(expression + " BETWEEN " + SqlLiteral(item.from) + " AND " + SqlLiteral(item.to));
    }
  }
  if (values.size() == 1) {
    terms.insert(terms.begin() + static_cast<std::ptrdiff_t>(valuesAt), expression + " = " + values.front());
  } else if (!values.empty()) {
    std::string list;
    for (const std::string& value : values) list += (list.empty() ? "" : ", ") + value;
    terms.insert(terms.begin() + static_cast<std::ptrdiff_t>(valuesAt), expression + " IN (" + list + ")");
  }
  return terms;
}

// The terms joined by OR. A long run of ORs is one level of the database's expression tree per term, and the
// database refuses more than some hundreds of levels: beyond kFlatAlternatives terms the run is split into
// halves in parentheses, so that thousands of ranges still nest only a few levels deep.
std::string SelectionBuilder::Alternatives(const std::vector<std::string>& terms, std::size_t begin,
                                           std::size_t end) {
  constexpr std::size_t kFlatAlternatives = 64;
  // Example: 200 terms split into 100 and 100, each again into 50 and 50, so four flat runs nest
  // two levels deep.
  if (end - begin <= kFlatAlternatives) {
    std::string joined;
    for (std::size_t i = begin; i < end; ++i) joined += (i > begin ? " OR " : "") + terms[i];
    return joined;
  }
  const std::size_t middle = begin + (end - begin) / 2;
  return "(" + Alternatives(terms, begin, middle) + ") OR (" + Alternatives(terms, middle, end) + ")";
}

std::string SelectionBuilder::GetDescription(const std::string& names, bool& /*option*/) const {
  std::string description;
  for (const Criterion* criterion : Named(names)) {
    // Criteria are separated by "; ", each shown as label: typed input, for example "Project:
    // 1..5; Status: A".
    if (!description.empty()) description += "; ";
    description += criterion->label + ": " + criterion->typed;
  }
  return description;
}

}  // namespace velmoric::host
