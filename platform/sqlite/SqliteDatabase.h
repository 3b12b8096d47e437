#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/HostServices.h"

// The host's database object over one SQLite file. The component's statements are SQL Server's; they are
// adapted to SQLite as they run (see Dialect). Result sets are materialised under the names callers choose.
namespace velmoric::sqlite {

struct DatabaseOptions {
  // Open read-only (a report run never writes to the database).
  bool readOnly = false;
  // Create the file when it does not exist.
  bool create = false;
  // Database prefix ("c", "t", "ty", "y") -> file attached for it; prefixes not listed are the main file.
  std::map<std::string, std::string> attachments;
};

class SqliteDatabase : public host::IDatabase {
 public:
  // Raises runtime::Error with SQLite's message when the file cannot be opened.
  SqliteDatabase(const std::string& path, const DatabaseOptions& options = {});
  ~SqliteDatabase() override;
  // ... the IDatabase members and the implementer's own
};

}  // namespace velmoric::sqlite
