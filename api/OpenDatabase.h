#pragma once

#include <memory>

#include "cli/DatabaseFile.h"
#include "host/HostServices.h"
#include "velmoric/Report.h"

// The library caller's database, opened read-only for the report.
namespace velmoric::api {

// Opens the SQLite file (with its attached files), or connects to the server with the password given
// apart. Raises cli::UsageError for a file that is missing, cannot be read or is no database, a connection
// string that holds a password, an unknown dialect or a server that refuses the connection;
// std::runtime_error for a file locked by another program. Nothing is read from the environment.
std::shared_ptr<host::IDatabase> OpenDatabase(const Database& database);

// The files of the database as the command line names them: the SQLite file and its attached files; no file
// for a server.
cli::DatabaseFile FilesOf(const Database& database);

}  // namespace velmoric::api
