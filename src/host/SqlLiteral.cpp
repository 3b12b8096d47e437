/*
 * Decides how a value stands in a statement: IsPlainNumber scans a sign, digits and an optional
 * "." with digits; SqlLiteral leaves a full match bare and quotes the rest with doubled
 * apostrophes.
 */
#include "host/SqlLiteral.h"

#include "runtime/Strings.h"

namespace velmoric::host {

bool IsPlainNumber(std::string_view text, PlainNumberForm form) {
  std::size_t at = 0;
  if (!text.empty() && (text[0] == '-' || (form.plusSign && text[0] == '+'))) ++at;
  const auto digits = [&] {
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at > start;
  };
  if (!digits()) return false;
  if (form.fraction && at < text.size() && text[at] == '.') {
    ++at;
    if (!digits()) return false;
  }
  // A character left over fails the match, so "12a" and "1 " are quoted.
  return at == text.size();
}

std::string DoubleApostrophes(std::string_view text) {
  return runtime::Replace(text, "'", "''");
}

std::string SqlLiteral(std::string_view value, PlainNumberForm form) {
  if (IsPlainNumber(value, form)) return std::string(value);
  return "'" + DoubleApostrophes(value) + "'";
}

}  // namespace velmoric::host
