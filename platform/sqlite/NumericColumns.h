#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sqlite/StatementCache.h"

struct sqlite3;
struct sqlite3_stmt;

// SQL Server's typed columns hold only numbers; a column of a SQLite file holds a text or bytes whatever its
// declared type, and SQLite's sums and comparisons would take such a value for 0 or for a text. The numeric
// columns the hours report reads are guarded: the first statement that reads a guarded column of a table
// has that table checked (each column that leads an index by one seek, the others in one scan), and a
// value that SQL Server's conversion refuses fails every statement reading its column with SQL Server's
// conversion message, naming the value and where it stands. A number held as text ('7.5') passes: SQL
// Server's implicit conversion takes it, and so do SQLite's sums.
//
// What a table held when it was checked is taken to hold for the life of the connection: the guard is for a
// connection that reads one snapshot. A read-only connection inside its transaction checks a file in
// rollback mode on two connections at once, the second reading the same snapshot; the findings are the
// same as on one.
namespace velmoric::sqlite {

class NumericColumns : public StatementVetter {
 public:
  // Installs SQLite's authorizer on db, which tells which columns a statement reads as it is prepared.
  // inParallel: db only reads, so a second connection may check beside it.
  NumericColumns(sqlite3* db, bool inParallel);
  ~NumericColumns() override;
  NumericColumns(const NumericColumns&) = delete;
  NumericColumns& operator=(const NumericColumns&) = delete;

  void Preparing() override;
  // The conversion error of the first guarded column the statement reads that holds a value SQL Server could
  // not hold; "" when there is none. Checks the tables not checked before.
  std::string Refusal(sqlite3_stmt* statement) override;

 private:
  struct Read {
    std::string schema;
    std::string table;
    std::string column;
  };
  // A part of a table's check: one seek for a column that leads an index, or a scan of the others over a
  // range of row ids (from <= rowid < to; no bound where unset).
  struct Piece {
    std::string schema;
    std::string table;
    std::vector<std::string> columns;
    std::optional<std::int64_t> from;
    std::optional<std::int64_t> to;
  };
  struct Found {
    Piece piece;
    std::string reason;                                         // SQLite's, when the piece could not be read
    std::vector<std::pair<std::string, std::string>> failures;  // "schema.table.column" -> the error
  };
  static constexpr int kRangePieces = 4;

  static int Authorize(void* self, int action, const char* table, const char* column, const char* schema,
                       const char* trigger);
  void PiecesOf(const std::string& schema, const std::string& table, std::vector<Piece>& pieces);
  std::vector<std::string> ColumnsPresent(const std::string& schema, const std::string& table,
                                          std::size_t& leadingIndexes, bool& ownRowid);
  bool RowidRange(const std::string& schema, const std::string& table, std::int64_t& low, std::int64_t& high);
  std::vector<Found> CheckPieces(const std::vector<Piece>& pieces);
  sqlite3* SecondConnection(const std::vector<Piece>& pieces);
  std::string Take(const std::vector<Found>& found, std::size_t first, std::size_t last);
  static Piece WholeOf(Piece piece);
  static Found Scan(sqlite3* db, const Piece& piece);

  sqlite3* db_;
  bool inParallel_;
  bool collecting_ = false;
  std::vector<Read> reads_;
  std::set<std::string> checked_;                // "schema.table", in lower case
  std::map<std::string, std::string> failures_;  // "schema.table.column", in lower case -> the error
};

// SQL Server's conversion of a text (or bytes, for isBlob) held in a numeric column: "" when it converts to
// the column's type (numeric for a decimal column, else int), else the conversion error naming the value.
std::string NumericConversionFailure(const std::string& value, bool isBlob, bool decimal);

// The affinity SQLite gives a column of the declared type (its rules, in their order: INT, then CHAR, CLOB or
// TEXT, then BLOB or no type, then REAL, FLOA or DOUB, else NUMERIC).
enum class Affinity { Integer, Text, Blob, Real, Numeric };
Affinity AffinityOf(std::string_view declaredType);

// Numbers held as text where the statements compare, join, group and order them as numbers. SQL Server's
// typed columns hold numbers; a SQLite column of a numeric type turns a number given as text ('20') into the
// number as it is stored, but one declared TEXT (as sqlite3's .import declares every column it makes), BLOB
// or without a type keeps the text, and SQLite compares a text with a number, and two texts, as texts: a
// transaction of type '5' is not left out, customer '0' counts as a customer, activity '20' and activity 20
// are two rows, '100' sorts before '20'. The numeric check above lets such a text through, as SQL Server's
// conversion would; these columns are refused instead, whatever SQL Server would have made of them: the
// guarded columns above and the numbers the hours statements join by.
struct NumbersAsText {
  std::string table;  // as the catalogue names them
  std::string column;
  std::string declaredType;  // "" for none
  std::string value;         // the first text in the table's order
};
// The table's first such column, in the order of its definition, that holds a text (and the text); nothing
// when none does. The declared types come from the catalogue (pragma_table_info); only a column declared
// without a numeric affinity has its values read, up to its first text. Raises runtime::Error with SQLite's
// message when the table cannot be read.
std::optional<NumbersAsText> FindNumbersAsText(sqlite3* db, const std::string& schema,
                                               const std::string& table);
// Why a run is refused over found in the database file named, and how to convert the data.
std::string NumbersAsTextRefusal(const NumbersAsText& found, const std::string& file);

}  // namespace velmoric::sqlite
