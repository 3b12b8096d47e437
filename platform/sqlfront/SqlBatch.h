#pragma once

#include <map>
#include <string>
#include <string_view>

#include "resultset/SqlValue.h"

// SQL Server runs a batch of statements in one call; the component sends one kind of batch: variables
// declared and given literal values, then one query that reads them:
//   DECLARE @From numeric;DECLARE @To numeric; SELECT @From = 1000; SELECT @To = 2000; select ... @From ...
// The variables become bound parameters of the query, so their values never become SQL.
namespace velmoric::sqlfront {

struct SqlBatch {
  std::string statement;  // the one statement that gives the result, SQL Server text
  std::map<std::string, resultset::SqlValue>
      variables;  // "@name" in lower case -> its value (NULL until assigned)
};

// Splits sql at its semicolons. DECLARE @v type [= value], SELECT @v = value and SET @v = value declare and
// assign variables; a value must be a literal (a number, a string or NULL) and is converted to the declared
// type as SQL Server converts it. Exactly one other statement must remain. Raises DialectError otherwise.
SqlBatch SplitBatch(std::string_view sql);

}  // namespace velmoric::sqlfront
