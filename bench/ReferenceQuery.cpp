#include "ReferenceQuery.h"

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace velmoric::bench {
namespace {

// Hours per employee, customer, activity and day of the month (billable: invoiced hours).
const char* const kBillable = R"SQL(
SELECT tm.tl_EmployeeRef, tm.CustomerRef, tm.ActivitiesRef, substr(tm.Date, 9, 2), SUM(ti.Amount)
FROM TransMain tm
JOIN TransInvoice ti ON ti.TransMainRef = tm.ID
JOIN Activities a ON a.ActivityID = tm.ActivitiesRef
JOIN ActivityTypes at ON at.ActivityType = a.ActivityType
WHERE tm.Date >= ?1 AND tm.Date < ?2 AND at.Statistic = 2 AND IFNULL(a.ToInvoice, 0) <> 0
  AND IFNULL(tm.CustomerRef, 0) <> 0 AND IFNULL(tm.TransType, 0) <> 5
GROUP BY 1, 2, 3, 4)SQL";

// Hours per employee, activity and day of the month (not billable: registered hours).
const char* const kNonBillable = R"SQL(
SELECT tm.tl_EmployeeRef, tm.ActivitiesRef, substr(tm.Date, 9, 2), SUM(tm.Amount)
FROM TransMain tm
JOIN Activities a ON a.ActivityID = tm.ActivitiesRef
JOIN ActivityTypes at ON at.ActivityType = a.ActivityType
WHERE tm.Date >= ?1 AND tm.Date < ?2 AND at.Statistic = 2 AND IFNULL(a.ToInvoice, 0) = 0
  AND IFNULL(tm.TransType, 0) <> 5
GROUP BY 1, 2, 3)SQL";

std::string FirstDay(int year, int month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-01", year + (month - 1) / 12, (month - 1) % 12 + 1);
  return text;
}

// Sums the last column over all rows; counts the rows.
double Run(sqlite3* db, const char* sql, const std::string& from, const std::string& to, int64_t& rows) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sqlite3_errmsg(db));
  }
  sqlite3_bind_text(statement, 1, from.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(statement, 2, to.c_str(), -1, SQLITE_TRANSIENT);
  double total = 0;
  const int last = sqlite3_column_count(statement) - 1;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    total += sqlite3_column_double(statement, last);
    ++rows;
  }
  // A statement that stops early would make a yardstick that looks fast and sums too little.
  const std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db);
  sqlite3_finalize(statement);
  if (!error.empty()) throw std::runtime_error(error);
  return total;
}

}  // namespace

ReferenceTotals RunReferenceQuery(const std::string& path, int year, int month) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + path);
  }
  const std::string from = FirstDay(year, month);
  const std::string to = FirstDay(year, month + 1);
  ReferenceTotals totals;
  try {
    totals.billableHours = Run(db, kBillable, from, to, totals.sums);
    totals.nonBillableHours = Run(db, kNonBillable, from, to, totals.sums);
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  sqlite3_close(db);
  return totals;
}

}  // namespace velmoric::bench
