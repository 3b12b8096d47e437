#pragma once

#include <memory>

#include "LateBound.h"
#include "host/Spreadsheet.h"

namespace velmoric::com {

// The spreadsheet application the host hands to setExcelObj, behind the component's spreadsheet interfaces:
// every member is the object model's member of the same name, reached by name at run time. Objects that the
// interfaces return by reference (Workbooks, Font, ...) are fetched anew at each call and kept until the
// next.

class FontAdapter : public host::IFont {
 public:
  void Bind(LateBound font) { font_ = std::move(font); }
  void Bold(bool value) override;
  void Size(double points) override;
  void Italic(bool value) override;

 private:
  LateBound font_;
};

class InteriorAdapter : public host::IInterior {
 public:
  void Bind(LateBound interior) { interior_ = std::move(interior); }
  void Color(int32_t rgb) override;

 private:
  LateBound interior_;
};

class BordersAdapter : public host::IBorders {
 public:
  void Bind(LateBound borders) { borders_ = std::move(borders); }
  void Weight(int32_t weight) override;

 private:
  LateBound borders_;
};

// A range knows its own corners, so that reading them costs no call.
class RangeAdapter : public host::IRange {
 public:
  RangeAdapter(LateBound range, int32_t row, int32_t column, int32_t lastRow, int32_t lastColumn);
  int32_t Row() const override { return row_; }
  int32_t Column() const override { return column_; }
  int32_t LastRow() const override { return lastRow_; }
  int32_t LastColumn() const override { return lastColumn_; }
  void Value(const runtime::Variant& value) override;
  runtime::Variant Value() const override;
  host::IFont& Font() override;
  host::IInterior& Interior() override;
  host::IBorders& Borders() override;
  void Merge() override;
  void HorizontalAlignment(int32_t alignment) override;
  void NumberFormat(const std::string& format) override;
  void ColumnWidth(double width) override;

  IDispatch* dispatch() const { return range_.get(); }

 private:
  mutable LateBound range_;
  int32_t row_;
  int32_t column_;
  int32_t lastRow_;
  int32_t lastColumn_;
  FontAdapter font_;
  InteriorAdapter interior_;
  BordersAdapter borders_;
};

class WorksheetAdapter : public host::IWorksheet {
 public:
  explicit WorksheetAdapter(LateBound sheet) : sheet_(std::move(sheet)) {}
  std::string Name() const override;
  void Name(const std::string& name) override;
  void Activate() override;
  std::shared_ptr<host::IRange> Cells(int32_t row, int32_t column) override;
  // Both ranges must come from this adapter family (error 13 otherwise).
  std::shared_ptr<host::IRange> Range(const host::IRange& first, const host::IRange& last) override;

 private:
  mutable LateBound sheet_;
};

class WindowAdapter : public host::IWindow {
 public:
  void Bind(LateBound window) { window_ = std::move(window); }
  void DisplayGridlines(bool value) override;

 private:
  LateBound window_;
};

class WorkbooksAdapter : public host::IWorkbooks {
 public:
  void Bind(LateBound workbooks) { workbooks_ = std::move(workbooks); }
  void Add() override;
  int32_t Count() const override;

 private:
  mutable LateBound workbooks_;
};

class WorksheetsAdapter : public host::IWorksheets {
 public:
  void Bind(LateBound worksheets) { worksheets_ = std::move(worksheets); }
  std::shared_ptr<host::IWorksheet> Add() override;

 private:
  LateBound worksheets_;
};

class ApplicationAdapter : public host::IApplication {
 public:
  explicit ApplicationAdapter(IDispatch* application) : application_(application) {}
  host::IWorkbooks& Workbooks() override;
  host::IWorksheets& Worksheets() override;
  host::IWindow& ActiveWindow() override;
  std::shared_ptr<host::IWorksheet> ActiveSheet() override;

 private:
  LateBound application_;
  WorkbooksAdapter workbooks_;
  WorksheetsAdapter worksheets_;
  WindowAdapter window_;
};

}  // namespace velmoric::com
