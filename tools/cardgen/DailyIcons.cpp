// The daily calendar's reward icons: a coin stack, a hint bulb and an undo arrow, each on
// a round badge with a rim, so they read on the dark day tiles at their native size and
// stay crisp at three times it in the claim announcement.
#include <cmath>

#include "tools/cardgen/Art.h"

namespace cardgen {
namespace {

void Badge(cairo_t* cr, double c, double r, Rgb inner, Rgb outer) {
  cairo_pattern_t* g = cairo_pattern_create_radial(c - r * 0.35, c - r * 0.4, r * 0.1, c, c, r);
  cairo_pattern_add_color_stop_rgb(g, 0, inner.r, inner.g, inner.b);
  cairo_pattern_add_color_stop_rgb(g, 1, outer.r, outer.g, outer.b);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  SetColor(cr, {1, 0.92, 0.7});
  cairo_set_line_width(cr, r * 0.08);
  cairo_stroke(cr);
}

// A four-pointed glint.
void Sparkle(cairo_t* cr, double x, double y, double s) {
  cairo_move_to(cr, x, y - s);
  cairo_curve_to(cr, x + s * 0.12, y - s * 0.12, x + s * 0.12, y - s * 0.12, x + s, y);
  cairo_curve_to(cr, x + s * 0.12, y + s * 0.12, x + s * 0.12, y + s * 0.12, x, y + s);
  cairo_curve_to(cr, x - s * 0.12, y + s * 0.12, x - s * 0.12, y + s * 0.12, x - s, y);
  cairo_curve_to(cr, x - s * 0.12, y - s * 0.12, x - s * 0.12, y - s * 0.12, x, y - s);
  cairo_close_path(cr);
  SetColor(cr, {1, 1, 0.9});
  cairo_fill(cr);
}

// A coin seen from the side-top: an edge band under an ellipse.
void CoinDisc(cairo_t* cr, double cx, double cy, double rx, double ry, double depth) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy + depth);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  SetColor(cr, {0.66, 0.42, 0.05});
  cairo_fill(cr);
  cairo_rectangle(cr, cx - rx, cy, 2 * rx, depth);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  SetColor(cr, {1.0, 0.83, 0.26});
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx * 0.72, ry * 0.72);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  SetColor(cr, {0.85, 0.6, 0.1});
  cairo_set_line_width(cr, depth * 0.35);
  cairo_stroke(cr);
}

}  // namespace

cairo_surface_t* DrawDailyIcon(const Fonts& fonts, const std::string& kind, int size) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  const double c = size / 2.0, r = size * 0.46;
  if (kind == "gold") {
    Badge(cr, c, r, {0.55, 0.33, 0.12}, {0.3, 0.16, 0.05});
    const double rx = size * 0.26, ry = size * 0.1, depth = size * 0.07;
    for (int i = 0; i < 3; ++i) CoinDisc(cr, c - size * 0.04, c + size * 0.2 - i * depth * 1.3, rx, ry, depth);
    DrawCoin(cr, fonts, c + size * 0.14, c - size * 0.06, size * 0.2);
    Sparkle(cr, c - size * 0.2, c - size * 0.22, size * 0.09);
  } else if (kind == "hint") {
    Badge(cr, c, r, {0.45, 0.75, 1.0}, {0.1, 0.34, 0.72});
    DrawBulb(cr, c, c + size * 0.02, size * 0.72, {1, 0.88, 0.3});
    Sparkle(cr, c + size * 0.24, c - size * 0.22, size * 0.08);
  } else {
    Badge(cr, c, r, {0.5, 0.9, 0.58}, {0.12, 0.5, 0.24});
    SetColor(cr, {1, 1, 1});
    DrawUndoArrow(cr, c, c + size * 0.02, size * 0.5, {1, 1, 1}, size * 0.1);
    Sparkle(cr, c + size * 0.25, c - size * 0.24, size * 0.08);
  }
  cairo_destroy(cr);
  return s;
}

}  // namespace cardgen
