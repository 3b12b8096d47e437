#pragma once

#include <string>
#include <vector>

#include "cli/DemoWriter.h"

struct sqlite3;
struct sqlite3_stmt;

// Writing a new SQLite file row by row through prepared statements: what the demo and benchmark databases
// are made with. Values are bound, never spliced into the statement text. Failures raise std::runtime_error
// with SQLite's message.
namespace velmoric::cli {

class SqliteWriter : public DemoWriter {
 public:
  // Creates (or opens) the file for writing.
  explicit SqliteWriter(const std::string& path);
  ~SqliteWriter() override;
  SqliteWriter(const SqliteWriter&) = delete;
  SqliteWriter& operator=(const SqliteWriter&) = delete;

  // Runs one or more statements without results.
  void Exec(const std::string& sql);

  // A prepared statement run once per row.
  class SqliteRows : public Rows {
   public:
    SqliteRows(sqlite3* db, const std::string& sql);
    ~SqliteRows() override;
    SqliteRows(const SqliteRows&) = delete;
    SqliteRows& operator=(const SqliteRows&) = delete;
    void Row(const std::vector<SqlValue>& values) override;

   private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
  };

  Insert Prepare(const std::string& sql) override { return Insert(std::make_unique<SqliteRows>(db_, sql)); }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace velmoric::cli
