#pragma once

#include <cstdint>
#include <functional>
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
//
// It behaves like the spreadsheet application where the report can tell: a new workbook has one sheet "Ark1",
// a new sheet goes before the active one and becomes active, sheet names are checked, and a setting the
// application would refuse (a cell outside the sheet, a font size of 0, an unknown alignment) raises
// runtime error 1004 with a description of what was wrong.
namespace velmoric::workbook {

inline constexpr int32_t kMaxRows = 1048576;
inline constexpr int32_t kMaxColumns = 16384;
// The longest text a cell holds, in characters (UTF-16 code units).
inline constexpr std::size_t kMaxCellText = 32767;
// Error number the spreadsheet application raises for a refused operation.
inline constexpr int32_t kApplicationError = 1004;

// Horizontal alignments and border weights of the object model besides those of host/Spreadsheet.h.
inline constexpr int32_t xlGeneral = 1;
inline constexpr int32_t xlCenter = -4108;
inline constexpr int32_t xlFill = 5;
inline constexpr int32_t xlJustify = -4130;
inline constexpr int32_t xlCenterAcrossSelection = 7;
inline constexpr int32_t xlDistributed = -4117;
inline constexpr int32_t xlHairline = 1;
inline constexpr int32_t xlMedium = -4138;
inline constexpr int32_t xlThick = 4;

struct Area {
  int32_t firstRow = 1;
  int32_t firstColumn = 1;
  int32_t lastRow = 1;
  int32_t lastColumn = 1;
  bool Contains(int32_t row, int32_t column) const {
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
  }
  bool Overlaps(const Area& other) const {
    return firstRow <= other.lastRow && other.firstRow <= lastRow && firstColumn <= other.lastColumn &&
           other.firstColumn <= lastColumn;
  }
  bool IsSingleCell() const { return firstRow == lastRow && firstColumn == lastColumn; }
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
  auto operator<=>(const CellStyle&) const = default;
};

using CellKey = std::pair<int32_t, int32_t>;  // (row, column)

class Workbook;
class RowSink;

// What a sheet keeps in memory of the rows it has sealed: how far they print and how high each is.
struct SealedSummary {
  int32_t lastRow = 0;              // the last sealed row with a value, a fill, a border or a merged area
  int32_t lastColumn = 0;           // likewise, the last column
  std::vector<double> largestFont;  // per sealed row (row 1 first): the largest font size set; 0 for none
  double LargestFont(int32_t row) const {
    const auto index = static_cast<std::size_t>(row - 1);
    return index < largestFont.size() ? largestFont[index] : 0;
  }
};

class Worksheet : public host::IWorksheet {
 public:
  // A sheet of its own; one that a workbook holds is made by the workbook.
  explicit Worksheet(std::string name);
  ~Worksheet() override;

  // host::IWorksheet
  std::string Name() const override;
  // Error 1004 for a name of no or more than 31 characters, with one of : \ / ? * [ ], beginning or ending
  // with an apostrophe, or held by another sheet of the same workbook (letter case ignored).
  void Name(const std::string& name) override;
  // Makes this the active sheet of its workbook and that workbook the active one.
  void Activate() override;
  // Error 1004 outside rows 1..1048576 or columns 1..16384.
  std::shared_ptr<host::IRange> Cells(int32_t row, int32_t column) override;
  // Error 1004 when either range belongs to another sheet.
  std::shared_ptr<host::IRange> Range(const host::IRange& first, const host::IRange& last) override;

  // What the sheet holds. Writing the empty text (or Empty, or Null) leaves a cell empty, as the spreadsheet
  // does, so such a cell reads back as Empty here, exactly like a cell that was never written. A text that
  // is a plain number in the regional form (see TypedText) is held as that number, as the spreadsheet reads
  // a text it is given; a text of more than kMaxCellText characters is refused with error 1004. A formula is
  // held as the text it was given ("=SUM(D8:D10)"), and so is a text with the spreadsheet's apostrophe
  // prefix ("'=1+1"), which the cell shows without the apostrophe and never takes as a formula.
  runtime::Variant Value(int32_t row, int32_t column) const;  // Empty when empty; sealed cells too
  const std::map<CellKey, runtime::Variant>& Values() const;  // the cells that hold something, unsealed
  const std::vector<RangeSetting>& Settings() const;          // every setting, in the order made
  // The style of one cell: one pass over the settings, meant for checking a few cells.
  CellStyle StyleAt(int32_t row, int32_t column) const;
  // The style of every cell that any font, fill, alignment, number format or border setting touched,
  // resolved in one sweep over the settings (work in proportion to the cells the settings cover).
  std::map<CellKey, CellStyle> Styles() const;
  // The same, handed out cell by cell in row order (row, then column) without holding them all.
  void ForEachStyle(const std::function<void(const CellKey& cell, const CellStyle& style)>& visit) const;
  // Merged areas never overlap: merging over existing ones replaces them by the bounding box of all. Merging
  // a single cell merges nothing. The values in a merged area are kept; the first cell's is the one shown.
  std::vector<Area> MergedAreas() const;  // in the order they were merged (sealed ones first)
  std::optional<double> ColumnWidth(int32_t column) const;
  const std::map<int32_t, double>& ColumnWidths() const;  // column -> width, for the columns that have one
  bool DisplayGridlines() const;
  void DisplayGridlines(bool value);

  // ---- Sealed rows ----
  // A sheet written from the top down can hand its finished rows on while it is written, so that it holds
  // only the rows still being written. Sealing turns every row above a row into final rows: each cell with
  // its value, its resolved style and, for a formula, its result, handed to the sheet's sink (a RowStore of
  // its own unless StreamTo gave another) in row order. The sealed cells leave Values(), the settings within
  // sealed rows leave Settings(), and one that reaches across is cut to the rows below. A formula above the
  // row that reads a row below it (or one below that reads above) moves the seal up to it, so that no result
  // is sealed that could still change. A sheet with a merged area over several rows seals nothing.
  //
  // Writing a value, a setting or a merge into a sealed row, or a formula that reads one, is kept as
  // always, and marks the sheet touched late: a writer then takes the sealed rows back first (Unseal).
  void StreamTo(std::shared_ptr<RowSink> sink);
  RowSink* Sink() const;
  void SealRowsBefore(int32_t row);
  // Seals the rows above the highest row written to since the last call; nothing when none was.
  void SealRowsAboveWriting();
  int32_t SealedBefore() const;  // rows before this are sealed; 1 when none are
  bool TouchedLate() const;
  const SealedSummary& Summary() const;
  // Takes the sealed rows back from the sink: their values (a value written later to the same cell wins)
  // and their resolved styles as the earliest settings, under those made later. The sheet is then as it
  // would be had it never sealed.
  void Unseal();
  // Every cell that holds something, sealed ones included, in row order; calls visit(cell, value).
  void ForEachValue(const std::function<void(const CellKey& cell, const runtime::Variant& value)>& visit);
  std::size_t CellCount() const;  // the cells that hold something, sealed ones included

  struct State;

 private:
  friend class Workbook;
  std::shared_ptr<State> state_;
};

// A workbook: its sheets in tab order and the active one. Made by Application (Workbooks().Add()) or by
// Create(); either way it starts with one sheet "Ark1".
class Workbook : public std::enable_shared_from_this<Workbook> {
  struct Key {
    explicit Key() = default;
  };

 public:
  static std::shared_ptr<Workbook> Create();
  explicit Workbook(Key) {}

  const std::vector<std::shared_ptr<Worksheet>>& Sheets() const;  // in tab order
  std::shared_ptr<Worksheet> ActiveSheet() const;
  // A new sheet "Ark<n>" (the next number this workbook has not used) before the active sheet; it becomes
  // the active sheet.
  std::shared_ptr<Worksheet> AddSheet();
  // The sheet of that name, letter case ignored; nothing when there is none.
  std::shared_ptr<Worksheet> FindSheet(const std::string& name) const;

 private:
  friend class Worksheet;
  friend class Application;

  std::shared_ptr<Worksheet> NewSheet(std::string name);
  void Activate(const Worksheet& sheet);

  std::vector<std::shared_ptr<Worksheet>> sheets_;
  std::size_t active_ = 0;
  int32_t sheetsMade_ = 0;
  // The application's active-workbook slot, when an application holds this workbook.
  std::weak_ptr<std::shared_ptr<Workbook>> applicationActive_;
};

class Application : public host::IApplication {
 public:
  Application();
  ~Application() override;

  // host::IApplication
  host::IWorkbooks& Workbooks() override;
  host::IWorksheets& Worksheets() override;                  // error 91 without a workbook
  host::IWindow& ActiveWindow() override;                    // error 91 without a workbook
  std::shared_ptr<host::IWorksheet> ActiveSheet() override;  // nothing without a workbook

  const std::vector<std::shared_ptr<Workbook>>& AllWorkbooks() const;
  std::shared_ptr<Workbook> ActiveWorkbook() const;    // nothing when there is none
  std::shared_ptr<Worksheet> ActiveWorksheet() const;  // nothing when there is none

 private:
  class WorkbooksImpl;
  class WorksheetsImpl;
  class WindowImpl;

  std::vector<std::shared_ptr<Workbook>> workbooks_;
  std::shared_ptr<std::shared_ptr<Workbook>> active_;
  std::unique_ptr<WorkbooksImpl> workbooksObject_;
  std::unique_ptr<WorksheetsImpl> worksheetsObject_;
  std::unique_ptr<WindowImpl> windowObject_;
};

}  // namespace velmoric::workbook
