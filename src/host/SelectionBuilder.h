#pragma once

#include <string>
#include <vector>

namespace velmoric::host {

// Turns named selection criteria with the values a user typed into SQL conditions and a readable selection
// text.
//
// A value text holds items separated by ";" or ","; an item is a value or a range "from..to" (one side may be
// left open: "5.." or "..9"); blanks around items do not count. The single values of a criterion go into one
// IN list, so that a list of any length makes one term. A value that is a plain number (optional
// minus, digits, optional "." and digits) goes into the condition as it stands; every other value goes in as
// a quoted string literal with its apostrophes doubled, so that no value text can change what a statement
// does. The criterion's SQL expression stands in the condition unchanged, markers included.
//
// The Boolean and text options of the operations are part of the calling convention and are not used.
class SelectionBuilder {
 public:
  // A from/to pair: equal ends give "= v", both ends BETWEEN, one end ">=" or "<=", neither no term. Each end
  // is one value; separators inside it are part of the value.
  void AddRangeCriterion(const std::string& name, const std::string& label, const std::string& sqlExpression,
                         const std::string& from, const std::string& to, bool& option,
                         std::string& textOption);
  // A value text as described above; a text without items adds no term.
  void AddCriterion(const std::string& name, const std::string& label, const std::string& sqlExpression,
                    const std::string& value, bool& option, std::string& textOption);

  // The terms of the named criteria (names joined by "|"), in registration order, each beginning with
  // " AND "; empty when none of them has a value. Names that were not registered add nothing.
  std::string GetCondition(const std::string& names, bool& option) const;
  // "label: values as typed" for each named criterion with a value, in registration order, joined by "; ",
  // for example "Ansatt: 101..105; År: 2024; Måned: 3".
  std::string GetDescription(const std::string& names, bool& option) const;

 private:
  // One side of a range or a single value; an empty text is an open side.
  struct Item {
    std::string from;
    std::string to;
    bool isRange = false;
  };
  struct Criterion {
    std::string name;
    std::string label;
    std::string expression;
    std::vector<Item> items;
    std::string typed;  // the values as the description shows them
  };

  static std::vector<std::string> Terms(const Criterion& criterion);
  static std::string Alternatives(const std::vector<std::string>& terms, std::size_t begin, std::size_t end);
  void Register(Criterion criterion);
  std::vector<const Criterion*> Named(const std::string& names) const;

  std::vector<Criterion> criteria_;
};

}  // namespace velmoric::host
