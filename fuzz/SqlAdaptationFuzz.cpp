// The SQL adaptation of one statement: the batch split, the dialect, the literal parameters and the
// translation cache. The cache
// must give exactly what the direct translation gives (or refuse with the same reason), for the statement and
// for statements of its shape with other compared values, in either order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/sqlfront/OtherValues.h"
#include "sqlfront/LiteralParameters.h"
#include "sqlfront/TranslationCache.h"
#include "sqlite/Dialect.h"
#include "sqlfront/SqlBatch.h"

namespace {

using namespace velmoric::sqlfront;
using namespace velmoric::sqlite;

DialectOptions Options() {
  DialectOptions options;
  options.schemas = {{"c", "main"}, {"t", "main"}, {"ty", "ty"}, {"y", "main"}, {"main", "main"}};
  return options;
}

struct Outcome {
  ParameterizedStatement statement;
  std::string refusal;
  bool operator==(const Outcome& other) const {
    return statement.sql == other.statement.sql && statement.values == other.statement.values &&
           refusal == other.refusal;
  }
};

template <typename Translate>
Outcome OutcomeOf(Translate translate) {
  try {
    return {translate(), {}};
  } catch (const DialectError& e) {
    return {{}, e.what()};
  }
}

void SendInOrder(const std::vector<std::string>& statements) {
  TranslationCache cache(Translator(Options()), 2);
  for (const std::string& sql : statements) {
    const Outcome direct =
        OutcomeOf([&] { return ParameterizeLiterals(TranslateStatement(sql, Options())); });
    const Outcome cached = OutcomeOf([&] { return cache.Translate(sql); });
    velmoric::fuzz::Check(cached == direct, "the cache differs from the direct translation", sql);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string sql(reinterpret_cast<const char*>(data), size);
  try {
    SplitBatch(sql);
  } catch (const DialectError&) {
    // Refused as a batch: the statement goes on as one statement below.
  }
  SendInOrder({sql, sql});
  for (const std::string& other : OtherValues(sql)) {
    SendInOrder({sql, other, sql});
    SendInOrder({other, sql});
  }
  return 0;
}
