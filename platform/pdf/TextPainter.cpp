#include "pdf/TextPainter.h"

namespace velmoric::pdf {

// A font map of its own, released with the painter, rather than pango's process-wide one, which keeps its
// fonts until the process ends.
TextPainter::TextPainter(cairo_t* cairo)
    : cairo_(cairo), fontMap_(pango_cairo_font_map_new()), context_(pango_font_map_create_context(fontMap_)) {
  pango_cairo_update_context(cairo_, context_);
  layout_ = pango_layout_new(context_);
  PangoContext* context = context_;
  // Font sizes in points are units of the page, as the page is measured in points.
  pango_cairo_context_set_resolution(context, 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_layout_context_changed(layout_);
}

TextPainter::~TextPainter() {
  for (auto& [key, font] : fonts_) pango_font_description_free(font);
  g_object_unref(layout_);
  g_object_unref(context_);
  g_object_unref(fontMap_);
}

PangoFontDescription* TextPainter::Font(double size, bool bold, bool italic) {
  const auto key = std::make_tuple(size, bold, italic);
  const auto at = fonts_.find(key);
  if (at != fonts_.end()) return at->second;
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, kFontFamily);
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return fonts_.emplace(key, font).first->second;
}

void TextPainter::Draw(const std::string& text, const Box& box, Align align, double size, bool bold,
                       bool italic, double padding) {
  if (text.empty()) return;
  pango_layout_set_font_description(layout_, Font(size, bold, italic));
  pango_layout_set_text(layout_, text.c_str(), static_cast<int>(text.size()));
  PangoRectangle logical{};
  pango_layout_get_extents(layout_, nullptr, &logical);
  const double width = static_cast<double>(logical.width) / PANGO_SCALE;
  const double height = static_cast<double>(logical.height) / PANGO_SCALE;
  double x = box.x + padding;
  if (align == Align::Right) x = box.x + box.width - padding - width;
  if (align == Align::Center) x = box.x + (box.width - width) / 2;
  const double y = box.y + box.height - height;
  cairo_save(cairo_);
  cairo_rectangle(cairo_, box.x, box.y, box.width, box.height);
  cairo_clip(cairo_);
  cairo_move_to(cairo_, x, y);
  pango_cairo_show_layout(cairo_, layout_);
  cairo_restore(cairo_);
}

}  // namespace velmoric::pdf
