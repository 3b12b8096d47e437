#pragma once

#include "odbc/OdbcHandles.h"
#include "resultset/ResultSet.h"

// Reads what an executed statement gives into a result set held in memory, as the embedded host holds its
// results, so that both hosts write the same texts.
namespace velmoric::odbc {

// The first result of the executed statement that has columns (a batch may give row counts before it),
// all its rows read. A statement without any result gives a set without columns. The column type names are
// the driver's (SQL_DESC_TYPE_NAME). Raises OdbcError with the driver's diagnostics. The statement's cursor
// is closed afterwards.
resultset::ResultSet ReadResult(const Handle& statement);
// The same, handing the rows to sink as they are fetched instead of keeping them.
void ReadResult(const Handle& statement, resultset::RowSink& sink);

}  // namespace velmoric::odbc
