#include "xlsx/SheetWriter.h"

#include <algorithm>
#include <cmath>

#include "runtime/Error.h"
#include "runtime/Utf16.h"
#include "sheet/DisplayedText.h"
#include "sheet/Formula.h"

namespace velmoric::workbook {

using runtime::Variant;

void FailSave(const std::string& description) {
  runtime::Raise(kApplicationError, description);
}

namespace {

// The built-in number format the spreadsheet gives a cell that receives a date: the viewer's short date.
constexpr uint8_t kShortDateFormat = 14;

void Check(lxw_error error, const std::string& what) {
  if (error != LXW_NO_ERROR) FailSave(what + " failed: " + lxw_strerror(error));
}

// The file is XML in UTF-8: a byte that is not valid UTF-8 would make the whole file unreadable, so it is
// stored as the replacement character instead.
std::string ValidUtf8(const std::string& text) {
  return runtime::ToUtf8(runtime::ToUtf16(text));
}

std::string ColumnLetters(int32_t column) {
  std::string letters;
  for (; column > 0; column = (column - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
  }
  return letters;
}

std::string AreaName(const Area& area) {
  return ColumnLetters(area.firstColumn) + std::to_string(area.firstRow) + ":" +
         ColumnLetters(area.lastColumn) + std::to_string(area.lastRow);
}

// The object model keeps red in the lowest byte, the library in the highest; to the library 0 means
// "no colour", so black has a value of its own.
lxw_color_t ToLibraryColor(int32_t rgb) {
  const auto value = static_cast<uint32_t>(rgb);
  const lxw_color_t color = ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
  return color == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : color;
}

uint8_t ToLibraryAlignment(int32_t alignment) {
  switch (alignment) {
    case host::xlLeft:
      return LXW_ALIGN_LEFT;
    case host::xlRight:
      return LXW_ALIGN_RIGHT;
    case xlCenter:
      return LXW_ALIGN_CENTER;
    case xlFill:
      return LXW_ALIGN_FILL;
    case xlJustify:
      return LXW_ALIGN_JUSTIFY;
    case xlCenterAcrossSelection:
      return LXW_ALIGN_CENTER_ACROSS;
    case xlDistributed:
      return LXW_ALIGN_DISTRIBUTED;
    default:
      return LXW_ALIGN_NONE;  // xlGeneral
  }
}

uint8_t ToLibraryBorder(int32_t weight) {
  switch (weight) {
    case xlHairline:
      return LXW_BORDER_HAIR;
    case xlMedium:
      return LXW_BORDER_MEDIUM;
    case xlThick:
      return LXW_BORDER_THICK;
    default:
      return LXW_BORDER_THIN;
  }
}

void FillFormat(lxw_format* format, const CellStyle& style) {
  if (style.bold.value_or(false)) format_set_bold(format);
  if (style.italic.value_or(false)) format_set_italic(format);
  if (style.size) format_set_font_size(format, *style.size);
  if (style.fillColor) {
    format_set_pattern(format, LXW_PATTERN_SOLID);
    format_set_bg_color(format, ToLibraryColor(*style.fillColor));
  }
  if (style.horizontalAlignment) format_set_align(format, ToLibraryAlignment(*style.horizontalAlignment));
  if (style.numberFormat && !style.numberFormat->empty()) {
    format_set_num_format(format, ValidUtf8(*style.numberFormat).c_str());
  }
  if (style.borderWeight) format_set_border(format, ToLibraryBorder(*style.borderWeight));
}

// The model never lets merged areas overlap; a file with overlapping ones would be refused by the
// spreadsheet as damaged, so this is checked rather than trusted.
void CheckMergesDisjoint(const Worksheet& sheet, std::vector<Area> areas) {
  std::sort(areas.begin(), areas.end(), [](const Area& a, const Area& b) { return a.firstRow < b.firstRow; });
  for (std::size_t i = 0; i < areas.size(); ++i) {
    for (std::size_t j = i + 1; j < areas.size() && areas[j].firstRow <= areas[i].lastRow; ++j) {
      if (areas[i].Overlaps(areas[j])) {
        FailSave("The merged areas " + AreaName(areas[i]) + " and " + AreaName(areas[j]) + " of sheet \"" +
                 sheet.Name() + "\" overlap");
      }
    }
  }
}

// A header or footer text with the spreadsheet's codes: a text of the host's own has its & doubled so that it
// prints as it is.
std::string HeaderText(const std::string& text) {
  std::string escaped;
  for (const char c : ValidUtf8(text)) {
    escaped += c;
    if (c == '&') escaped += '&';
  }
  return escaped;
}

// A header or footer holds at most 255 bytes: the host's texts are cut (at a character's start) to leave
// room.
std::string Shortened(std::string text, std::size_t most) {
  if (text.size() <= most) return text;
  std::size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string HeaderOf(const PrintSetup& print) {
  return "&L" + Shortened(HeaderText(print.headerLeft), 100) + "&R" +
         Shortened(HeaderText(print.headerRight), 100);
}

std::string FooterOf(const PrintSetup& print) {
  return "&L" + Shortened(HeaderText(print.footerLeft), 80) + "&C" +
         Shortened(HeaderText(print.printedLabel), 60) + "&D&RSide &P av &N";
}

constexpr double kPointsPerInch = 72;
constexpr uint8_t kPaperA4 = 9;

// The page setup of the printed sheet: A4 landscape, the margins, the header and footer, the scale that
// makes it one page wide (a fixed scale rather than "fit to one page wide": spreadsheet programs ignore
// manual page breaks under the latter) and a manual break at the top of every page but the first, so that
// the printing program prints the pages laid out here (its printable height is at least theirs).
void WritePrintSetup(lxw_worksheet* target, const PrintSetup& print, const PageLayout& layout) {
  const Paper& paper = layout.paper;
  worksheet_set_paper(target, kPaperA4);
  worksheet_set_landscape(target);
  worksheet_set_margins(target, paper.left / kPointsPerInch, paper.right / kPointsPerInch,
                        paper.top / kPointsPerInch, paper.bottom / kPointsPerInch);
  lxw_header_footer_options header{};
  header.margin = paper.header / kPointsPerInch;
  Check(worksheet_set_header_opt(target, HeaderOf(print).c_str(), &header), "Setting the page header");
  lxw_header_footer_options footer{};
  footer.margin = paper.footer / kPointsPerInch;
  Check(worksheet_set_footer_opt(target, FooterOf(print).c_str(), &footer), "Setting the page footer");
  worksheet_set_print_scale(target, static_cast<uint16_t>(layout.scalePercent));
  std::vector<lxw_row_t> breaks;
  for (std::size_t page = 1; page < layout.pages.size() && breaks.size() < LXW_BREAKS_MAX; ++page) {
    breaks.push_back(static_cast<lxw_row_t>(layout.pages[page].firstRow - 1));
  }  // past the file format's limit, later pages break by height alone
  breaks.push_back(0);
  if (breaks.size() > 1) Check(worksheet_set_h_pagebreaks(target, breaks.data()), "Setting the page breaks");
}

}  // namespace

LibraryWorkbook::LibraryWorkbook(const std::string& path, bool constantMemory) {
  lxw_workbook_options options{};
  options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
  book_ = workbook_new_opt(path.c_str(), &options);
  if (book_ == nullptr) FailSave("Creating the workbook failed");
}

LibraryWorkbook::~LibraryWorkbook() {
  if (book_ != nullptr) lxw_workbook_free(book_);
}

void LibraryWorkbook::Close() {
  lxw_workbook* book = std::exchange(book_, nullptr);
  Check(workbook_close(book), "Writing the file");
}

// Neighbouring cells mostly share their style, so the last one found is tried first.
lxw_format* FormatCache::For(const CellStyle* style, bool shortDate) {
  if (style == nullptr && !shortDate) return nullptr;
  const bool dateFormat = shortDate && !(style != nullptr && style->numberFormat);
  static const CellStyle kEmptyStyle;
  const CellStyle& wanted = style != nullptr ? *style : kEmptyStyle;
  if (last_ != formats_.end() && last_->first.second == dateFormat && last_->first.first == wanted) {
    return last_->second;
  }
  auto key = std::make_pair(wanted, dateFormat);
  last_ = formats_.find(key);
  if (last_ != formats_.end()) return last_->second;
  lxw_format* format = workbook_add_format(book_);
  if (format == nullptr) FailSave("Creating a cell format failed");
  FillFormat(format, key.first);
  if (dateFormat) format_set_num_format_index(format, kShortDateFormat);
  last_ = formats_.emplace(std::move(key), format).first;
  return format;
}

namespace {

lxw_row_t Row(int32_t row) {
  return static_cast<lxw_row_t>(row - 1);
}

lxw_col_t Column(int32_t column) {
  return static_cast<lxw_col_t>(column - 1);
}

}  // namespace

SheetWriter::SheetWriter(lxw_workbook* book, FormatCache& formats, const std::string& name)
    : formats_(formats), name_(name) {
  const std::string valid = ValidUtf8(name);  // the library keeps a copy
  Check(workbook_validate_sheet_name(book, valid.c_str()), "Adding sheet \"" + name + "\"");
  target_ = workbook_add_worksheet(book, valid.c_str());
  if (target_ == nullptr) FailSave("Adding sheet \"" + name + "\" failed");
}

void SheetWriter::Write(const Worksheet& sheet, const PrintSetup* print, bool active) {
  evaluator_ = std::make_unique<FormulaEvaluator>(sheet);
  print_ = print;
  if (print_ != nullptr) layout_ = LayOutPages(sheet, *print_);
  const std::vector<Area> areas = sheet.MergedAreas();
  CheckMergesDisjoint(sheet, areas);
  AddMerges(areas);
  WriteCells(sheet);
  const CellKey end{kMaxRows + 1, 1};
  FillAreaBefore(end);
  MergeBefore(end);
  WriteLayout(sheet, active);
}

void SheetWriter::AddMerges(const std::vector<Area>& areas) {
  for (const Area& area : areas) pendingMerges_.emplace(CellKey{area.firstRow, area.firstColumn}, area);
}

void SheetWriter::WriteRow(const SealedRow& row, const std::vector<CellStyle>& styles,
                           std::optional<double> height) {
  sealedRows_ = true;
  rowHeight_ = height;
  for (const SealedCell& cell : row.cells) {
    const bool held = cell.value.type() != Variant::Type::Empty;
    const CellStyle* style = cell.style == kNoStyle ? nullptr : &styles[static_cast<std::size_t>(cell.style)];
    WriteCell({row.row, cell.column}, held ? &cell.value : nullptr, style, &cell.result);
  }
}

void SheetWriter::Finish(const Worksheet& sheet, const PrintSetup* print, const PageLayout* layout,
                         bool active) {
  print_ = print;
  if (layout != nullptr) layout_ = *layout;
  CheckMergesDisjoint(sheet, sheet.MergedAreas());
  const CellKey end{kMaxRows + 1, 1};
  FillAreaBefore(end);
  MergeBefore(end);
  WriteLayout(sheet, active);
}

// Every cell that has a value or a style, in row order: the style sweep with the values merged in.
void SheetWriter::WriteCells(const Worksheet& sheet) {
  const auto& values = sheet.Values();
  auto value = values.begin();
  sheet.ForEachStyle([&](const CellKey& cell, const CellStyle& style) {
    for (; value != values.end() && value->first < cell; ++value)
      WriteCell(value->first, &value->second, nullptr, nullptr);
    const bool hasValue = value != values.end() && value->first == cell;
    WriteCell(cell, hasValue ? &value->second : nullptr, &style, nullptr);
    if (hasValue) ++value;
  });
  for (; value != values.end(); ++value) WriteCell(value->first, &value->second, nullptr, nullptr);
}

// The library fills a merged area with blanks in the first cell's format. Merging when the walk reaches
// that first cell (the area's first in row order) lets the area's other cells, written after it, keep
// their own formats. An area within one row is merged without the library's fill: the walk writes those
// blanks itself where a cell of the area has nothing of its own (FillAreaBefore), so that each cell is
// written once. An area over several rows keeps the library's fill (such a sheet is not written row by
// row).
void SheetWriter::Merge(const Area& area, lxw_format* format) {
  const bool oneRow = area.firstRow == area.lastRow;
  Check(worksheet_merge_range(target_, Row(area.firstRow), Column(area.firstColumn), Row(area.lastRow),
                              Column(area.lastColumn), "", oneRow ? nullptr : format),
        "Merging " + name_ + "!" + AreaName(area));
  if (oneRow && format != nullptr) openArea_ = OpenArea{area, format, area.firstColumn + 1};
}

// The blanks of the merged area being written, in the cells before cell that the walk has passed.
void SheetWriter::FillAreaBefore(const CellKey& cell) {
  if (!openArea_) return;
  OpenArea& open = *openArea_;
  const bool inside = cell.first == open.area.firstRow && cell.second <= open.area.lastColumn;
  for (const int32_t end = inside ? cell.second : open.area.lastColumn + 1; open.next < end; ++open.next) {
    const CellKey blank{open.area.firstRow, open.next};
    CheckCell(worksheet_write_blank(target_, Row(blank.first), Column(blank.second), open.format), blank);
  }
  if (inside) {
    open.next = std::max(open.next, cell.second + 1);  // the walk writes cell itself
  } else {
    openArea_.reset();
  }
}

// The format the library's fill would give an empty cell: the merged area's, for its cells but the first.
lxw_format* SheetWriter::AreaFormat(const CellKey& cell) const {
  if (!openArea_ || cell.first != openArea_->area.firstRow || cell.second == openArea_->area.firstColumn)
    return nullptr;
  return openArea_->format;
}

// Merged areas whose first cell holds nothing go in where the walk passes them, so that everything is
// written in row order.
void SheetWriter::MergeBefore(const CellKey& cell) {
  while (!pendingMerges_.empty() && pendingMerges_.begin()->first < cell) {
    Merge(pendingMerges_.begin()->second, nullptr);
    pendingMerges_.erase(pendingMerges_.begin());
  }
}

// result is a formula's result when it is known already; otherwise the sheet's evaluator computes it.
void SheetWriter::WriteCell(const CellKey& cell, const Variant* value, const CellStyle* style,
                            const FormulaResult* result) {
  using Type = Variant::Type;
  const Type type = value != nullptr ? value->type() : Type::Empty;
  lxw_format* format = formats_.For(style, type == Type::Date);
  // The row before is finished first: the library ends a row when the next one's height is set.
  FillAreaBefore(cell);
  MergeBefore(cell);
  if (cell.first != heightRow_) SetRowHeight(cell.first);
  if (!pendingMerges_.empty() && pendingMerges_.begin()->first == cell) {
    Merge(pendingMerges_.begin()->second, format);
    pendingMerges_.erase(pendingMerges_.begin());
  }
  const lxw_row_t row = Row(cell.first);
  const lxw_col_t column = Column(cell.second);
  switch (type) {
    case Type::Empty:
      if (format == nullptr) format = AreaFormat(cell);
      if (format != nullptr) CheckCell(worksheet_write_blank(target_, row, column, format), cell);
      return;
    case Type::String:
      if (IsFormula(*value)) {
        return WriteFormula(cell, value->AsString(), format,
                            result != nullptr ? *result : evaluator_->Evaluate(cell.first, cell.second));
      }
      return CheckCell(worksheet_write_string(target_, row, column,
                                              ValidUtf8(ShownText(value->AsString())).c_str(), format),
                       cell);
    case Type::Boolean:
      return CheckCell(worksheet_write_boolean(target_, row, column, value->AsBool(), format), cell);
    case Type::Integer:
    case Type::Long:
    case Type::Double:
    case Type::Currency:
    case Type::Date:
      return WriteNumber(cell, CellNumber(*value), format);
    default:
      FailCell(cell, "the cell holds a value a spreadsheet cannot store");
  }
}

// A printed sheet gives each row the height its pages were laid out with, before the row's first cell; a
// sealed row comes with its own.
void SheetWriter::SetRowHeight(int32_t row) {
  heightRow_ = row;
  std::optional<double> height = rowHeight_;
  if (!sealedRows_) {
    if (!layout_ || row > layout_->lastRow) return;
    height = layout_->RowHeight(row);
  }
  if (!height || *height == RowHeightForFont(11)) return;
  Check(worksheet_set_row(target_, Row(row), *height, nullptr),
        "Setting the height of row " + std::to_string(row));
}

void SheetWriter::WriteNumber(const CellKey& cell, double number, lxw_format* format) {
  if (!std::isfinite(number)) FailCell(cell, "a spreadsheet cannot store " + std::to_string(number));
  CheckCell(worksheet_write_number(target_, Row(cell.first), Column(cell.second), number, format), cell);
}

// The formula goes in with the result the workbook computes for it, so that viewers which do not
// recalculate show the right value. An empty text result makes viewers recalculate a formula the
// workbook cannot compute.
void SheetWriter::WriteFormula(const CellKey& cell, const std::string& formula, lxw_format* format,
                               const FormulaResult& result) {
  const lxw_row_t row = Row(cell.first);
  const lxw_col_t column = Column(cell.second);
  const std::string valid = ValidUtf8(formula);
  const char* text = valid.c_str();
  switch (result.kind) {
    case FormulaResult::Kind::Number:
      return CheckCell(worksheet_write_formula_num(target_, row, column, text, format, result.number), cell);
    case FormulaResult::Kind::Error:
      return CheckCell(worksheet_write_formula_str(target_, row, column, text, format, result.error.c_str()),
                       cell);
    case FormulaResult::Kind::Unknown:
      return CheckCell(worksheet_write_formula_str(target_, row, column, text, format, ""), cell);
  }
}

void SheetWriter::FailCell(const CellKey& cell, const std::string& why) const {
  FailSave("Writing cell " + name_ + "!" + ColumnLetters(cell.second) + std::to_string(cell.first) +
           " failed: " + why);
}

// The message is only put together when the write failed: the cell writes are many.
void SheetWriter::CheckCell(lxw_error error, const CellKey& cell) const {
  if (error != LXW_NO_ERROR) FailCell(cell, lxw_strerror(error));
}

void SheetWriter::WriteLayout(const Worksheet& sheet, bool active) {
  for (const auto& [column, width] : sheet.ColumnWidths()) {
    Check(worksheet_set_column(target_, Column(column), Column(column), width, nullptr),
          "Setting the width of column " + ColumnLetters(column) + " of sheet \"" + name_ + "\"");
  }
  if (!sheet.DisplayGridlines()) worksheet_gridlines(target_, LXW_HIDE_ALL_GRIDLINES);
  if (print_ != nullptr) {
    WritePrintSetup(target_, *print_, *layout_);
  } else {
    worksheet_set_landscape(target_);
    worksheet_fit_to_pages(target_, 1, 0);
  }
  if (active) worksheet_activate(target_);
}

// The library writes a merged area's other cells as blanks when the area is merged: an area over several rows
// would reach ahead of the walk, so such a workbook is written with every row held until the end.
bool RowByRow(const Workbook& book) {
  for (const auto& sheet : book.Sheets()) {
    for (const Area& area : sheet->MergedAreas()) {
      if (area.firstRow != area.lastRow) return false;
    }
  }
  return true;
}

}  // namespace velmoric::workbook
