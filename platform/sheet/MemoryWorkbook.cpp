/*
 * An in-memory spreadsheet model. Cell writes and formatting calls arrive through SheetRange
 * objects, which forward them to the shared Worksheet::State: values are normalised by CellValue,
 * settings are recorded, and merges are kept from overlapping. Workbook owns its sheets in tab
 * order and an index to the active one. Application owns its workbooks and one heap-held slot
 * naming the active workbook; each workbook keeps a weak link to that slot so that activating a
 * sheet also updates the application. Reads of rows before sealedBefore that the sheet no longer
 * holds fall back to the sheet's sink.
 */
#include "sheet/MemoryWorkbook.h"

#include <algorithm>
#include <array>

#include "runtime/Error.h"
#include "runtime/Regional.h"
#include "runtime/Strings.h"
#include "runtime/Utf16.h"
#include "sheet/CellStyles.h"
#include "sheet/Formula.h"
#include "sheet/SealedRows.h"
#include "sheet/TypedText.h"
#include "sheet/WorksheetState.h"

namespace velmoric::workbook {

using runtime::Variant;

namespace {

// Every refusal raises error 1004 (kApplicationError) with the description, and it never returns.
[[noreturn]] void Refuse(const std::string& description) {
  runtime::Raise(kApplicationError, description);
}

void CheckSheetNameForm(const std::string& name) {
  // The length is counted in UTF-16 units, so a character outside the Basic Multilingual Plane
  // counts as two toward the limit of 31.
  const std::size_t length = runtime::Utf16Length(name);
  if (length == 0 || length > 31) {
    Refuse("A sheet name must have 1 to 31 characters: \"" + name + "\"");
  }
  if (name.find_first_of(":\\/?*[]") != std::string::npos) {
    Refuse("A sheet name cannot contain any of : \\ / ? * [ ]: \"" + name + "\"");
  }
  // front() and back() are only reached after the length check has refused an empty name.
  if (name.front() == '\'' || name.back() == '\'') {
    Refuse("A sheet name cannot begin or end with an apostrophe: \"" + name + "\"");
  }
}

void CheckCell(int32_t row, int32_t column) {
  if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns) {
    Refuse("Cell (" + std::to_string(row) + ", " + std::to_string(column) +
           ") is outside the sheet (rows 1 to 1048576, columns 1 to 16384)");
  }
}

// Gives the smallest area covering both. For example, (1,1,2,2) and (3,4,3,4) give (1,1,3,4).
Area BoundingBox(const Area& a, const Area& b) {
  return Area{std::min(a.firstRow, b.firstRow), std::min(a.firstColumn, b.firstColumn),
              std::max(a.lastRow, b.lastRow), std::max(a.lastColumn, b.lastColumn)};
}

}  // namespace

namespace {

// What a value written into a cell becomes, as the spreadsheet takes it: a text that is a plain number in the
// regional form is that number; a formula ("=...") and a text with the apostrophe prefix stay texts. A text
// longer than a cell holds is refused.
Variant CellValue(const Variant& value) {
  if (value.type() != Variant::Type::String) return value;
  const std::string& text = value.AsString();
  const bool prefixed = !text.empty() && text.front() == '\'';
  // The apostrophe prefix does not count toward the limit, so "'abc" has length 3.
  const std::size_t length = runtime::Utf16Length(text) - (prefixed ? 1 : 0);
  if (length > kMaxCellText) {
    Refuse("A cell holds at most " + std::to_string(kMaxCellText) + " characters; the text has " +
           std::to_string(length));
  }
  // The length is checked before this return, so an overlong formula or prefixed text is refused
  // too. Only a text that is none of these reaches PlainNumber. With "," as the group separator
  // and "." as the decimal separator, "1,234.5" becomes 1234.5.
  if (text.empty() || text.front() == '=' || prefixed) return value;
  if (const std::optional<double> number = PlainNumber(text, runtime::Regional())) return Variant(*number);
  return value;
}

}  // namespace

void Worksheet::State::SetValue(const Area& area, const Variant& given) {
  using Type = Variant::Type;
  // Objects are refused before anything is touched or recorded.
  if (given.type() == Type::Object) runtime::Raise(runtime::ErrorNumber::TypeMismatch);
  const Variant value = CellValue(given);
  Touch(area);
  // The read areas are worked out once for the whole area, not once per cell.
  const std::optional<std::vector<Area>> reads =
      IsFormula(value) ? std::optional(ReadsOf(value.AsString())) : std::nullopt;
  if (reads) TouchReads(*reads);
  const Type type = value.type();
  // The spreadsheet keeps no empty text: writing it (or nothing) empties the cell.
  const bool clears =
      type == Type::Empty || type == Type::Null || (type == Type::String && value.AsString().empty());
  for (int32_t row = area.firstRow; row <= area.lastRow; ++row) {
    for (int32_t column = area.firstColumn; column <= area.lastColumn; ++column) {
      const CellKey cell{row, column};
      // Sheets are mostly written in reading order: a cell past the last one needs no search.
      const bool pastLast = values.empty() || values.rbegin()->first < cell;
      // For a cell in a sealed row, clearedLate records whether the latest write emptied it. A
      // later non-empty write takes it out of that set again.
      if (row < sealedBefore) {
        if (clears) {
          clearedLate.insert(cell);
        } else {
          clearedLate.erase(cell);
        }
      }
      if (reads) {
        formulaReads.insert_or_assign(cell, *reads);
      } else if (!formulaReads.empty()) {
        formulaReads.erase(cell);
      }
      if (clears) {
        // A cell past the last key cannot be in the map, so there is nothing to erase.
        if (!pastLast) values.erase(cell);
      } else if (pastLast) {
        // CellKey compares row, then column. If the last key is (3,5), writing (3,6) or (4,1)
        // appends at the end without a search.
        values.emplace_hint(values.end(), cell, value);
      } else {
        values.insert_or_assign(cell, value);
      }
    }
  }
}

// The spreadsheet never lets merged areas overlap: a merge that touches existing ones takes them in, growing
// to the bounding box of all of them. Values in the area stay where they are (nothing is thrown away); only
// the first cell's value shows.
void Worksheet::State::Merge(const Area& area) {
  // The setting is recorded even when the merge then changes nothing (a single cell, or an area
  // already merged).
  Record(area, Setting::Merge, Variant());
  // A merge that reaches a sealed row takes the sealed areas in as well (the sheet is touched late then).
  if (area.firstRow < sealedBefore) {
    // Putting the sealed merges at the front keeps MergedAreas in sealed-first order.
    merged.insert(merged.begin(), sealedMerges.begin(), sealedMerges.end());
    sealedMerges.clear();
  }
  Area box = area;
  // The passes repeat until one adds nothing, because a grown box can overlap an area that an
  // earlier pass skipped. Take [B=(2,1,3,1), A=(1,3,2,3)] and merge (1,1,1,3). The first pass
  // skips B, and A grows the box to (1,1,2,3). The second pass finds that B now overlaps, giving
  // (1,1,3,3).
  for (bool grew = true; grew;) {
    grew = false;
    for (const Area& existing : merged) {
      if (existing.Overlaps(box) && BoundingBox(existing, box) != box) {
        box = BoundingBox(existing, box);
        grew = true;
      }
    }
  }
  if (box.IsSingleCell()) return;
  if (std::find(merged.begin(), merged.end(), box) != merged.end()) return;  // merged already
  // When the loop ends, every overlapping area lies inside box, so removing them loses no cells
  // from the merged set.
  std::erase_if(merged, [&box](const Area& existing) { return existing.Overlaps(box); });
  merged.push_back(box);
}

void Worksheet::State::SetColumnWidth(const Area& area, double width) {
  // The negated test also refuses NaN, because every comparison with NaN is false.
  if (!(width >= 0 && width <= 255)) Refuse("A column width must lie between 0 and 255");
  Record(area, Setting::ColumnWidth, width);
  for (int32_t column = area.firstColumn; column <= area.lastColumn; ++column) {
    // A later width for the same column overwrites the earlier one, while the recorded settings
    // keep both.
    columnWidths[column] = width;
  }
}

namespace {

// A rectangle of one sheet. Font, Interior and Borders are the range itself seen through those interfaces.
class SheetRange final : public host::IRange,
                         public host::IFont,
                         public host::IInterior,
                         public host::IBorders {
 public:
  // The range shares ownership of the state, so it stays usable after the Worksheet object that
  // made it is gone.
  SheetRange(std::shared_ptr<Worksheet::State> sheet, Area area) : sheet_(std::move(sheet)), area_(area) {}

  const Worksheet::State* Sheet() const { return sheet_.get(); }

  // host::IRange
  int32_t Row() const override { return area_.firstRow; }
  int32_t Column() const override { return area_.firstColumn; }
  int32_t LastRow() const override { return area_.lastRow; }
  int32_t LastColumn() const override { return area_.lastColumn; }
  // A write fills every cell of the area, but a read gives only the top-left cell.
  void Value(const Variant& value) override { sheet_->SetValue(area_, value); }
  Variant Value() const override { return sheet_->ValueAt(area_.firstRow, area_.firstColumn); }
  // All three views return this same object, so font, fill and border settings apply to this
  // range's area.
  host::IFont& Font() override { return *this; }
  host::IInterior& Interior() override { return *this; }
  host::IBorders& Borders() override { return *this; }
  void Merge() override { sheet_->Merge(area_); }
  void HorizontalAlignment(int32_t alignment) override;
  void NumberFormat(const std::string& format) override { Record(Setting::NumberFormat, format); }
  void ColumnWidth(double width) override { sheet_->SetColumnWidth(area_, width); }

  // host::IFont
  void Bold(bool value) override { Record(Setting::Bold, value); }
  void Size(double points) override;
  void Italic(bool value) override { Record(Setting::Italic, value); }
  // host::IInterior
  void Color(int32_t rgb) override;
  // host::IBorders
  void Weight(int32_t weight) override;

 private:
  void Record(Setting setting, Variant value) { sheet_->Record(area_, setting, std::move(value)); }

  std::shared_ptr<Worksheet::State> sheet_;
  Area area_;
};

void SheetRange::HorizontalAlignment(int32_t alignment) {
  static constexpr std::array kKnown{
      xlGeneral,    host::xlLeft, xlCenter, host::xlRight, xlFill, xlJustify, xlCenterAcrossSelection,
      xlDistributed};
  // Any value outside the eight accepted constants is refused before it is recorded.
  if (std::find(kKnown.begin(), kKnown.end(), alignment) == kKnown.end()) {
    Refuse("Unknown horizontal alignment " + std::to_string(alignment));
  }
  Record(Setting::HorizontalAlignment, alignment);
}

void SheetRange::Size(double points) {
  // As with widths, the negated test also refuses NaN.
  if (!(points >= 1 && points <= 409)) Refuse("A font size must lie between 1 and 409 points");
  Record(Setting::Size, points);
}

void SheetRange::Color(int32_t rgb) {
  // Only 24-bit RGB values from 0 to 0xFFFFFF are accepted.
  if (rgb < 0 || rgb > 0xFFFFFF) Refuse("Unknown colour " + std::to_string(rgb));
  Record(Setting::FillColor, rgb);
}

void SheetRange::Weight(int32_t weight) {
  if (weight != xlHairline && weight != host::xlThin && weight != xlMedium && weight != xlThick) {
    Refuse("Unknown border weight " + std::to_string(weight));
  }
  Record(Setting::BorderWeight, weight);
}

}  // namespace

// ---- Worksheet ----

Worksheet::Worksheet(std::string name) : state_(std::make_shared<State>()) {
  // A new sheet has no workbook yet, so only the form of its name is checked.
  CheckSheetNameForm(name);
  state_->name = std::move(name);
}

Worksheet::~Worksheet() = default;

std::string Worksheet::Name() const {
  return state_->name;
}

void Worksheet::Name(const std::string& name) {
  CheckSheetNameForm(name);
  // The duplicate check runs only while the owning workbook is alive. FindSheet ignores case, and
  // a match on this same sheet is allowed, so renaming "Ark1" to "ARK1" succeeds.
  if (auto book = state_->book.lock()) {
    auto holder = book->FindSheet(name);
    if (holder && holder.get() != this) Refuse("The workbook already has a sheet named \"" + name + "\"");
  }
  state_->name = name;
}

void Worksheet::Activate() {
  // On a sheet without a live workbook, this does nothing.
  if (auto book = state_->book.lock()) book->Activate(*this);
}

std::shared_ptr<host::IRange> Worksheet::Cells(int32_t row, int32_t column) {
  CheckCell(row, column);
  // Each call makes a new range object over the same shared state.
  return std::make_shared<SheetRange>(state_, Area{row, column, row, column});
}

std::shared_ptr<host::IRange> Worksheet::Range(const host::IRange& first, const host::IRange& last) {
  for (const host::IRange* range : {&first, &last}) {
    const auto* own = dynamic_cast<const SheetRange*>(range);
    // A range of another IRange implementation passes the sheet check and is only bounds-checked.
    if (own != nullptr && own->Sheet() != state_.get()) Refuse("A range cannot span two sheets");
    CheckCell(range->Row(), range->Column());
    CheckCell(range->LastRow(), range->LastColumn());
  }
  const Area a{first.Row(), first.Column(), first.LastRow(), first.LastColumn()};
  const Area b{last.Row(), last.Column(), last.LastRow(), last.LastColumn()};
  // Because the result is the bounding box, the order of the two ranges does not matter.
  // Cells(5,2) with Cells(1,4) gives rows 1..5 and columns 2..4.
  return std::make_shared<SheetRange>(state_, BoundingBox(a, b));
}

Variant Worksheet::State::ValueAt(int32_t row, int32_t column) const {
  auto found = values.find({row, column});
  // A value held in memory wins, even in a sealed row.
  if (found != values.end()) return found->second;
  // Rows at or below the seal, and sheets without a sink, give Empty for a missing cell.
  if (row >= sealedBefore || !sink) return Variant();
  return sink->FinishedValue(row, column).value_or(Variant());
}

Variant Worksheet::Value(int32_t row, int32_t column) const {
  return state_->ValueAt(row, column);
}

const std::map<CellKey, Variant>& Worksheet::Values() const {
  return state_->values;
}

const std::vector<RangeSetting>& Worksheet::Settings() const {
  return state_->settings;
}

CellStyle Worksheet::StyleAt(int32_t row, int32_t column) const {
  CellStyle style;
  for (const RangeSetting& setting : state_->settings) {
    // Settings are applied in the order they were made, so a later setting overwrites an earlier
    // one. This costs one pass over all settings per call.
    if (IsStyleSetting(setting.setting) && setting.area.Contains(row, column)) ApplySetting(style, setting);
  }
  return style;
}

std::map<CellKey, CellStyle> Worksheet::Styles() const {
  std::map<CellKey, CellStyle> styles;
  ForEachStyle([&styles](const CellKey& cell, const CellStyle& style) {
    // The hint at the end relies on the cells being visited in row order.
    styles.emplace_hint(styles.end(), cell, style);
  });
  return styles;
}

void Worksheet::ForEachStyle(const std::function<void(const CellKey&, const CellStyle&)>& visit) const {
  ForEachCellStyle(state_->settings, visit);
}

std::vector<Area> Worksheet::MergedAreas() const {
  std::vector<Area> areas = state_->sealedMerges;
  areas.insert(areas.end(), state_->merged.begin(), state_->merged.end());
  return areas;
}

std::optional<double> Worksheet::ColumnWidth(int32_t column) const {
  auto found = state_->columnWidths.find(column);
  if (found == state_->columnWidths.end()) return std::nullopt;
  return found->second;
}

const std::map<int32_t, double>& Worksheet::ColumnWidths() const {
  return state_->columnWidths;
}

bool Worksheet::DisplayGridlines() const {
  return state_->displayGridlines;
}

void Worksheet::DisplayGridlines(bool value) {
  state_->displayGridlines = value;
}

// ---- Workbook ----

std::shared_ptr<Workbook> Workbook::Create() {
  // Key is private, so only Workbook's own members can construct a workbook. It must be owned by a
  // shared_ptr before NewSheet calls weak_from_this.
  auto book = std::make_shared<Workbook>(Key{});
  book->sheets_.push_back(book->NewSheet("Ark1"));
  // Starting the count at 1 makes the next AddSheet try "Ark2".
  book->sheetsMade_ = 1;
  return book;
}

std::shared_ptr<Worksheet> Workbook::NewSheet(std::string name) {
  auto sheet = std::make_shared<Worksheet>(std::move(name));
  // The sheet holds only a weak link back, so workbook and sheet do not keep each other alive.
  sheet->state_->book = weak_from_this();
  return sheet;
}

const std::vector<std::shared_ptr<Worksheet>>& Workbook::Sheets() const {
  return sheets_;
}

std::shared_ptr<Worksheet> Workbook::ActiveSheet() const {
  return sheets_.at(active_);
}

// Like the spreadsheet, numbering follows the sheets this workbook has made, not the gaps left by renames.
std::shared_ptr<Worksheet> Workbook::AddSheet() {
  std::string name;
  // Names already taken are skipped. If "Ark1" was renamed "ark2", the next sheet becomes "Ark3",
  // because FindSheet ignores case.
  do {
    name = "Ark" + std::to_string(++sheetsMade_);
  } while (FindSheet(name));
  // Inserting at the active index puts the new sheet before the active one. The unchanged active_
  // then points at the new sheet, which makes it active.
  sheets_.insert(sheets_.begin() + static_cast<std::ptrdiff_t>(active_), NewSheet(name));
  return sheets_[active_];
}

std::shared_ptr<Worksheet> Workbook::FindSheet(const std::string& name) const {
  const std::string wanted = runtime::LCase(name);
  for (const auto& sheet : sheets_) {
    // Returns the first sheet whose name matches after both sides are lowercased.
    if (runtime::LCase(sheet->Name()) == wanted) return sheet;
  }
  return nullptr;
}

void Workbook::Activate(const Worksheet& sheet) {
  for (std::size_t i = 0; i < sheets_.size(); ++i) {
    // A sheet not in this workbook leaves active_ as it was.
    if (sheets_[i].get() == &sheet) active_ = i;
  }
  // When an application holds this workbook, this makes it the application's active workbook.
  if (auto slot = applicationActive_.lock()) *slot = shared_from_this();
}

// ---- Application ----

class Application::WorkbooksImpl final : public host::IWorkbooks {
 public:
  explicit WorkbooksImpl(Application& app) : app_(app) {}
  void Add() override {
    auto book = Workbook::Create();
    // Sharing the slot lets Workbook::Activate update the application's active workbook.
    book->applicationActive_ = app_.active_;
    app_.workbooks_.push_back(book);
    *app_.active_ = book;
  }
  int32_t Count() const override { return static_cast<int32_t>(app_.workbooks_.size()); }

 private:
  Application& app_;
};

class Application::WorksheetsImpl final : public host::IWorksheets {
 public:
  explicit WorksheetsImpl(Application& app) : app_(app) {}
  // active_ holds a workbook here, because Worksheets() raises error 91 before handing out this
  // object.
  std::shared_ptr<host::IWorksheet> Add() override { return (*app_.active_)->AddSheet(); }

 private:
  Application& app_;
};

class Application::WindowImpl final : public host::IWindow {
 public:
  explicit WindowImpl(Application& app) : app_(app) {}
  // Reached only through ActiveWindow(), which has already checked for a workbook.
  void DisplayGridlines(bool value) override { (*app_.active_)->ActiveSheet()->DisplayGridlines(value); }

 private:
  Application& app_;
};

// The slot is allocated once and never replaced, so the weak links held by workbooks stay valid
// while the application lives. The three helpers keep a reference to this application.
Application::Application()
    : active_(std::make_shared<std::shared_ptr<Workbook>>()),
      workbooksObject_(std::make_unique<WorkbooksImpl>(*this)),
      worksheetsObject_(std::make_unique<WorksheetsImpl>(*this)),
      windowObject_(std::make_unique<WindowImpl>(*this)) {}

Application::~Application() = default;

host::IWorkbooks& Application::Workbooks() {
  return *workbooksObject_;
}

host::IWorksheets& Application::Worksheets() {
  // Error 91 when no workbook has been added.
  if (!*active_) runtime::Raise(runtime::ErrorNumber::ObjectNotSet);
  return *worksheetsObject_;
}

host::IWindow& Application::ActiveWindow() {
  if (!*active_) runtime::Raise(runtime::ErrorNumber::ObjectNotSet);
  return *windowObject_;
}

std::shared_ptr<host::IWorksheet> Application::ActiveSheet() {
  return ActiveWorksheet();
}

const std::vector<std::shared_ptr<Workbook>>& Application::AllWorkbooks() const {
  return workbooks_;
}

std::shared_ptr<Workbook> Application::ActiveWorkbook() const {
  return *active_;
}

std::shared_ptr<Worksheet> Application::ActiveWorksheet() const {
  // Gives nullptr rather than raising when there is no workbook.
  return *active_ ? (*active_)->ActiveSheet() : nullptr;
}

}  // namespace velmoric::workbook
