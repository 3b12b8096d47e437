#pragma once

#include <string>
#include <string_view>

#include "postgres/PostgresDialect.h"

// SQL Server's statements written for PostgreSQL through the SQL front end: parsed once, then emitted with
// PostgreSQL's names, literals, COALESCE, EXTRACT, LIMIT, the place of NULLs and the order of groups (see
// PostgresDialect.h for the rules, sqlfront/Emitter.h for the walk). Variables are written as they stand.
namespace velmoric::postgres {

// onePass, when given, tells whether the statement was written in one pass.
std::string EmitForPostgres(std::string_view sql, const PostgresOptions& options, bool* onePass = nullptr);

}  // namespace velmoric::postgres
