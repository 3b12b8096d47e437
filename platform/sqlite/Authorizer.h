#pragma once

#include <functional>
#include <string>
#include <string_view>

struct sqlite3;

// SQLite gives a connection one authorizer, called for every part of a statement as it is prepared. This is
// the database object's: it tells the numeric guard which columns a statement reads, and on a read-only
// connection it refuses what reading has no need of, whatever the statement's form: a pragma that sets or
// does something, ATTACH and DETACH, and a call of any function outside the list of those that the
// component's statements and a person's queries need (IsReadingFunction). It works beside
// sqlite3_stmt_readonly, which refuses what would write (VACUUM INTO among it); neither replaces the other.
namespace velmoric::sqlite {

class Authorizer {
 public:
  // Installs itself on db, for the life of the object. readOnly turns the refusals on.
  Authorizer(sqlite3* db, bool readOnly);
  ~Authorizer();
  Authorizer(const Authorizer&) = delete;
  Authorizer& operator=(const Authorizer&) = delete;

  // Each column a statement reads (schema, table, column), as SQLite prepares it, goes to observer; an empty
  // observer ends that.
  using ReadObserver = std::function<void(const char* schema, const char* table, const char* column)>;
  void ObserveReads(ReadObserver observer);

  // What the last refusal refused ("PRAGMA writable_schema = 1 sets a value", ...), and forgets it; "" when
  // nothing was refused since the last call.
  std::string TakeRefusal();

 private:
  static int Authorize(void* self, int action, const char* first, const char* second, const char* schema,
                       const char* trigger);
  std::string Refusal(int action, const char* first, const char* second) const;

  sqlite3* db_;
  bool readOnly_;
  ReadObserver reads_;
  std::string refusal_;
};

// The functions a statement may call on a read-only connection (the name in any letter case).
bool IsReadingFunction(std::string_view name);

// The pragmas that only read: name alone (PRAGMA page_count), or with the name of what it reads (PRAGMA
// table_info(T)) where withArgument.
bool IsReadingPragma(std::string_view name, bool withArgument);

}  // namespace velmoric::sqlite
