/*
 * Keeps prepared statements by their SQL text in a BoundedCache, whose deleter finalizes any
 * statement the cache gives up. Get returns a kept statement after resetting it. Otherwise it
 * prepares the text and refuses it when it holds no statement or more than one. The optional
 * vetter can veto the statement before it is stored. VetWith clears the cache so that nothing
 * prepared before the vetter was set is handed out unvetted.
 */
#include "sqlite/StatementCache.h"

#include <sqlite3.h>

#include <cstring>

namespace velmoric::sqlite {
namespace {

// Used to detect a second statement in the unparsed tail. Blanks, semicolons and comments are
// skipped, and an unterminated block comment counts as a comment. "; -- note" gives true, while ";
// SELECT 1" gives false.
bool OnlyBlanksAndComments(const char* text) {
  for (const char* p = text; *p;) {
    if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ';') {
      ++p;
    } else if (p[0] == '-' && p[1] == '-') {
      while (*p && *p != '\n') ++p;
    } else if (p[0] == '/' && p[1] == '*') {
      const char* end = std::strstr(p + 2, "*/");
      if (!end) return true;
      p = end + 2;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

StatementCache::StatementCache(sqlite3* db, std::size_t capacity)
    : db_(db), statements_(capacity, [](sqlite3_stmt*& statement) { sqlite3_finalize(statement); }) {}

StatementCache::~StatementCache() {
  Clear();
}

void StatementCache::Clear() {
  statements_.Clear();
}

void StatementCache::VetWith(StatementVetter* vetter) {
  Clear();
  vetter_ = vetter;
}

sqlite3_stmt* StatementCache::Get(const std::string& sql, std::string& failure) {
  // A reused statement is reset and its bindings cleared, so it starts from its first row with no
  // leftover values.
  if (sqlite3_stmt** kept = statements_.Find(sql)) {
    sqlite3_reset(*kept);
    sqlite3_clear_bindings(*kept);
    return *kept;
  }
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  if (vetter_) vetter_->Preparing();
  // The length includes the terminating NUL.
  if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()) + 1, SQLITE_PREPARE_PERSISTENT,
                         &statement, &tail) != SQLITE_OK) {
    failure = sqlite3_errmsg(db_);
    return nullptr;
  }
  // SQLite yields a null statement when the text holds only blanks or comments.
  if (statement == nullptr || !OnlyBlanksAndComments(tail)) {
    failure =
        statement == nullptr ? "There is no statement to run." : "Only one statement can run at a time.";
    sqlite3_finalize(statement);
    return nullptr;
  }
  // A statement the vetter refuses is finalized and never kept, so the next Get of the same text
  // prepares and vets it again.
  if (vetter_) {
    failure = vetter_->Refusal(statement);
    if (!failure.empty()) {
      sqlite3_finalize(statement);
      return nullptr;
    }
  }
  return statements_.Insert(sql, statement);
}

}  // namespace velmoric::sqlite
