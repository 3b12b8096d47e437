#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "pdf/TextPainter.h"

// The borders of a page's cells as lines rather than rectangles: the edge two neighbours share is drawn once,
// and edges that continue one another become one line, so that a block of bordered cells is a few dozen lines
// instead of a rectangle per cell.
namespace velmoric::pdf {

class BorderLines {
 public:
  // The four edges of box, drawn width wide.
  void Add(const Box& box, double width);
  // Strokes every line in the current colour.
  void Stroke(cairo_t* cairo) const;

 private:
  // Position across the line and the line's width -> the stretches along it, in thousandths of a point.
  using Lines = std::map<std::pair<int64_t, double>, std::vector<std::pair<int64_t, int64_t>>>;

  static void StrokeLines(cairo_t* cairo, const Lines& lines, bool horizontal);

  Lines horizontal_;
  Lines vertical_;
};

}  // namespace velmoric::pdf
