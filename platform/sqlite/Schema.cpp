/*
 * Builds the schema as two SQL scripts, the tables with a view over the attached files and then
 * the indexes, and runs them on a database in one transaction. Tables(), Indexes() and Script()
 * each build a function-local static string on their first call and return a reference to it, so
 * the text is made once and lives until the program ends. Create(path) opens or makes the file and
 * hands it to Create(db), which wraps Script() in BEGIN and COMMIT and rolls back when a statement
 * fails. Every statement says IF NOT EXISTS, so a repeated Create leaves a complete schema as it
 * is.
 */
#include "sqlite/Schema.h"

#include "sqlite/SqliteDatabase.h"

namespace velmoric::sqlite::Schema {

// One file holds every database the component names: the prefixes c, t, ty and y all resolve to this file
// unless the host attaches separate files for them. Text columns compare without regard to case, as the
// time-registration databases do. Dates are ISO texts, 'YYYY-MM-DD' (a time of day may follow); the CHECK
// holds them to it (through the day number, which SQLite's date functions normalise, so that no 30 February
// and no time zone gets in), so that a range of texts selects exactly the dates whose year, month and day the
// statements compare.
const std::string& Tables() {
  // The Date CHECK uses IS rather than =: for a text that is no date, julianday gives NULL, and a
  // CHECK whose value is NULL passes, while NULL IS '...' is false and rejects the row. Traced:
  // '2024-01-15 08:30' gives date '2024-01-15', equal to its first ten characters, and is kept;
  // '2024-02-30' normalises to '2024-03-01' and is refused.
  static const std::string script = R"SQL(
CREATE TABLE IF NOT EXISTS c_Name (
  ID INTEGER PRIMARY KEY,
  Name TEXT COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS tl_Employee (
  EmployeeNumber INTEGER PRIMARY KEY,
  NameID INTEGER REFERENCES c_Name(ID)
);
CREATE TABLE IF NOT EXISTS DEBITOR (
  Kontonr INTEGER PRIMARY KEY,
  NameID INTEGER REFERENCES c_Name(ID)
);
CREATE TABLE IF NOT EXISTS ORDRE (
  Ordrenr INTEGER PRIMARY KEY,
  Kontonr INTEGER REFERENCES DEBITOR(Kontonr),
  kundenavn TEXT COLLATE NOCASE,
  kommentarer TEXT COLLATE NOCASE
);
CREATE TABLE IF NOT EXISTS Status (
  Kategori INTEGER NOT NULL,
  ShortStatus TEXT COLLATE NOCASE NOT NULL,
  Beskrivelse TEXT COLLATE NOCASE,
  PRIMARY KEY (Kategori, ShortStatus)
);
CREATE TABLE IF NOT EXISTS VARER (
  Varenr TEXT COLLATE NOCASE PRIMARY KEY,
  Varenavn TEXT COLLATE NOCASE,
  ArticleType TEXT COLLATE NOCASE
);
CREATE TABLE IF NOT EXISTS varelnORDRE (
  ID INTEGER PRIMARY KEY,
  Ordrenr INTEGER REFERENCES ORDRE(Ordrenr),
  Varenr TEXT COLLATE NOCASE REFERENCES VARER(Varenr),
  Antall REAL,
  InnPris REAL,
  Dim1 INTEGER,
  Vr_GroupInvoiceRef INTEGER
);
CREATE TABLE IF NOT EXISTS ActivityTypes (
  ActivityType INTEGER PRIMARY KEY,
  Name TEXT COLLATE NOCASE,
  Statistic INTEGER
);
CREATE TABLE IF NOT EXISTS Activities (
  ActivityID INTEGER PRIMARY KEY,
  ActivityName TEXT COLLATE NOCASE,
  ActivityType INTEGER REFERENCES ActivityTypes(ActivityType),
  ToInvoice INTEGER
);
CREATE TABLE IF NOT EXISTS TransMain (
  ID INTEGER PRIMARY KEY,
  tl_EmployeeRef INTEGER,
  ActivitiesRef INTEGER,
  CustomerRef INTEGER,
  OrderRef INTEGER,
  ProjectRef INTEGER,
  Date TEXT NOT NULL CHECK (date(julianday(Date)) IS substr(Date, 1, 10)),
  Amount REAL,
  TransType INTEGER
);
CREATE TABLE IF NOT EXISTS TransInvoice (
  ID INTEGER PRIMARY KEY,
  TransMainRef INTEGER NOT NULL REFERENCES TransMain(ID),
  ArticleRef TEXT COLLATE NOCASE,
  ArticlePrice REAL,
  Amount REAL
);
CREATE TABLE IF NOT EXISTS TransMainDetails (
  ID INTEGER PRIMARY KEY,
  TransMainRef INTEGER NOT NULL,
  Comments TEXT
);
CREATE TABLE IF NOT EXISTS Bedrift (
  Navn TEXT COLLATE NOCASE
);
CREATE TABLE IF NOT EXISTS dimensjon (
  DimType INTEGER NOT NULL,
  DimTall INTEGER NOT NULL,
  Navn TEXT COLLATE NOCASE,
  PRIMARY KEY (DimType, DimTall)
);
CREATE TABLE IF NOT EXISTS Trans (
  ID INTEGER PRIMARY KEY,
  Kontonr INTEGER NOT NULL,
  Dim1 INTEGER,
  TSum REAL
);
CREATE TABLE IF NOT EXISTS UserSettings (
  Name TEXT COLLATE NOCASE PRIMARY KEY,
  Value TEXT
);
CREATE TABLE IF NOT EXISTS Layouts (
  LayoutSet TEXT COLLATE NOCASE NOT NULL,
  LayoutName TEXT COLLATE NOCASE NOT NULL,
  Kind INTEGER NOT NULL,
  Layout TEXT NOT NULL,
  PRIMARY KEY (LayoutSet, LayoutName, Kind)
);
-- The file list that a query for the database name behind a prefix reads ("select top 1 * from ty..sysfiles").
CREATE VIEW IF NOT EXISTS sysfiles AS
  SELECT seq AS fileid, name, file AS filename FROM pragma_database_list WHERE name <> 'temp';
)SQL";
  return script;
}

// Each index names a table of Tables(), so this script can run only after that one. Because of IF
// NOT EXISTS, an index already present under one of these names is kept even when its columns
// differ from the ones written here.
const std::string& Indexes() {
  static const std::string script = R"SQL(
-- The hours statements. The outer query reads the month's transactions of one employee, or of all. Each of
-- the 31 day subqueries per result row reads one day of one employee and activity, or in the report for all
-- employees one day of an activity, a customer and activity, or an order and activity. The trailing columns
-- make the indexes covering, so that a day subquery never visits the table itself, whichever index the
-- planner takes (with ANALYZE statistics it may read one employee's customer through the customer index).
CREATE INDEX IF NOT EXISTS TransMain_Employee_Date ON TransMain (tl_EmployeeRef, Date);
CREATE INDEX IF NOT EXISTS TransMain_Activity_Date
  ON TransMain (ActivitiesRef, Date, CustomerRef, OrderRef, TransType, Amount);
CREATE INDEX IF NOT EXISTS TransMain_Customer_Activity_Date
  ON TransMain (CustomerRef, ActivitiesRef, Date, TransType, tl_EmployeeRef);
CREATE INDEX IF NOT EXISTS TransMain_Order_Activity_Date
  ON TransMain (OrderRef, ActivitiesRef, Date, TransType, tl_EmployeeRef);
-- Per order with the hours without an order, the day subqueries match the orders as ISNULL(OrderRef, 0), and
-- tell order NULL from order 0 by OrderRef, which the index carries.
CREATE INDEX IF NOT EXISTS TransMain_OrderOrNone_Activity_Date
  ON TransMain (IFNULL(OrderRef, 0), ActivitiesRef, Date, TransType, tl_EmployeeRef, OrderRef);
-- Where a day subquery names the employee and matches the orders as ISNULL(OrderRef, 0), this index and the
-- one above look alike to the planner; made last, this one is taken, and it reads far fewer rows than the
-- group of hours without an order.
CREATE INDEX IF NOT EXISTS TransMain_Employee_Activity_Date
  ON TransMain (tl_EmployeeRef, ActivitiesRef, Date, CustomerRef, OrderRef, TransType, Amount);
CREATE INDEX IF NOT EXISTS TransMain_Date ON TransMain (Date);
CREATE INDEX IF NOT EXISTS TransInvoice_TransMain ON TransInvoice (TransMainRef, Amount);
-- Comments of a transaction.
CREATE INDEX IF NOT EXISTS TransMainDetails_TransMain ON TransMainDetails (TransMainRef);
-- The project report: ledger sums, costs and invoiced articles per project.
CREATE INDEX IF NOT EXISTS Trans_Dim1 ON Trans (Dim1, Kontonr);
CREATE INDEX IF NOT EXISTS varelnORDRE_Dim1 ON varelnORDRE (Dim1);
CREATE INDEX IF NOT EXISTS VARER_ArticleType ON VARER (ArticleType);
)SQL";
  return script;
}

const std::string& Script() {
  // Tables come first because CREATE INDEX on a missing table fails. The concatenation runs once,
  // on the first call.
  static const std::string script = Tables() + Indexes();
  return script;
}

void Create(SqliteDatabase& db) {
  // Without the explicit transaction each CREATE would commit on its own, and a failure halfway
  // through would leave part of the schema behind.
  db.ExecScript("BEGIN;");
  try {
    db.ExecScript(Script());
    db.ExecScript("COMMIT;");
  } catch (...) {
    db.ExecScript("ROLLBACK;");
    throw;
  }
}

void Create(const std::string& path) {
  DatabaseOptions options;
  // With create set, a read-write open also passes SQLITE_OPEN_CREATE, so a missing file is made
  // instead of refused.
  options.create = true;
  // The connection is local: its destructor closes it when Create returns or throws, after the
  // commit or rollback.
  SqliteDatabase db(path, options);
  Create(db);
}

}  // namespace velmoric::sqlite::Schema
