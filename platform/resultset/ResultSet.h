#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/HostServices.h"
#include "resultset/RowSink.h"
#include "resultset/SqlValue.h"
#include "runtime/Variant.h"

// A query's whole result, read into memory when the query runs, so that it can be read under its name in any
// order while the database goes on with other statements.
namespace velmoric::resultset {

class ResultSet {
 public:
  ResultSet() = default;
  ResultSet(std::vector<std::string> names, std::vector<std::string> declaredTypes);

  void AddRow(std::vector<SqlValue> row);

  int32_t Rows() const;
  std::size_t Columns() const { return names_.size(); }
  const std::vector<std::string>& Names() const { return names_; }
  const SqlValue& Cell(int32_t row, std::size_t column) const;  // row from 1, column from 0

  // The column of a name, in any letter case (SQL Server's names are not case-sensitive).
  std::optional<std::size_t> ColumnNamed(const std::string& name) const;
  // The column's declared type where it comes straight from a table column, else the kind of its first
  // value that is not NULL (INTEGER, REAL, TEXT, BLOB); nothing when neither is known.
  std::optional<std::string> DataType(std::size_t column) const;

  // count rows from row first (from 1; count 0: all the rest), fields joined by columnSeparator and rows by
  // rowSeparator. A value never carries a separator into the text: each separator inside a value becomes a
  // space. NULL is written as "", whole numbers plainly, real numbers with the regional decimal separator and
  // at most 15 significant digits, bytes as hexadecimal digits.
  std::string Text(const std::string& columnSeparator, const std::string& rowSeparator, int32_t first,
                   int32_t count) const;

  // The host database object's getString over this set, named setName in its messages: the rows from start
  // (a bookmark; 1 when omitted) on, count of them (0: all). A start outside 1 to Rows() + 1 raises
  // runtime::Error 3021, a negative count error 5.
  std::string TextFrom(const std::string& setName, const std::string& columnSeparator,
                       const std::string& rowSeparator, const std::optional<runtime::Variant>& start,
                       int32_t count) const;
  // The host database object's getFieldInfo: the field's DataType, nothing for an unknown field or type.
  std::optional<host::FieldInfo> FieldInfo(const std::string& fieldName) const;

  // The cursor: a position from 1 to Rows() + 1.
  int32_t position = 1;

 private:
  std::vector<std::string> names_;
  std::vector<std::string> declaredTypes_;
  std::vector<SqlValue> cells_;
};

// One value as the result text shows it (no separator handling).
std::string ValueText(const SqlValue& value);

// The rows handed to it, as a result set.
class ResultSetBuilder : public RowSink {
 public:
  void Columns(std::vector<std::string> names, std::vector<std::string> declaredTypes) override;
  bool Row(std::vector<SqlValue> row) override;
  ResultSet Take() { return std::move(result_); }

 private:
  ResultSet result_;
};

}  // namespace velmoric::resultset
