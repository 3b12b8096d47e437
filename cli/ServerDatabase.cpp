#include "cli/ServerDatabase.h"

#include <string.h>
#include <sys/prctl.h>

#include <cstdlib>
#include <cstring>

#include "cli/Console.h"
#include "odbc/ConnectionString.h"

namespace velmoric::cli {
namespace {

// The password from the environment, taken once. From here on the process holds a secret (the driver keeps
// its own copies for the whole run), so it is made undumpable first: no core file, and /proc/PID shows
// other users nothing. The variable's text is overwritten in place before it is removed: removing it alone
// leaves the text in the process's first environment block, which /proc/PID/environ and a core show.
std::string TakePassword() {
  prctl(PR_SET_DUMPABLE, 0);
  char* value = std::getenv(kPasswordVariable);
  if (value == nullptr) return "";
  std::string password(value);
  explicit_bzero(value, std::strlen(value));
  unsetenv(kPasswordVariable);
  return password;
}

// Connects; our copy of the password is overwritten however the connection ends.
std::shared_ptr<odbc::OdbcDatabase> Connect(odbc::ConnectionOptions& options) {
  try {
    auto connection = std::make_shared<odbc::OdbcDatabase>(options);
    odbc::Wipe(options.password);
    return connection;
  } catch (...) {
    odbc::Wipe(options.password);
    throw;
  }
}

}  // namespace

bool IsServerDatabase(const std::string& path) {
  return path.rfind(kServerPrefix, 0) == 0;
}

std::shared_ptr<odbc::OdbcDatabase> OpenServerDatabase(const DatabaseFile& database, bool writable) {
  odbc::ConnectionOptions options;
  options.connectionString = database.path.substr(std::string(kServerPrefix).size());
  if (options.connectionString.empty()) throw UsageError("--db: odbc: needs a connection string or DSN=NAME");
  if (const std::string key = odbc::SecretKey(options.connectionString); !key.empty()) {
    throw UsageError("--db: the connection string holds a password (" + key +
                     "); a password is never given on the command line: set the environment variable " +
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
  options.readOnly = !writable;
  options.password = TakePassword();
  const bool withoutPassword = options.password.empty();
  try {
    auto connection = Connect(options);
    if (!database.schemas.empty() && connection->Dialect() != odbc::ServerDialect::PostgreSql)
      throw UsageError("--schema maps prefixes to PostgreSQL schemas; this server takes SQL Server's names");
    return connection;
  } catch (const odbc::ConnectError& e) {
    // The driver's words for a login without a password ("fe_sendauth: no password supplied") do not say
    // where ours comes from.
    if (withoutPassword) {
      throw UsageError(std::string(e.what()) + "\nvelmoric: no password was given: set " + kPasswordVariable +
                       ", keep it in the DSN, or on PostgreSQL in a password file (~/.pgpass, or another " +
                       "one named by pqopt={passfile=FILE} in the connection string)");
    }
    throw UsageError(e.what());
  }
}

}  // namespace velmoric::cli
