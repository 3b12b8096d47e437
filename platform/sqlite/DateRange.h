#pragma once

#include "sqlfront/DateRange.h"

// The ranges of dates belong to the SQL front end; the SQLite adaptation reads them under its own namespace.
namespace velmoric::sqlite {
using namespace velmoric::sqlfront;  // NOLINT(google-build-using-namespace)
}  // namespace velmoric::sqlite
