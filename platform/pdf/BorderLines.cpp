/*
 * Collects cell boxes as edges keyed by line position and width, then strokes the overlapping or
 * touching stretches of each line as one segment. Coordinates are rounded to thousandths of a
 * point, so that an edge two neighbours share lands on the same key despite floating-point
 * differences.
 */
#include "pdf/BorderLines.h"

#include <algorithm>
#include <cmath>

namespace velmoric::pdf {

namespace {

int64_t Thousandths(double value) {
  return std::llround(value * 1000);
}

}  // namespace

void BorderLines::Add(const Box& box, double width) {
  const int64_t left = Thousandths(box.x);
  const int64_t right = Thousandths(box.x + box.width);
  const int64_t top = Thousandths(box.y);
  const int64_t bottom = Thousandths(box.y + box.height);
  // A box adds its top and bottom as horizontal stretches and its left and right as vertical ones.
  // A shared edge adds a duplicate stretch, which merging collapses.
  horizontal_[{top, width}].emplace_back(left, right);
  horizontal_[{bottom, width}].emplace_back(left, right);
  vertical_[{left, width}].emplace_back(top, bottom);
  vertical_[{right, width}].emplace_back(top, bottom);
}

void BorderLines::StrokeLines(cairo_t* cairo, const Lines& lines, bool horizontal) {
  double width = -1;
  for (const auto& [line, stretches] : lines) {
    // Keys order by position first, so widths interleave. Because cairo applies the line width at
    // stroke time, the path built so far is stroked whenever the width changes.
    if (line.second != width) {
      if (width >= 0) cairo_stroke(cairo);
      width = line.second;
      cairo_set_line_width(cairo, width);
    }
    std::vector<std::pair<int64_t, int64_t>> sorted = stretches;
    std::sort(sorted.begin(), sorted.end());
    const double across = static_cast<double>(line.first) / 1000;
    for (std::size_t i = 0; i < sorted.size();) {
      int64_t end = sorted[i].second;
      std::size_t next = i + 1;
      // Sorted stretches starting at or before the current end extend it, so 0–10 and 10–20 become
      // one line from 0 to 20. A gap starts a new segment.
      for (; next < sorted.size() && sorted[next].first <= end; ++next)
        end = std::max(end, sorted[next].second);
      const double from = static_cast<double>(sorted[i].first) / 1000;
      const double to = static_cast<double>(end) / 1000;
      if (horizontal) {
        cairo_move_to(cairo, from, across);
        cairo_line_to(cairo, to, across);
      } else {
        cairo_move_to(cairo, across, from);
        cairo_line_to(cairo, across, to);
      }
      i = next;
    }
  }
  if (width >= 0) cairo_stroke(cairo);
}

void BorderLines::Stroke(cairo_t* cairo) const {
  StrokeLines(cairo, horizontal_, true);
  StrokeLines(cairo, vertical_, false);
}

}  // namespace velmoric::pdf
