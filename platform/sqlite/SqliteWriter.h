#pragma once

#include <memory>
#include <string>
#include <vector>

#include "resultset/SqlValue.h"

struct sqlite3;
struct sqlite3_stmt;

// Writing a new SQLite file row by row through prepared statements: what the demo database is made with.
// Values are bound, never spliced into the statement text. Failures raise std::runtime_error with SQLite's
// message.
namespace velmoric::sqlite {

class SqliteWriter {
 public:
  // Creates (or opens) the file for writing.
  explicit SqliteWriter(const std::string& path);
  ~SqliteWriter();
  SqliteWriter(const SqliteWriter&) = delete;
  SqliteWriter& operator=(const SqliteWriter&) = delete;

  // Runs one or more statements without results.
  void Exec(const std::string& sql);

  // A prepared statement run once per row, with one value for each of its parameters. It must go before
  // the writer that made it.
  class Rows {
   public:
    Rows(sqlite3* db, const std::string& sql);
    ~Rows();
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
    void Row(const std::vector<resultset::SqlValue>& values);

   private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
  };

  std::unique_ptr<Rows> Prepare(const std::string& sql) { return std::make_unique<Rows>(db_, sql); }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace velmoric::sqlite
