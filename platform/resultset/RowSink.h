#pragma once

#include <string>
#include <vector>

#include "resultset/SqlValue.h"

namespace velmoric::resultset {

// Receives a statement's rows one at a time, as they are read, so that a caller that only passes them on
// holds none of them.
class RowSink {
 public:
  virtual ~RowSink() = default;
  // The names and declared types ("" where none) of the columns, once, before the first row.
  virtual void Columns(std::vector<std::string> names, std::vector<std::string> declaredTypes) = 0;
  // One row, a value per column; false stops the statement there.
  virtual bool Row(std::vector<SqlValue> row) = 0;
};

}  // namespace velmoric::resultset
