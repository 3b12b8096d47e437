#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlfront/BoundedCache.h"
#include "sqlfront/LiteralParameters.h"
#include "sqlfront/StatementShape.h"

// The translation of a statement shape (see StatementShape), kept for the statements of the same shape that
// follow: translating and parameterizing the report's 20 KB statements costs more than SQLite takes to run
// them, and a report sends a thousand of them in two or three shapes.
//
// The invariant it relies on: a translation depends on the values a shape takes out only through which of
// them are written alike. Each value becomes a bound parameter by where it stands, not by what it is; and the
// one pass of the day columns (see sqlfront/DayColumns.h) compares the day subqueries' terms token for
// token, so that it sees the same terms alike whatever the values, as long as the same ones are written
// alike. A translation is therefore kept per shape and pattern of values written alike, and learnt with one
// stand-in per group of such values.
namespace velmoric::sqlfront {

class TranslationCache {
 public:
  // A database's translation of one statement's text, raising DialectError where it refuses one.
  using Translation = std::function<std::string(std::string_view sql)>;

  // Keeps the translations of the capacity shapes used most recently.
  TranslationCache(Translation translate, std::size_t capacity);

  // Exactly what ParameterizeLiterals(translate(sql)) gives, and the same DialectError where that raises
  // one. Checking builds (VELMORIC_CHECKS) raise std::logic_error where a kept translation
  // would give anything else.
  ParameterizedStatement Translate(std::string_view sql);
  // How many statements were given from a kept translation, for diagnosis.
  std::size_t Reuses() const { return reuses_; }

 private:
  // A shape's translation with stand-ins for its values. Not usable when the stand-ins could not show where
  // each value goes; statements of that shape are then translated one by one.
  struct Template {
    bool usable = false;
    ParameterizedStatement statement;
    std::vector<std::size_t> alike;               // for each value, the first value written as it is
    std::vector<std::vector<std::size_t>> slots;  // for each value, the indexes of the parameters it binds
    ShapeSample sample;                           // the statement it was learnt from, when usable
  };

  ParameterizedStatement Direct(std::string_view sql) const;
  ParameterizedStatement Reuse(const Template& entry, const std::vector<Token>& values,
                               std::string_view sql) const;
  static ParameterizedStatement Fill(const Template& entry, const std::vector<Token>& values);
  Template Learn(std::string_view sql, const std::vector<Token>& values, std::vector<std::size_t> alike,
                 const ParameterizedStatement& direct) const;

  Translation translate_;
  BoundedCache<std::string, Template> templates_;  // by the shape's key
  std::size_t reuses_ = 0;
};

}  // namespace velmoric::sqlfront
