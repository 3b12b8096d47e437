/*
 * Turns the library's database description into a read-only handle. ODBC descriptions pass
 * ConnectToServer's checks before connecting. File descriptions are mapped by FilesOf to the
 * command line's form and opened through cli::OpenDatabaseFile. Settings that belong to the other
 * kind are refused with cli::UsageError before anything is opened.
 */
#include "api/OpenDatabase.h"

#include "cli/Console.h"
#include "cli/DatabaseFile.h"
#include "cli/ServerDatabase.h"
#include "odbc/ConnectionString.h"
#include "odbc/OdbcDatabase.h"
#include "odbc/ServerDialect.h"

namespace velmoric::api {
namespace {

std::shared_ptr<host::IDatabase> ConnectToServer(const Database& database) {
  if (database.location.empty()) throw cli::UsageError("the ODBC connection string is empty");
  // The password may come only through database.password; the error names the key that SecretKey
  // found in the string.
  if (const std::string key = odbc::SecretKey(database.location); !key.empty()) {
    throw cli::UsageError("the connection string holds a password (" + key +
                          "); give the password apart from it instead");
  }
  if (!database.attachments.empty()) throw cli::UsageError("attached files are for SQLite databases");
  odbc::ConnectionOptions options;
  options.connectionString = database.location;
  options.password = database.password;
  options.schemas = database.schemas;
  options.readOnly = true;
  if (!database.dialect.empty()) {
    options.dialect = odbc::DialectNamed(database.dialect);
    if (!options.dialect)
      throw cli::UsageError("the dialect \"" + database.dialect + "\" is not sqlserver or postgresql");
  }
  try {
    auto connection = std::make_shared<odbc::OdbcDatabase>(options);
    // The copy in options is wiped on the success path and on the ConnectError path alike, so
    // options does not keep it after construction.
    odbc::Wipe(options.password);
    // The dialect is read from the live connection, so schemas can only be checked once connected;
    // they are accepted for PostgreSQL alone.
    if (!database.schemas.empty() && connection->Dialect() != odbc::ServerDialect::PostgreSql)
      throw cli::UsageError(
          "schemas map prefixes to PostgreSQL schemas; this server takes SQL Server's names");
    return connection;
  } catch (const odbc::ConnectError& e) {
    odbc::Wipe(options.password);
    throw cli::UsageError(e.what());
  }
}

}  // namespace

cli::DatabaseFile FilesOf(const Database& database) {
  cli::DatabaseFile file;
  // A server has no files, so the result stays empty.
  if (database.kind == Database::Kind::Odbc) return file;
  file.path = database.location;
  // The command line reads "odbc:" in front as a server (and takes the password from its environment then);
  // here it is a file's name, relative to the folder.
  if (cli::IsServerDatabase(file.path)) file.path = "./" + file.path;
  file.attachments = database.attachments;
  return file;
}

std::shared_ptr<host::IDatabase> OpenDatabase(const Database& database) {
  if (database.kind == Database::Kind::Odbc) return ConnectToServer(database);
  // These three are used only when connecting, so giving any of them with a file is refused rather
  // than ignored.
  if (!database.password.empty() || !database.schemas.empty() || !database.dialect.empty())
    throw cli::UsageError("a password, schemas and a dialect are for server databases");
  return cli::OpenDatabaseFile(FilesOf(database), false);
}

}  // namespace velmoric::api
