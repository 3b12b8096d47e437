#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <map>
#include <string>
#include <tuple>

#include "pdf/PrintedCells.h"

// Text drawn with pango in the spreadsheet's default font's metric twin, Carlito, so that texts take the
// widths they take in the spreadsheet. The text stays text in the PDF: selectable, searchable, its font
// embedded.
namespace velmoric::pdf {

inline constexpr const char* kFontFamily = "Carlito";

struct Box {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

class TextPainter {
 public:
  explicit TextPainter(cairo_t* cairo);
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  // The text inside box (clipped to it), aligned, standing on the box's bottom as a cell's text does.
  void Draw(const std::string& text, const Box& box, Align align, double size, bool bold, bool italic,
            double padding);

 private:
  PangoFontDescription* Font(double size, bool bold, bool italic);

  cairo_t* cairo_;
  PangoFontMap* fontMap_;
  PangoContext* context_;
  PangoLayout* layout_ = nullptr;
  std::map<std::tuple<double, bool, bool>, PangoFontDescription*> fonts_;
};

}  // namespace velmoric::pdf
