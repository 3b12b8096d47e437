#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/HostServices.h"

// The demo database: the schema and a small Norwegian consultancy's year 2024, made the same way every time
// for the same options, so that reports over it can be checked against plain queries.
namespace velmoric::cli {

struct DemoOptions {
  int employees = 25;
  std::optional<int64_t> transactions;  // none: about two per employee and working day
  int months = 12;                      // January to this month of 2024
  uint64_t seed = 1;
  bool schemaOnly = false;  // the tables and the user settings, no company data: a start for one's own data
  // Told what is being written and how far the transactions have come; none by default.
  host::IProgressSink* progress = nullptr;
};

// Tells progress (when there is one) the step that begins.
void DemoStep(const DemoOptions& options, const std::string& step);

struct DemoSummary {
  int employees = 0;
  int64_t transactions = 0;
  int64_t invoiceLines = 0;
  int customers = 0;
  int orders = 0;
  int projects = 0;
};

inline constexpr int kDemoYear = 2024;

class DemoWriter;

// Writes the demo rows (or with schemaOnly the host's settings alone) through db, into tables that exist and
// are empty. The same options give the same rows whatever db writes to.
DemoSummary WriteDemoRows(DemoWriter& db, const DemoOptions& options);

// Writes a new database file at path. Raises UsageError for an existing file unless replace is true, and
// always for a name that RequireOutputFile refuses. The file is built under a temporary name beside it
// (process::TemporaryFile) and renamed at the end, so a failure (std::runtime_error) leaves no half-made
// file and an existing one untouched.
DemoSummary CreateDemoDatabase(const std::string& path, const DemoOptions& options, bool replace);

}  // namespace velmoric::cli
