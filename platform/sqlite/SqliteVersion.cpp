/*
 * Returns the version string of the SQLite library linked at run time, copied into a std::string.
 */
#include "sqlite/SqliteVersion.h"

#include <sqlite3.h>

namespace velmoric::sqlite {

std::string SqliteVersion() {
  return sqlite3_libversion();
}

}  // namespace velmoric::sqlite
