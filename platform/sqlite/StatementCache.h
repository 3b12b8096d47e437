#pragma once

#include <cstddef>
#include <string>

#include "sqlfront/BoundedCache.h"

struct sqlite3;
struct sqlite3_stmt;

// Prepared statements kept by their SQL text, the least recently used given up first.
namespace velmoric::sqlite {

// Looks at each statement the cache prepares, before it is kept.
class StatementVetter {
 public:
  virtual ~StatementVetter() = default;
  // Called just before SQLite prepares a statement.
  virtual void Preparing() = 0;
  // Why the statement just prepared must not run; "" lets it run and be kept.
  virtual std::string Refusal(sqlite3_stmt* statement) = 0;
};

class StatementCache {
 public:
  StatementCache(sqlite3* db, std::size_t capacity);
  ~StatementCache();
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The prepared statement of sql, reset and without bindings; nullptr with the reason in failure when SQLite
  // cannot prepare it, or when sql holds no statement or more than one.
  sqlite3_stmt* Get(const std::string& sql, std::string& failure);
  void Clear();
  // From now on every statement prepared passes vetter (nullptr: none) before it is kept; a refused one is
  // never kept, so that the next Get of its text is vetted again. Clears the cache.
  void VetWith(StatementVetter* vetter);

 private:
  sqlite3* db_;
  StatementVetter* vetter_ = nullptr;
  sqlfront::BoundedCache<std::string, sqlite3_stmt*> statements_;  // by the text; finalized when given up
};

}  // namespace velmoric::sqlite
