#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/Variant.h"

// The part of the spreadsheet application's object model that the report uses, named as the object model
// names it, so that an automation bridge to the spreadsheet application stays a thin map. Property setters
// and getters share the property's name. Rows and columns count from 1.
namespace velmoric::host {

inline constexpr int32_t xlLeft = -4131;
inline constexpr int32_t xlRight = -4152;
inline constexpr int32_t xlThin = 2;

// The colour value of red, green and blue as the object model takes it (red in the lowest byte).
constexpr int32_t RGB(int32_t red, int32_t green, int32_t blue) {
  return red + green * 256 + blue * 65536;
}

class IFont {
 public:
  virtual ~IFont() = default;
  virtual void Bold(bool value) = 0;
  virtual void Size(double points) = 0;
  virtual void Italic(bool value) = 0;
};

class IInterior {
 public:
  virtual ~IInterior() = default;
  // A solid fill of this colour.
  virtual void Color(int32_t rgb) = 0;
};

class IBorders {
 public:
  virtual ~IBorders() = default;
  // Every border of every cell of the range.
  virtual void Weight(int32_t weight) = 0;
};

// A rectangle of cells: one cell from Cells(), or the span of two from Range().
class IRange {
 public:
  virtual ~IRange() = default;
  virtual int32_t Row() const = 0;
  virtual int32_t Column() const = 0;
  virtual int32_t LastRow() const = 0;
  virtual int32_t LastColumn() const = 0;

  // Sets every cell of the range: a text (one that begins with "=" is a formula), a 16-bit integer, a
  // currency value, or the empty text.
  virtual void Value(const runtime::Variant& value) = 0;
  // The value of the range's first cell; Empty when it was never written.
  virtual runtime::Variant Value() const = 0;

  virtual IFont& Font() = 0;
  virtual IInterior& Interior() = 0;
  virtual IBorders& Borders() = 0;
  virtual void Merge() = 0;
  virtual void HorizontalAlignment(int32_t alignment) = 0;
  virtual void NumberFormat(const std::string& format) = 0;
  // The width of every column the range touches.
  virtual void ColumnWidth(double width) = 0;
};

class IWorksheet {
 public:
  virtual ~IWorksheet() = default;
  virtual std::string Name() const = 0;
  virtual void Name(const std::string& name) = 0;
  virtual void Activate() = 0;
  virtual std::shared_ptr<IRange> Cells(int32_t row, int32_t column) = 0;
  // The rectangle spanned by two ranges (first cell, last cell).
  virtual std::shared_ptr<IRange> Range(const IRange& first, const IRange& last) = 0;
};

class IWindow {
 public:
  virtual ~IWindow() = default;
  virtual void DisplayGridlines(bool value) = 0;
};

class IWorkbooks {
 public:
  virtual ~IWorkbooks() = default;
  // Adds a workbook, which becomes the active one.
  virtual void Add() = 0;
  virtual int32_t Count() const = 0;
};

class IWorksheets {
 public:
  virtual ~IWorksheets() = default;
  // Adds a worksheet to the active workbook and makes it the active sheet.
  virtual std::shared_ptr<IWorksheet> Add() = 0;
};

class IApplication {
 public:
  virtual ~IApplication() = default;
  virtual IWorkbooks& Workbooks() = 0;
  // The worksheets of the active workbook; error 91 when there is none.
  virtual IWorksheets& Worksheets() = 0;
  // The window of the active workbook; error 91 when there is none.
  virtual IWindow& ActiveWindow() = 0;
  // The active sheet of the active workbook; nothing when there is no workbook.
  virtual std::shared_ptr<IWorksheet> ActiveSheet() = 0;
};

}  // namespace velmoric::host
