#pragma once

#include <memory>
#include <string>

#include "cli/DatabaseFile.h"
#include "odbc/OdbcDatabase.h"

// Server databases on the command line: --db odbc:CONNECTION-STRING. The password never comes from the
// command line, where other users and shell histories can read it: it comes from the environment variable
// VELMORIC_DB_PASSWORD, or from the DSN's own settings.
namespace velmoric::cli {

inline constexpr const char* kServerPrefix = "odbc:";
inline constexpr const char* kPasswordVariable = "VELMORIC_DB_PASSWORD";

bool IsServerDatabase(const std::string& path);

// Connects to the server of database.path. The password is taken from the environment once: the variable is
// overwritten and removed, and the process is no longer dumpable from then on; a second connection in the
// same process has no password unless the variable is set again. Raises UsageError for a connection string
// holding a password (see odbc::SecretKey), an unknown dialect, a bad schema mapping, or a server that
// cannot be reached or refuses the login (the message names the server, never the password).
std::shared_ptr<odbc::OdbcDatabase> OpenServerDatabase(const DatabaseFile& database, bool writable);

}  // namespace velmoric::cli
