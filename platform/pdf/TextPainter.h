#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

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
  struct Shaped {
    PangoLayout* layout;
    double width;
    double height;
    // A number (one run of digits and marks) is drawn as its glyphs, past pango's renderer: a sheet's texts
    // are mostly numbers. Nothing for other texts.
    PangoFont* font = nullptr;
    PangoGlyphString* glyphs = nullptr;
    double baseline = 0;
  };

  std::size_t Font(double size, bool bold, bool italic);
  const Shaped& Shape(const std::string& text, std::size_t font);

  cairo_t* cairo_;
  PangoFontMap* fontMap_;
  PangoContext* context_;
  std::map<std::tuple<double, bool, bool>, std::size_t> fontIndex_;
  std::vector<PangoFontDescription*> fonts_;
  // A sheet repeats its texts (numbers, names, weekdays): each is shaped once per font and kept, up to a
  // bound.
  std::unordered_map<std::string, Shaped> shaped_;
};

}  // namespace velmoric::pdf
