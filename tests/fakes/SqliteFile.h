#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace velmoric::fakes {

// Every row of a query read straight from a database file, behind the component's back: the columns of a
// row joined by "|", the rows by rowSeparator; NULL as "NULL".
inline std::string QueryFile(const std::string& path, const std::string& sql,
                             const std::string& rowSeparator = "|") {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  std::string result;
  bool firstRow = true;
  while (statement && sqlite3_step(statement) == SQLITE_ROW) {
    if (!firstRow) result += rowSeparator;
    firstRow = false;
    for (int c = 0; c < sqlite3_column_count(statement); ++c) {
      const unsigned char* text = sqlite3_column_text(statement, c);
      result += (c ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return result;
}

}  // namespace velmoric::fakes
