#pragma once

#include <string>
#include <vector>

#include "odbc/ServerDialect.h"

// The tables the component reads, on a PostgreSQL server: the same tables, keys and indexes as the embedded
// host's schema, each in the schema its database prefix maps to (c, t, ty, y); the host's own UserSettings
// and Layouts in public. Names are unquoted, so the server keeps them in lower case and the component's
// statements find them in any letter case, as SQL Server does.
namespace velmoric::odbc::PgSchema {

struct Table {
  std::string prefix;  // "c", "t", "ty", "y", or "" for the host's tables
  std::string name;
};

// Every table, in the order they are created (a table before those referring to it).
const std::vector<Table>& Tables();
// The schema a table lives in under the mapping.
std::string SchemaOf(const Table& table, const SchemaMap& schemas);
// "schema.name".
std::string QualifiedName(const Table& table, const SchemaMap& schemas);

// The statements that create the schemas and the tables, then their primary keys, then the references
// between the tables (checked at commit, as the embedded host's are), then the indexes; each runs once on a
// database without them, in this order. A load runs all but the first after its rows: each key and index is
// then built in one sort, each reference checked in one pass over its table.
std::vector<std::string> TableStatements(const SchemaMap& schemas);
std::vector<std::string> KeyStatements(const SchemaMap& schemas);
std::vector<std::string> ReferenceStatements(const SchemaMap& schemas);
std::vector<std::string> IndexStatements(const SchemaMap& schemas);
// DROP statements for every table (for replacing the demo data).
std::vector<std::string> DropStatements(const SchemaMap& schemas);

}  // namespace velmoric::odbc::PgSchema
