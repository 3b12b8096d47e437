#include "sqlfront/TranslationCache.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace velmoric::sqlfront {

using resultset::SqlValue;
namespace {

// Stand-ins take the place of a shape's values while its translation is learnt. Each is of the kind of the
// value it replaces (a whole number that binds as such, a string) and unlike anything a statement holds; a
// series of them is chosen (see StandInsFor) that none of the statement's values equals, for the values
// that are their own stand-ins could not be told from a literal the shape keeps that looks like one.
constexpr int64_t kFirstStandInNumber = 900'000'000'000'000'000;

struct StandIn {
  std::string text;   // as it stands in the statement
  std::string shown;  // what shows where it reaches the translated text
  SqlValue value;     // what it binds as
};

StandIn StandInFor(const Token& value, std::size_t index, std::size_t series) {
  if (value.kind == TokenKind::Number) {
    const int64_t number = kFirstStandInNumber + static_cast<int64_t>(index + series);
    return {std::to_string(number), std::to_string(number), number};
  }
  const std::string text = "\x01" + std::to_string(series) + ":" + std::to_string(index) + "\x01";
  return {"'" + text + "'", text, text};
}

// One stand-in per group of values written alike (alike[i] names value i's group), none equal to a value.
std::vector<StandIn> StandInsFor(const std::vector<Token>& values, const std::vector<std::size_t>& alike) {
  for (std::size_t series = 0;; series += values.size() + 1) {
    std::vector<StandIn> standIns;
    bool distinct = true;
    for (std::size_t i = 0; i < values.size() && distinct; ++i) {
      standIns.push_back(StandInFor(values[i], alike[i], series));
      for (const Token& value : values) distinct = distinct && *LiteralValue(value) != standIns.back().value;
    }
    if (distinct) return standIns;
  }
}

bool SameStatement(const ParameterizedStatement& a, const ParameterizedStatement& b) {
  return a.sql == b.sql && a.values == b.values;
}

// For each value, the first value written as it is.
std::vector<std::size_t> AlikeValues(const std::vector<Token>& values) {
  std::vector<std::size_t> alike(values.size());
  std::unordered_map<std::string_view, std::size_t> first;
  for (std::size_t i = 0; i < values.size(); ++i) alike[i] = first.emplace(values[i].text, i).first->second;
  return alike;
}

// The shape's key with the pattern of values written alike: statements of one key translate alike.
std::string KeyOf(std::string shapeKey, const std::vector<std::size_t>& alike) {
  for (std::size_t i = 0; i < alike.size(); ++i) {
    if (alike[i] != i) shapeKey += "\x02" + std::to_string(i) + "=" + std::to_string(alike[i]);
  }
  return shapeKey;
}

}  // namespace

TranslationCache::TranslationCache(Translation translate, std::size_t capacity)
    : translate_(std::move(translate)), templates_(capacity) {}

// A statement of a shape seen before is mostly recognised by its text alone; reading its tokens for its
// shape is left for the others.
ParameterizedStatement TranslationCache::Translate(std::string_view sql) {
  std::vector<Token> values;
  Template* sampled = templates_.FindIf([&](const std::string&, const Template& entry) {
    return entry.usable && MatchesSample(entry.sample, sql, values) && AlikeValues(values) == entry.alike;
  });
  if (sampled) {
    ++reuses_;
    return Reuse(*sampled, values, sql);
  }
  StatementShape shape = ShapeOf(sql);
  std::vector<std::size_t> alike = AlikeValues(shape.values);
  std::string key = KeyOf(std::move(shape.key), alike);
  if (const Template* entry = templates_.Find(key)) {
    if (!entry->usable) return Direct(sql);
    ++reuses_;
    return Reuse(*entry, shape.values, sql);
  }
  ParameterizedStatement direct = Direct(sql);
  Template entry = Learn(sql, shape.values, std::move(alike), direct);
  if (entry.usable) entry.sample = SampleOf(sql, shape);
  templates_.Insert(std::move(key), std::move(entry));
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
  for (std::size_t i = 0; i < values.size(); ++i) {
    for (std::size_t slot : entry.slots[i]) statement.values[slot] = *LiteralValue(values[i]);
  }
  return statement;
}

// The statement is translated once more with stand-ins for its values, one for each group of values written
// alike. A stand-in that comes out as parameters only, nowhere in the text, shows which parameters carry
// those values. The template is kept as usable only when, filled with the statement's own values, it gives
// exactly the statement's translation.
TranslationCache::Template TranslationCache::Learn(std::string_view sql, const std::vector<Token>& values,
                                                   std::vector<std::size_t> alike,
                                                   const ParameterizedStatement& direct) const {
  const std::vector<StandIn> standIns = StandInsFor(values, alike);
  std::string text;
  text.reserve(sql.size() + values.size() * 24);
  const char* copied = sql.data();
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Token& value = values[i];
    text.append(copied, value.text.data());
    text += standIns[i].text;
    copied = value.text.data() + value.text.size();
  }
  text.append(copied, sql.data() + sql.size());

  Template entry;
  try {
    entry.statement = Direct(text);
  } catch (const DialectError&) {
    return Template{};
  }
  const auto& bound = entry.statement.values;
  for (const StandIn& standIn : standIns) {
    if (entry.statement.sql.find(standIn.shown) != std::string::npos) return Template{};
    entry.slots.emplace_back();
    for (std::size_t k = 0; k < bound.size(); ++k) {
      if (bound[k] == standIn.value) entry.slots.back().push_back(k);
    }
    if (entry.slots.back().empty()) return Template{};
  }
  entry.alike = std::move(alike);
  entry.usable = SameStatement(Fill(entry, values), direct);
  return entry.usable ? entry : Template{};
}

}  // namespace velmoric::sqlfront
