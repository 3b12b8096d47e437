#include "sqlite/Schema.h"

namespace velmoric::sqlite::Schema {

// One file holds every database the component names: the prefixes c, t, ty and y all resolve to this file
// unless the host attaches separate files for them. Text columns compare without regard to case, as the
// time-registration databases do. Dates are ISO texts, 'YYYY-MM-DD' (a time of day may follow).
const std::string& Script() {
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
  Date TEXT NOT NULL,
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
)SQL";
  return script;
}

}  // namespace velmoric::sqlite::Schema
