#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The monthly hours report, "Akkumulerte timer pr. ansatt/timeart/kunde/dag" (or ".../ordre/dag"), for a
// program that wants it without the command line: the same report `velmoric report` writes, from the same
// databases and with the same settings, as an .xlsx file or as the file's bytes.
//
// Link with libvelmoric (CMake: find_package(Velmoric) and Velmoric::velmoric; pkg-config: velmoric).
//
// Threads: every function here may be called from any thread, and runs on different threads may go at the
// same time (each opens its own connection to the database). A run does all of its work on the thread
// that called, the saving of the workbook included: there is no writer thread, and the progress callback
// is called on that thread, during the call, and never after it returns.
//
// Process-wide state: a run changes none. It installs no signal handlers, sets no process flags, no
// environment variable, no C or C++ locale; the regional format of the request holds for the calling thread
// during the call only. Nor does the host's locale reach the report: the workbook is the same whatever
// setlocale the host called (a decimal comma never enters the file's numbers). It reads the environment for the temporary folder of MakeReport (TMPDIR, else /tmp)
// and, through the ODBC driver manager, the ODBC configuration (ODBCINI, ODBCSYSINI).
namespace velmoric {

// Where the report reads the time-registration tables from.
struct Database {
  enum class Kind { Sqlite, Odbc };

  Kind kind = Kind::Sqlite;
  // The SQLite file; or the ODBC connection string (a DSN=NAME, or a driver with its settings), without a
  // password.
  std::string location;
  // ODBC: the password, added to the connection string when connecting and named in no message; "" when
  // the DSN keeps its own. A connection string that holds one itself (PWD=, Password=) is refused.
  std::string password;
  // SQLite: database prefix ("c", "t", "ty", "y") -> a separate file holding that database's tables.
  std::map<std::string, std::string> attachments;
  // ODBC: "sqlserver", "postgresql", or "" to ask the driver.
  std::string dialect;
  // PostgreSQL: database prefix -> schema; prefixes not given are in "public".
  std::map<std::string, std::string> schemas;

  static Database Sqlite(std::string path) {
    Database database;
    database.location = std::move(path);
    return database;
  }
  static Database Odbc(std::string connectionString, std::string password = "") {
    Database database;
    database.kind = Kind::Odbc;
    database.location = std::move(connectionString);
    database.password = std::move(password);
    return database;
  }
};

// How billable hours are split: per customer (the default), per order, or not at all.
enum class Grouping { None = 0, Customer = 1, Order = 2 };

// The report's settings, as the command line's options give them. Selection texts are items separated by
// ";" or ",", each a number or a range "from..to" (one end may be left open); "" selects all.
struct ReportOptions {
  std::string employees;                   // --employees
  std::string activities;                  // --activities
  std::string customerFrom;                // --customer-from, with Grouping::Customer only: one number
  std::string customerTo;                  // --customer-to
  std::string orderFrom;                   // --order-from, with Grouping::Order only: one number
  std::string orderTo;                     // --order-to
  int year = 0;                            // --year (required)
  int month = 0;                           // --month (required)
  bool allTogether = false;                // --all-together: one block for all selected employees
  bool shading = false;                    // --shading: every second data row gray
  Grouping grouping = Grouping::Customer;  // --group
  bool includeType5 = false;               // --include-type5
  bool includeWithoutOrder = false;        // --include-without-order, with Grouping::Order only
  std::string activityTypes;               // --activity-types
};

// The report's progress: the text of its current step and how far it is, 0 to 100.
using ProgressCallback = std::function<void(const std::string& information, double percent)>;

struct ReportRequest {
  Database database;
  ReportOptions options;
  // The host's own "|"-separated parameter string (at least 14 fields), as --params gives it; when not
  // empty, it is used in place of options.
  std::string params;
  // The client's year and number; else those of the database's UserSettings table (client_year,
  // client_number).
  std::optional<int> clientYear;
  std::optional<int> clientNumber;
  // The regional number and date format: "nb-NO", "en-US", "en-GB" or "de-DE".
  std::string locale = "nb-NO";
  // Called as the report goes on; may be left empty. It must not throw: an exception from it ends the run.
  ProgressCallback progress;
};

enum class Outcome {
  Succeeded,     // the report was made (and, by WriteReport, saved)
  ReportFailed,  // the report ran and failed: the trail says why; the workbook holds it in cell A1
  Refused,       // nothing ran: bad settings, a database that cannot be opened or lacks the tables
  NotSaved,      // the report was made but its workbook could not be saved where it was asked to go
};

struct ReportResult {
  Outcome outcome = Outcome::Refused;
  // What went wrong, for every outcome but Succeeded (for ReportFailed the trail itself).
  std::string message;
  // The report's error trail, as cell A1 of the sheet holds it after a failed run; "" after a good one.
  std::string trail;
  // WriteReport: true when the file at the path was written.
  bool saved = false;
  // MakeReport: the bytes of the .xlsx file (after a failed run, of the workbook holding the trail).
  std::vector<unsigned char> workbook;
  // Billable hours the settings leave out because they have no order (Grouping::Order without
  // includeWithoutOrder): how many transactions, and their hours, as the command line warns of them; 0 and 0
  // when none are left out so, and when the run was refused. (Added in SONAME libvelmoric.so.1.)
  long long transactionsWithoutOrder = 0;
  double hoursWithoutOrder = 0;

  bool Succeeded() const { return outcome == Outcome::Succeeded; }
};

// Runs the report and saves the workbook at path, replacing a file that is there: the workbook is written
// under a temporary name in the same folder and renamed over path when complete. After a failed run the
// workbook holding the trail is saved at path only while no file stands there, so that it never replaces
// a good report. Never throws (but std::bad_alloc).
ReportResult WriteReport(const ReportRequest& request, const std::string& path);

// Runs the report and gives the workbook's bytes in the result. Never throws (but std::bad_alloc).
ReportResult MakeReport(const ReportRequest& request);

// The library's version, "MAJOR.MINOR.PATCH".
const char* LibraryVersion();

}  // namespace velmoric
