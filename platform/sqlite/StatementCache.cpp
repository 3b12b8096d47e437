#include "sqlite/StatementCache.h"

#include <sqlite3.h>

#include <cstring>

namespace velmoric::sqlite {
namespace {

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

StatementCache::~StatementCache() {
  Clear();
}

void StatementCache::Clear() {
  for (auto& [sql, entry] : entries_) sqlite3_finalize(entry.statement);
  entries_.clear();
  uses_.clear();
}

void StatementCache::VetWith(StatementVetter* vetter) {
  Clear();
  vetter_ = vetter;
}

sqlite3_stmt* StatementCache::Get(const std::string& sql, std::string& failure) {
  if (auto found = entries_.find(sql); found != entries_.end()) {
    uses_.splice(uses_.begin(), uses_, found->second.use);
    sqlite3_reset(found->second.statement);
    sqlite3_clear_bindings(found->second.statement);
    return found->second.statement;
  }
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  if (vetter_) vetter_->Preparing();
  if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()) + 1, SQLITE_PREPARE_PERSISTENT,
                         &statement, &tail) != SQLITE_OK) {
    failure = sqlite3_errmsg(db_);
    return nullptr;
  }
  if (statement == nullptr || !OnlyBlanksAndComments(tail)) {
    failure =
        statement == nullptr ? "There is no statement to run." : "Only one statement can run at a time.";
    sqlite3_finalize(statement);
    return nullptr;
  }
  if (vetter_) {
    failure = vetter_->Refusal(statement);
    if (!failure.empty()) {
      sqlite3_finalize(statement);
      return nullptr;
    }
  }
  if (entries_.size() >= capacity_) {
    sqlite3_finalize(entries_.at(uses_.back()).statement);
    entries_.erase(uses_.back());
    uses_.pop_back();
  }
  uses_.push_front(sql);
  entries_.emplace(sql, Entry{statement, uses_.begin()});
  return statement;
}

}  // namespace velmoric::sqlite
