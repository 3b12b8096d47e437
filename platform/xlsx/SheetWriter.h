#pragma once

#include <xlsxwriter.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pages/PageLayout.h"
#include "sheet/FormulaEvaluator.h"
#include "sheet/MemoryWorkbook.h"
#include "sheet/SealedRows.h"

// The writing of sheets into a libxlsxwriter workbook, for the .xlsx saves (XlsxFile, XlsxStream).
namespace velmoric::workbook {

// Raises runtime error 1004 with the description.
[[noreturn]] void FailSave(const std::string& description);

// Owns the library's workbook until it is closed (which writes the file and frees it). In constant-memory
// mode the library keeps one row of a sheet at a time and writes it out when a later row begins: the cells
// must come in row order, and a cell of a row already written would be lost without a word.
class LibraryWorkbook {
 public:
  LibraryWorkbook(const std::string& path, bool constantMemory);
  ~LibraryWorkbook();
  LibraryWorkbook(const LibraryWorkbook&) = delete;
  LibraryWorkbook& operator=(const LibraryWorkbook&) = delete;

  lxw_workbook* Get() const { return book_; }
  void Close();

 private:
  lxw_workbook* book_ = nullptr;
};

// One library format per distinct cell style, made on first use.
class FormatCache {
 public:
  explicit FormatCache(lxw_workbook* book) : book_(book) {}

  // Nothing for a cell without style; shortDate gives the cell the short-date format unless it has one.
  lxw_format* For(const CellStyle* style, bool shortDate);

 private:
  lxw_workbook* book_;
  std::map<std::pair<CellStyle, bool>, lxw_format*> formats_;
  std::map<std::pair<CellStyle, bool>, lxw_format*>::const_iterator last_ = formats_.end();
};

// Writes one sheet: either the whole sheet as it stands in memory (Write), or its sealed rows as they come
// (WriteRow) and then the rest of it (Finish). Both make the same library calls in the same order.
class SheetWriter {
 public:
  // Adds the sheet, under its name, to the library's workbook.
  SheetWriter(lxw_workbook* book, FormatCache& formats, const std::string& name);

  // The library's sheet.
  lxw_worksheet* Target() const { return target_; }

  // The whole sheet; with print, the printed page of PageLayout (see SaveXlsx).
  void Write(const Worksheet& sheet, const PrintSetup* print, bool active);

  // The merged areas (each within one row) among sealed rows still to come.
  void AddMerges(const std::vector<Area>& areas);
  // A sealed row, its style indexes into styles; height is the row's height when it has one.
  void WriteRow(const SealedRow& row, const std::vector<CellStyle>& styles, std::optional<double> height);
  // What follows the last sealed row: the sheet's merged areas not yet in, its column widths, gridlines and
  // printed page, laid out as layout (for print). The sheet holds no unsealed cells.
  void Finish(const Worksheet& sheet, const PrintSetup* print, const PageLayout* layout, bool active);

 private:
  void WriteCells(const Worksheet& sheet);
  void Merge(const Area& area, lxw_format* format);
  void FillAreaBefore(const CellKey& cell);
  lxw_format* AreaFormat(const CellKey& cell) const;
  void MergeBefore(const CellKey& cell);
  void WriteCell(const CellKey& cell, const runtime::Variant* value, const CellStyle* style,
                 const FormulaResult* result);
  void SetRowHeight(int32_t row);
  void WriteNumber(const CellKey& cell, double number, lxw_format* format);
  void WriteFormula(const CellKey& cell, const std::string& formula, lxw_format* format,
                    const FormulaResult& result);
  [[noreturn]] void FailCell(const CellKey& cell, const std::string& why) const;
  void CheckCell(lxw_error error, const CellKey& cell) const;
  void WriteLayout(const Worksheet& sheet, bool active);

  FormatCache& formats_;
  std::string name_;
  std::unique_ptr<FormulaEvaluator> evaluator_;  // for a sheet written from memory
  const PrintSetup* print_ = nullptr;
  std::optional<PageLayout> layout_;
  bool sealedRows_ = false;                // written from sealed rows, each with its own height
  std::optional<double> rowHeight_;        // the height of the sealed row being written
  int32_t heightRow_ = 0;                  // the last row whose height was set
  std::map<CellKey, Area> pendingMerges_;  // by first cell, until the walk reaches it
  struct OpenArea {
    Area area;
    lxw_format* format;
    int32_t next;  // the first column the walk has not passed
  };
  std::optional<OpenArea> openArea_;  // the merged area within one row that the walk is in
  lxw_worksheet* target_ = nullptr;
};

// False when a sheet has a merged area over several rows: the library fills such an area ahead of the walk,
// so the workbook is written with every row held until the end.
bool RowByRow(const Workbook& book);

}  // namespace velmoric::workbook
