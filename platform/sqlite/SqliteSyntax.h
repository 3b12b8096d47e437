#pragma once

#include <string>
#include <string_view>

#include "sqlite/Dialect.h"

// SQL Server's statements written for SQLite through the SQL front end: parsed once, then emitted with
// SQLite's names, functions, string joins, LIMIT, date ranges and comparands (see sqlfront/Emitter.h).
namespace velmoric::sqlite {

// One statement (no batch: see SqlBatch) for SQLite. Raises DialectError for what SQLite cannot be given.
// onePass, when given, tells whether the statement was written in one pass.
std::string EmitForSqlite(std::string_view sql, const DialectOptions& options, bool* onePass = nullptr);

}  // namespace velmoric::sqlite
