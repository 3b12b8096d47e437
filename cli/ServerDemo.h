#pragma once

#include "cli/DatabaseFile.h"
#include "cli/DemoData.h"

// The demo data on a PostgreSQL server: the schema (see odbc::PgSchema) and the same rows as the demo file.
namespace velmoric::cli {

// Fills the server database of target (odbc:...) in one transaction, so a failure leaves it as it was.
// Raises UsageError when the server cannot be reached, is not PostgreSQL, or already holds any of the tables
// and replace is false (with replace they are dropped first); std::runtime_error when writing fails.
DemoSummary CreateServerDemoDatabase(const DatabaseFile& target, const DemoOptions& options, bool replace);

}  // namespace velmoric::cli
