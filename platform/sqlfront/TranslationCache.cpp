#include "sqlfront/TranslationCache.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace velmoric::sqlfront {

using resultset::SqlValue;
namespace {

// Stand-ins take the place of a shape's values while its translation is learnt. Each is of the kind of the
// value it replaces (a whole number that binds as such, a string) and unlike anything a statement holds.
constexpr int64_t kFirstStandInNumber = 900'000'000'000'000'000;

struct StandIn {
  std::string text;   // as it stands in the statement
  std::string shown;  // what shows where it reaches the translated text
  SqlValue value;     // what it binds as
};

StandIn StandInFor(const Token& value, std::size_t index) {
  if (value.kind == TokenKind::Number) {
    const int64_t number = kFirstStandInNumber + static_cast<int64_t>(index);
    return {std::to_string(number), std::to_string(number), number};
  }
  const std::string text = "\x01" + std::to_string(index) + "\x01";
  return {"'" + text + "'", text, text};
}

bool SameStatement(const ParameterizedStatement& a, const ParameterizedStatement& b) {
  return a.sql == b.sql && a.values == b.values;
}

}  // namespace

TranslationCache::TranslationCache(Translation translate, std::size_t capacity)
    : translate_(std::move(translate)), templates_(capacity) {}

// A statement of a shape seen before is mostly recognised by its text alone; reading its tokens for its
// shape is left for the others.
ParameterizedStatement TranslationCache::Translate(std::string_view sql) {
  std::vector<Token> values;
  const Template* sampled = templates_.FindIf([&](const std::string&, const Template& entry) {
    return entry.usable && MatchesSample(entry.sample, sql, values);
  });
  if (sampled) {
    ++reuses_;
    return Reuse(*sampled, values, sql);
  }
  StatementShape shape = ShapeOf(sql);
  if (const Template* entry = templates_.Find(shape.key)) {
    if (!entry->usable) return Direct(sql);
    ++reuses_;
    return Reuse(*entry, shape.values, sql);
  }
  ParameterizedStatement direct = Direct(sql);
  Template entry = Learn(sql, shape.values, direct);
  if (entry.usable) entry.sample = SampleOf(sql, shape);
  templates_.Insert(std::move(shape.key), std::move(entry));
  return direct;
}

ParameterizedStatement TranslationCache::Direct(std::string_view sql) const {
  return ParameterizeLiterals(translate_(sql));
}

// The kept translation filled with the statement's values. Builds with VELMORIC_CHECKS (the test builds) also
// translate the statement directly and stop at any difference: a dialect rule that depends on a compared
// value would otherwise hand this statement another statement's translation without a sign.
ParameterizedStatement TranslationCache::Reuse(const Template& entry, const std::vector<Token>& values,
                                               [[maybe_unused]] std::string_view sql) const {
  ParameterizedStatement statement = Fill(entry, values);
#ifdef VELMORIC_CHECKS
  std::optional<ParameterizedStatement> direct;
  try {
    direct = Direct(sql);
  } catch (const DialectError&) {
  }
  if (!direct || !SameStatement(statement, *direct)) {
    throw std::logic_error("The translation cache gave a statement another translation than its own: " +
                           std::string(sql));
  }
#endif
  return statement;
}

ParameterizedStatement TranslationCache::Fill(const Template& entry, const std::vector<Token>& values) {
  ParameterizedStatement statement = entry.statement;
  for (std::size_t i = 0; i < values.size(); ++i) statement.values[entry.slots[i]] = *LiteralValue(values[i]);
  return statement;
}

// The statement is translated once more with stand-ins for its values. A stand-in that comes out as exactly
// one parameter, and nowhere in the text, shows which parameter carries that value. The template is kept as
// usable only when, filled with the statement's own values, it gives exactly the statement's translation.
TranslationCache::Template TranslationCache::Learn(std::string_view sql, const std::vector<Token>& values,
                                                   const ParameterizedStatement& direct) const {
  std::vector<StandIn> standIns;
  std::string text;
  text.reserve(sql.size() + values.size() * 24);
  const char* copied = sql.data();
  for (const Token& value : values) {
    standIns.push_back(StandInFor(value, standIns.size()));
    text.append(copied, value.text.data());
    text += standIns.back().text;
    copied = value.text.data() + value.text.size();
  }
  text.append(copied, sql.data() + sql.size());

  Template entry;
  try {
    entry.statement = Direct(text);
  } catch (const DialectError&) {
    return Template{};
  }
  for (const StandIn& standIn : standIns) {
    if (entry.statement.sql.find(standIn.shown) != std::string::npos) return Template{};
    const auto& bound = entry.statement.values;
    if (std::count(bound.begin(), bound.end(), standIn.value) != 1) return Template{};
    entry.slots.push_back(
        static_cast<std::size_t>(std::find(bound.begin(), bound.end(), standIn.value) - bound.begin()));
  }
  entry.usable = SameStatement(Fill(entry, values), direct);
  return entry.usable ? entry : Template{};
}

}  // namespace velmoric::sqlfront
