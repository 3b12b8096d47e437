#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Writing a new SQLite file row by row through prepared statements: what the demo and benchmark databases
// are made with. Values are bound, never spliced into the statement text. Failures raise std::runtime_error
// with SQLite's message.
namespace velmoric::cli {

using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string>;

class SqliteWriter {
 public:
  // Creates (or opens) the file for writing.
  explicit SqliteWriter(const std::string& path);
  ~SqliteWriter();
  SqliteWriter(const SqliteWriter&) = delete;
  SqliteWriter& operator=(const SqliteWriter&) = delete;

  // Runs one or more statements without results.
  void Exec(const std::string& sql);

  // A prepared statement run once per row.
  class Insert {
   public:
    Insert(sqlite3* db, const std::string& sql);
    ~Insert();
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;
    void Row(const std::vector<SqlValue>& values);

   private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
  };

  Insert Prepare(const std::string& sql) { return Insert(db_, sql); }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace velmoric::cli
