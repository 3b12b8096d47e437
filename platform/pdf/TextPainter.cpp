#include "pdf/TextPainter.h"

namespace velmoric::pdf {

// A font map of its own, released with the painter, rather than pango's process-wide one, which keeps its
// fonts until the process ends.
namespace {

// Texts kept shaped at most; past it the cache starts afresh.
constexpr std::size_t kMostShaped = 50000;

// Digits and the marks of numbers: glyphs that map back to their characters one to one, so that the text
// stays searchable when drawn as bare glyphs.
bool IsNumberText(const std::string& text) {
  return text.find_first_not_of("0123456789,.-+()% ") == std::string::npos;
}

}  // namespace

TextPainter::TextPainter(cairo_t* cairo)
    : cairo_(cairo), fontMap_(pango_cairo_font_map_new()), context_(pango_font_map_create_context(fontMap_)) {
  pango_cairo_update_context(cairo_, context_);
  PangoContext* context = context_;
  // Font sizes in points are units of the page, as the page is measured in points.
  pango_cairo_context_set_resolution(context, 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
}

TextPainter::~TextPainter() {
  for (auto& [key, shaped] : shaped_) g_object_unref(shaped.layout);
  for (PangoFontDescription* font : fonts_) pango_font_description_free(font);
  g_object_unref(context_);
  g_object_unref(fontMap_);
}

std::size_t TextPainter::Font(double size, bool bold, bool italic) {
  const auto key = std::make_tuple(size, bold, italic);
  const auto at = fontIndex_.find(key);
  if (at != fontIndex_.end()) return at->second;
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, kFontFamily);
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  fonts_.push_back(font);
  return fontIndex_.emplace(key, fonts_.size() - 1).first->second;
}

const TextPainter::Shaped& TextPainter::Shape(const std::string& text, std::size_t font) {
  std::string key = std::to_string(font) + '\n' + text;
  const auto at = shaped_.find(key);
  if (at != shaped_.end()) return at->second;
  if (shaped_.size() >= kMostShaped) {
    for (auto& [old, shaped] : shaped_) g_object_unref(shaped.layout);
    shaped_.clear();
  }
  PangoLayout* layout = pango_layout_new(context_);
  pango_layout_set_font_description(layout, fonts_[font]);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  PangoRectangle logical{};
  pango_layout_get_extents(layout, nullptr, &logical);
  Shaped shaped{layout, static_cast<double>(logical.width) / PANGO_SCALE,
                static_cast<double>(logical.height) / PANGO_SCALE};
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  if (IsNumberText(text) && pango_layout_get_line_count(layout) == 1 && line != nullptr &&
      line->runs != nullptr && line->runs->next == nullptr) {
    const auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
    shaped.font = run->item->analysis.font;
    shaped.glyphs = run->glyphs;
    shaped.baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
  }
  return shaped_.emplace(std::move(key), shaped).first->second;
}

void TextPainter::Draw(const std::string& text, const Box& box, Align align, double size, bool bold,
                       bool italic, double padding) {
  if (text.empty()) return;
  const Shaped& shaped = Shape(text, Font(size, bold, italic));
  double x = box.x + padding;
  if (align == Align::Right) x = box.x + box.width - padding - shaped.width;
  if (align == Align::Center) x = box.x + (box.width - shaped.width) / 2;
  const double y = box.y + box.height - shaped.height;
  // Only a text that reaches past its box is clipped: most fit, and a clip costs the page a save and a path.
  const bool clip = x < box.x || x + shaped.width > box.x + box.width || y < box.y;
  if (clip) {
    cairo_save(cairo_);
    cairo_rectangle(cairo_, box.x, box.y, box.width, box.height);
    cairo_clip(cairo_);
  }
  if (shaped.glyphs != nullptr) {
    cairo_move_to(cairo_, x, y + shaped.baseline);
    pango_cairo_show_glyph_string(cairo_, shaped.font, shaped.glyphs);
  } else {
    cairo_move_to(cairo_, x, y);
    pango_cairo_show_layout(cairo_, shaped.layout);
  }
  if (clip) cairo_restore(cairo_);
}

}  // namespace velmoric::pdf
