#pragma once

#include <string>

#include "cli/DatabaseFile.h"
#include "cli/OutputFile.h"

// A SQLite database lives in its file and, while it is written, in the files SQLite keeps beside it: the
// write-ahead log (NAME-wal) with its index (NAME-shm), or the rollback journal (NAME-journal). An output
// written over any of them destroys the database or rows it has committed, so every command and the library
// refuse such an output before any work.
namespace velmoric::cli {

// Raises UsageError when path, an output given to what ("-o", "--sql-log", "demo-db", ...), would land on the
// database's file or one of its attached files, on the -wal, -shm or -journal file of one of them, or on a
// file named as such a companion of any other SQLite file (X-wal where X is an existing SQLite file). The
// comparison holds through symbolic and hard links: device and inode where both files exist, the path with
// its links followed where they do not. A server database ("odbc:...") or an empty path names no file.
void RequireApartFromDatabase(const std::string& path, const std::string& what, const DatabaseFile& database);

// The same for an output that goes to place (standard output for "-o -"), shown as name: only a database
// file or companion that exists can be that place.
void RequireApartFromDatabase(const OutputPlace& place, const std::string& name, const std::string& what,
                              const DatabaseFile& database);

}  // namespace velmoric::cli
