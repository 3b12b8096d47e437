#include "sqlite/Authorizer.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include "sqlfront/LiteralParameters.h"
#include "sqlfront/SqlTokens.h"

namespace velmoric::sqlite {
namespace {

using sqlfront::LowerAscii;

// What the component's statements call once translated (the sums and counts, ifnull, likely, the dates
// through strftime and date, the texts through substr, lower, rtrim, instr, length, and the comparison of a
// number with a text), and what a person's SELECT commonly needs besides: SQLite's core functions that
// compute a value from their arguments, its aggregates, date and time, arithmetic and window functions. Not
// on it: whatever reaches outside the statement (load_extension, fts3_tokenizer, changes, last_insert_rowid,
// sqlite_offset, the compile options) or makes large values from nothing (zeroblob, randomblob).
constexpr std::string_view kReadingFunctions[] = {
    // aggregates
    "avg", "count", "group_concat", "max", "min", "sum", "total",
    // values and texts
    "abs", "char", "coalesce", "format", "glob", "hex", "ifnull", "iif", "instr", "length", "like",
    "likelihood", "likely", "lower", "ltrim", "nullif", "printf", "quote", "random", "replace", "round",
    "rtrim", "sign", "sqlite_version", "substr", "substring", "trim", "typeof", "unicode", "unlikely",
    "upper",
    // dates and times
    "date", "datetime", "julianday", "strftime", "time", "unixepoch",
    // arithmetic
    "ceil", "ceiling", "exp", "floor", "ln", "log", "log10", "log2", "mod", "pi", "pow", "power", "sqrt",
    "trunc",
    // window functions
    "cume_dist", "dense_rank", "first_value", "lag", "last_value", "lead", "nth_value", "ntile",
    "percent_rank", "rank", "row_number",
    // the program's own: a number compared with a text, as SQL Server compares them
    sqlfront::kComparandFunction};

// Pragmas that, given no value, only tell what is set or what is there.
constexpr std::string_view kReadingPragmas[] = {
    "analysis_limit",     "application_id", "auto_vacuum",     "automatic_index",   "busy_timeout",
    "cache_size",         "cache_spill",    "cell_size_check", "collation_list",    "compile_options",
    "data_version",       "database_list",  "encoding",        "foreign_key_check", "foreign_keys",
    "freelist_count",     "function_list",  "integrity_check", "journal_mode",      "journal_size_limit",
    "locking_mode",       "max_page_count", "mmap_size",       "module_list",       "page_count",
    "page_size",          "pragma_list",    "query_only",      "quick_check",       "read_uncommitted",
    "recursive_triggers", "schema_version", "secure_delete",   "synchronous",       "table_list",
    "temp_store",         "threads",        "user_version",    "wal_autocheckpoint"};

// Pragmas whose argument names what they read (PRAGMA table_info(TransMain)).
constexpr std::string_view kPragmasReadingWhatTheyName[] = {
    "foreign_key_check", "foreign_key_list", "index_info", "index_list", "index_xinfo",
    "integrity_check",   "quick_check",      "table_info", "table_list", "table_xinfo"};

template <std::size_t N>
bool Lists(const std::string_view (&list)[N], std::string_view name) {
  const std::string lower = LowerAscii(std::string(name));
  return std::find(std::begin(list), std::end(list), lower) != std::end(list);
}

std::string Text(const char* text) {
  return text ? text : "";
}

}  // namespace

bool IsReadingFunction(std::string_view name) {
  return Lists(kReadingFunctions, name);
}

bool IsReadingPragma(std::string_view name, bool withArgument) {
  return withArgument ? Lists(kPragmasReadingWhatTheyName, name) : Lists(kReadingPragmas, name);
}

Authorizer::Authorizer(sqlite3* db, bool readOnly) : db_(db), readOnly_(readOnly) {
  sqlite3_set_authorizer(db_, &Authorizer::Authorize, this);
}

Authorizer::~Authorizer() {
  sqlite3_set_authorizer(db_, nullptr, nullptr);
}

void Authorizer::ObserveReads(ReadObserver observer) {
  reads_ = std::move(observer);
}

std::string Authorizer::TakeRefusal() {
  return std::exchange(refusal_, std::string());
}

// No exception may leave for SQLite: one that would refuses the statement.
int Authorizer::Authorize(void* self, int action, const char* first, const char* second, const char* schema,
                          const char* /*trigger*/) {
  auto& authorizer = *static_cast<Authorizer*>(self);
  try {
    if (action == SQLITE_READ) {
      if (authorizer.reads_ && first && second && schema) authorizer.reads_(schema, first, second);
      return SQLITE_OK;
    }
    if (!authorizer.readOnly_) return SQLITE_OK;
    std::string refusal = authorizer.Refusal(action, first, second);
    if (refusal.empty()) return SQLITE_OK;
    authorizer.refusal_ = std::move(refusal);
  } catch (...) {
    return SQLITE_DENY;
  }
  return SQLITE_DENY;
}

// Why a read-only connection refuses the part; "" where it lets it pass. What writes passes here and is
// refused by sqlite3_stmt_readonly.
std::string Authorizer::Refusal(int action, const char* first, const char* second) const {
  switch (action) {
    case SQLITE_PRAGMA: {
      const bool withArgument = second != nullptr;
      if (IsReadingPragma(Text(first), withArgument)) return "";
      if (!withArgument) return "PRAGMA " + Text(first) + " does more than read";
      return "PRAGMA " + Text(first) + " = " + Text(second) + " sets a value";
    }
    case SQLITE_ATTACH:
      return "ATTACH opens another database file";
    case SQLITE_DETACH:
      return "DETACH closes a database file";
    case SQLITE_FUNCTION:
      if (IsReadingFunction(Text(second))) return "";
      return "The function " + Text(second) + "() is not one that reading needs";
    default:
      return "";
  }
}

}  // namespace velmoric::sqlite
