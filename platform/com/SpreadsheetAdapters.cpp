/*
 * Implements the spreadsheet adapters as thin late-bound calls: each setter puts the property of
 * the same name, each getter reads it, and each child object (font, interior, borders, workbooks,
 * worksheets, window) is fetched from its parent by name and rebound into a member adapter whose
 * reference the caller receives. Ranges differ: Cells and Range return new shared RangeAdapters
 * that carry their corners, and Range needs both corners to be RangeAdapters so that it can pass
 * their dispatch objects back to the host.
 */
#include "SpreadsheetAdapters.h"

#include <windows.h>

#include <algorithm>

#include "VariantConvert.h"
#include "runtime/Conversions.h"
#include "runtime/Error.h"

namespace velmoric::com {

using runtime::Variant;

namespace {

// A dispatch pointer as an argument of a late-bound call.
Variant ObjectArgument(IDispatch* object) {
  VARIANT value;
  VariantInit(&value);
  V_VT(&value) = VT_DISPATCH;
  V_DISPATCH(&value) = object;  // HoldVariant copies and addrefs; value itself owns nothing
  return Variant(HoldVariant(value));
}

}  // namespace

void FontAdapter::Bold(bool value) {
  font_.Put("Bold", Variant(value));
}

void FontAdapter::Size(double points) {
  font_.Put("Size", Variant(points));
}

void FontAdapter::Italic(bool value) {
  font_.Put("Italic", Variant(value));
}

void InteriorAdapter::Color(int32_t rgb) {
  interior_.Put("Color", Variant(rgb));
}

void BordersAdapter::Weight(int32_t weight) {
  borders_.Put("Weight", Variant(weight));
}

RangeAdapter::RangeAdapter(LateBound range, int32_t row, int32_t column, int32_t lastRow, int32_t lastColumn)
    : range_(std::move(range)), row_(row), column_(column), lastRow_(lastRow), lastColumn_(lastColumn) {}

void RangeAdapter::Value(const Variant& value) {
  range_.Put("Value", value);
}

Variant RangeAdapter::Value() const {
  return range_.Call("Value");
}

host::IFont& RangeAdapter::Font() {
  // Each call fetches Font anew and rebinds the one member, so a reference kept from an earlier
  // call now reaches the freshly fetched object.
  font_.Bind(range_.Object("Font"));
  return font_;
}

host::IInterior& RangeAdapter::Interior() {
  interior_.Bind(range_.Object("Interior"));
  return interior_;
}

host::IBorders& RangeAdapter::Borders() {
  borders_.Bind(range_.Object("Borders"));
  return borders_;
}

void RangeAdapter::Merge() {
  range_.Call("Merge");
}

void RangeAdapter::HorizontalAlignment(int32_t alignment) {
  range_.Put("HorizontalAlignment", Variant(alignment));
}

void RangeAdapter::NumberFormat(const std::string& format) {
  range_.Put("NumberFormat", Variant(format));
}

void RangeAdapter::ColumnWidth(double width) {
  range_.Put("ColumnWidth", Variant(width));
}

std::string WorksheetAdapter::Name() const {
  return runtime::CStr(sheet_.Call("Name"));
}

void WorksheetAdapter::Name(const std::string& name) {
  sheet_.Put("Name", Variant(name));
}

void WorksheetAdapter::Activate() {
  sheet_.Call("Activate");
}

std::shared_ptr<host::IRange> WorksheetAdapter::Cells(int32_t row, int32_t column) {
  LateBound cell = sheet_.Object("Cells", {Variant(row), Variant(column)});
  // A single cell is its own corner: Row equals LastRow and Column equals LastColumn.
  return std::make_shared<RangeAdapter>(std::move(cell), row, column, row, column);
}

std::shared_ptr<host::IRange> WorksheetAdapter::Range(const host::IRange& first, const host::IRange& last) {
  const auto* from = dynamic_cast<const RangeAdapter*>(&first);
  const auto* to = dynamic_cast<const RangeAdapter*>(&last);
  // Only ranges made by this adapter family expose their dispatch object and corners; any other
  // IRange stops here.
  if (!from || !to) runtime::Raise(runtime::ErrorNumber::TypeMismatch);
  LateBound range =
      sheet_.Object("Range", {ObjectArgument(from->dispatch()), ObjectArgument(to->dispatch())});
  // The corners are the bounding box of both cells in either order: Cells(5,3) and Cells(2,7) give
  // Row 2, Column 3, LastRow 5, LastColumn 7.
  return std::make_shared<RangeAdapter>(
      std::move(range), std::min(from->Row(), to->Row()), std::min(from->Column(), to->Column()),
      std::max(from->LastRow(), to->LastRow()), std::max(from->LastColumn(), to->LastColumn()));
}

void WindowAdapter::DisplayGridlines(bool value) {
  window_.Put("DisplayGridlines", Variant(value));
}

void WorkbooksAdapter::Add() {
  workbooks_.Call("Add");
}

int32_t WorkbooksAdapter::Count() const {
  return runtime::CLng(workbooks_.Call("Count"));
}

std::shared_ptr<host::IWorksheet> WorksheetsAdapter::Add() {
  return std::make_shared<WorksheetAdapter>(worksheets_.Object("Add"));
}

host::IWorkbooks& ApplicationAdapter::Workbooks() {
  workbooks_.Bind(application_.Object("Workbooks"));
  return workbooks_;
}

host::IWorksheets& ApplicationAdapter::Worksheets() {
  worksheets_.Bind(application_.Object("Worksheets"));
  return worksheets_;
}

host::IWindow& ApplicationAdapter::ActiveWindow() {
  window_.Bind(application_.Object("ActiveWindow"));
  return window_;
}

std::shared_ptr<host::IWorksheet> ApplicationAdapter::ActiveSheet() {
  ScopedVariant result;
  // Read both as a method and as a property get, into a ScopedVariant that clears the host's value
  // when the function returns.
  application_.Invoke("ActiveSheet", DISPATCH_METHOD | DISPATCH_PROPERTYGET, nullptr, 0, result.get());
  const VARIANT& sheet = *result;
  // No active sheet, whether it comes back as Empty or as a null dispatch, gives a null pointer
  // instead of an adapter.
  if (V_VT(&sheet) == VT_EMPTY || (V_VT(&sheet) == VT_DISPATCH && !V_DISPATCH(&sheet))) return nullptr;
  return std::make_shared<WorksheetAdapter>(ObjectOf(sheet));
}

}  // namespace velmoric::com
