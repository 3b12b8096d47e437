#pragma once

#include <string>
#include <vector>

#include "postgres/PostgresDialect.h"
#include "sqlite/SqlTokens.h"

// The token rewriter behind TranslateForPostgres (see PostgresDialect.h for the rules). Variables (@name)
// are written as they stand: the caller turns them into parameters or refuses them.
namespace velmoric::postgres {

std::string RewriteForPostgres(const std::vector<sqlite::Token>& tokens, const PostgresOptions& options);

}  // namespace velmoric::postgres
