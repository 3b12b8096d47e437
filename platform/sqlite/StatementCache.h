#pragma once

#include <list>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// Prepared statements kept by their SQL text, the least recently used given up first.
namespace velmoric::sqlite {

class StatementCache {
 public:
  StatementCache(sqlite3* db, std::size_t capacity) : db_(db), capacity_(capacity) {}
  ~StatementCache();
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The prepared statement of sql, reset and without bindings; nullptr with the reason in failure when SQLite
  // cannot prepare it, or when sql holds no statement or more than one.
  sqlite3_stmt* Get(const std::string& sql, std::string& failure);
  void Clear();

 private:
  struct Entry {
    sqlite3_stmt* statement;
    std::list<std::string>::iterator use;
  };

  sqlite3* db_;
  std::size_t capacity_;
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> uses_;  // most recent first
};

}  // namespace velmoric::sqlite
