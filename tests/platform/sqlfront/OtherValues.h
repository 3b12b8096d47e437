#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sqlfront/StatementShape.h"

// Statements of the same shape as a given one (see StatementShape) with other values in the places the shape
// takes out: what the translation cache treats as interchangeable. Used to check that the cache gives each of
// them exactly what translating it directly gives.
namespace velmoric::sqlfront {

// The statement with the i-th value taken out replaced by numbers[i % size] or by the string literal of
// texts[i % size], as the value is a number or a string.
inline std::string WithValues(std::string_view sql, const std::vector<std::string>& numbers,
                              const std::vector<std::string>& texts) {
  const StatementShape shape = ShapeOf(sql);
  std::string out;
  const char* copied = sql.data();
  for (std::size_t i = 0; i < shape.values.size(); ++i) {
    const Token& value = shape.values[i];
    out.append(copied, value.text.data());
    out +=
        value.kind == TokenKind::Number ? numbers[i % numbers.size()] : QuoteString(texts[i % texts.size()]);
    copied = value.text.data() + value.text.size();
  }
  out.append(copied, sql.data() + sql.size());
  return out;
}

// A handful of variants: the same value everywhere (0, 1, a large one, with empty and odd strings), and a
// different value in every place, so that a rule keyed on a particular value or on two values being equal
// shows. Nothing for a statement that cannot be read into tokens, or whose shape takes out no value.
inline std::vector<std::string> OtherValues(std::string_view sql) {
  try {
    if (ShapeOf(sql).values.empty()) return {};
  } catch (const DialectError&) {
    return {};
  }
  std::vector<std::string> distinctNumbers;
  std::vector<std::string> distinctTexts;
  for (int i = 0; i < 16; ++i) {
    distinctNumbers.push_back(std::to_string(3 + 7 * i));
    distinctTexts.push_back("v" + std::to_string(i));
  }
  return {
      WithValues(sql, {"0"}, {""}),
      WithValues(sql, {"1"}, {"O'Neil"}),
      WithValues(sql, {"2024"}, {"2024"}),
      WithValues(sql, {"9223372036854775807"}, {"x\ty -- z"}),
      WithValues(sql, distinctNumbers, distinctTexts),
  };
}

}  // namespace velmoric::sqlfront
