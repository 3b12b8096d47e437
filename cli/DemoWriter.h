#pragma once

#include <memory>
#include <string>
#include <vector>

#include "resultset/SqlValue.h"

// Where the demo generator writes its rows: a new SQLite file or a server database. Values are bound, never
// spliced into statement text.
namespace velmoric::cli {

using SqlValue = resultset::SqlValue;

class DemoWriter {
 public:
  // Receives the rows of one prepared insert.
  class Rows {
   public:
    virtual ~Rows() = default;
    virtual void Row(const std::vector<SqlValue>& values) = 0;
  };

  // A prepared insert run once per row.
  class Insert {
   public:
    explicit Insert(std::unique_ptr<Rows> rows) : rows_(std::move(rows)) {}
    void Row(const std::vector<SqlValue>& values) { rows_->Row(values); }

   private:
    std::unique_ptr<Rows> rows_;
  };

  virtual ~DemoWriter() = default;
  // insertSql: "INSERT INTO Table (a, b) VALUES (?, ?)", one ? per value of a row. Failures raise
  // std::runtime_error with the database's reason.
  virtual Insert Prepare(const std::string& insertSql) = 0;
};

}  // namespace velmoric::cli
