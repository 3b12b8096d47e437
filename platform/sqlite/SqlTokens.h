#pragma once

#include "sqlfront/SqlTokens.h"

// The tokenizer and DialectError belong to the SQL front end; the SQLite adaptation reads them under its own
// namespace as well.
namespace velmoric::sqlite {
using namespace velmoric::sqlfront;  // NOLINT(google-build-using-namespace)
}  // namespace velmoric::sqlite
