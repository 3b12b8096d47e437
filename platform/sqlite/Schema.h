#pragma once

#include <string>

namespace velmoric::sqlite {
class SqliteDatabase;
}

// The tables the component reads, with their keys and the indexes its statements need, plus the host's
// user-settings and layout tables.
namespace velmoric::sqlite::Schema {

// The CREATE statements, in order; each can run on an empty database, and again on one that has them.
// Script() is Tables() and then Indexes(). A bulk load is some three times faster into the bare tables, with
// the indexes made afterwards.
const std::string& Script();
const std::string& Tables();
const std::string& Indexes();

// Creates what is missing of the schema, in one transaction. Raises runtime::Error with SQLite's message.
void Create(SqliteDatabase& db);
// The same on the file at path, which is created when it does not exist.
void Create(const std::string& path);

}  // namespace velmoric::sqlite::Schema
