#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/Spreadsheet.h"
#include "runtime/Variant.h"

// The in-memory spreadsheet: an application with workbooks, worksheets, cells and ranges. It records every
// cell value and every range setting in the order they were made, so that tests and the .xlsx writer can ask
// what each cell ends up with (later settings win where ranges overlap).
namespace velmoric::workbook {

struct Area {
  int32_t firstRow = 1;
  int32_t firstColumn = 1;
  int32_t lastRow = 1;
  int32_t lastColumn = 1;
  bool Contains(int32_t row, int32_t column) const {
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
  }
  bool operator==(const Area&) const = default;
};

enum class Setting {
  Bold,
  Size,
  Italic,
  FillColor,
  Merge,
  HorizontalAlignment,
  NumberFormat,
  BorderWeight,
  ColumnWidth
};

// One range setting as it was made: Bold/Italic hold a Boolean, Size and ColumnWidth a Double, FillColor,
// HorizontalAlignment and BorderWeight a Long, NumberFormat a String, Merge is Empty.
struct RangeSetting {
  Area area;
  Setting setting;
  runtime::Variant value;
};

// What one cell ends up with after all settings (unset: nothing).
struct CellStyle {
  std::optional<bool> bold;
  std::optional<double> size;
  std::optional<bool> italic;
  std::optional<int32_t> fillColor;
  std::optional<int32_t> horizontalAlignment;
  std::optional<std::string> numberFormat;
  std::optional<int32_t> borderWeight;
  bool operator==(const CellStyle&) const = default;
};

class Worksheet : public host::IWorksheet {
 public:
  explicit Worksheet(std::string name);

  // host::IWorksheet
  std::string Name() const override;
  void Name(const std::string& name) override;
  void Activate() override;
  std::shared_ptr<host::IRange> Cells(int32_t row, int32_t column) override;
  std::shared_ptr<host::IRange> Range(const host::IRange& first, const host::IRange& last) override;

  // What the sheet holds.
  runtime::Variant Value(int32_t row, int32_t column) const;                      // Empty when never written
  const std::map<std::pair<int32_t, int32_t>, runtime::Variant>& Values() const;  // (row, column) -> value
  const std::vector<RangeSetting>& Settings() const;
  CellStyle StyleAt(int32_t row, int32_t column) const;
  std::vector<Area> MergedAreas() const;  // in the order they were merged
  std::optional<double> ColumnWidth(int32_t column) const;
  bool DisplayGridlines() const;
  void DisplayGridlines(bool value);

  // ... implementation members are the implementer's
};

class Workbook {
 public:
  const std::vector<std::shared_ptr<Worksheet>>& Sheets() const;  // in tab order
  std::shared_ptr<Worksheet> ActiveSheet() const;
  // ...
};

class Application : public host::IApplication {
 public:
  // host::IApplication
  host::IWorkbooks& Workbooks() override;
  host::IWorksheets& Worksheets() override;
  host::IWindow& ActiveWindow() override;
  std::shared_ptr<host::IWorksheet> ActiveSheet() override;

  const std::vector<std::shared_ptr<Workbook>>& AllWorkbooks() const;
  std::shared_ptr<Workbook> ActiveWorkbook() const;    // nothing when there is none
  std::shared_ptr<Worksheet> ActiveWorksheet() const;  // nothing when there is none
};

}  // namespace velmoric::workbook
