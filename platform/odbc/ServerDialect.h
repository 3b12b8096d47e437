#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The server a connection talks to decides what the component's statements (SQL Server's dialect) become
// before they reach the driver: SQL Server takes them byte for byte; PostgreSQL takes them adapted, with the
// database prefixes c, t, ty and y mapped to schemas.
namespace velmoric::odbc {

enum class ServerDialect { SqlServer, PostgreSql };

// "sqlserver" or "postgresql"; nothing for any other name.
std::optional<ServerDialect> DialectNamed(std::string_view name);
std::string DialectName(ServerDialect dialect);

// The dialect of a server from what the driver reports (SQL_DBMS_NAME, SQL_DRIVER_NAME): PostgreSQL when
// either names it, SQL Server otherwise (the statements are SQL Server's; any other server is taken to
// understand them).
ServerDialect InferDialect(std::string_view dbmsName, std::string_view driverName);

// Database prefix ("c", "t", "ty", "y") -> schema on a PostgreSQL server.
using SchemaMap = std::map<std::string, std::string>;

// The four prefixes, each in the schema given for it or in defaultSchema.
SchemaMap CompleteSchemas(const SchemaMap& given, const std::string& defaultSchema = "public");

// Whether a column alone holds a unique key of whole numbers (schema, table, column as PostgreSQL stores
// them).
using UniqueColumnTest =
    std::function<bool(const std::string& schema, const std::string& table, const std::string& column)>;

// The statement as the server's driver gets it. For SQL Server, sql itself; for PostgreSQL with onePassDays,
// an hours statement's day subqueries summed in one pass, and onePass (when given) tells whether they were;
// in one scan with the hours where uniqueColumn shows the tables' keys allow it (see sqlfront/OneScan.h).
// Raises std::runtime_error with the reason when it cannot be adapted.
std::string AdaptStatement(std::string_view sql, ServerDialect dialect, const SchemaMap& schemas,
                           bool onePassDays = false, bool* onePass = nullptr,
                           const UniqueColumnTest& uniqueColumn = {});

// The SQL Server text with each prefix of a prefix..Table name replaced by what the server knows it as:
// the schema on PostgreSQL, the prefix itself on SQL Server.
std::string ResolveDatabaseNames(std::string_view sql, ServerDialect dialect, const SchemaMap& schemas);

}  // namespace velmoric::odbc
