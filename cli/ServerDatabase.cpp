#include "cli/ServerDatabase.h"

#include <cstdlib>

#include "cli/Console.h"
#include "odbc/ConnectionString.h"

namespace velmoric::cli {

bool IsServerDatabase(const std::string& path) {
  return path.rfind(kServerPrefix, 0) == 0;
}

std::shared_ptr<odbc::OdbcDatabase> OpenServerDatabase(const DatabaseFile& database, bool writable) {
  odbc::ConnectionOptions options;
  options.connectionString = database.path.substr(std::string(kServerPrefix).size());
  if (options.connectionString.empty()) throw UsageError("--db: odbc: needs a connection string or DSN=NAME");
  if (odbc::HoldsPassword(options.connectionString)) {
    throw UsageError(std::string("--db: the connection string holds a password (PWD=); a password is never "
                                 "given on the command line: set the environment variable ") +
                     kPasswordVariable + " or keep it in the DSN");
  }
  if (!database.attachments.empty())
    throw UsageError("--attach is for SQLite files; use --schema on a server");
  if (!database.dialect.empty()) {
    options.dialect = odbc::DialectNamed(database.dialect);
    if (!options.dialect)
      throw UsageError("--dialect: \"" + database.dialect + "\" is not sqlserver or postgresql");
  }
  options.schemas = database.schemas;
  if (const char* password = std::getenv(kPasswordVariable)) options.password = password;
  options.readOnly = !writable;
  try {
    auto connection = std::make_shared<odbc::OdbcDatabase>(options);
    if (!database.schemas.empty() && connection->Dialect() != odbc::ServerDialect::PostgreSql)
      throw UsageError("--schema maps prefixes to PostgreSQL schemas; this server takes SQL Server's names");
    return connection;
  } catch (const odbc::ConnectError& e) {
    throw UsageError(e.what());
  }
}

}  // namespace velmoric::cli
