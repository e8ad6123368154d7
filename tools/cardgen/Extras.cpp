/*
 * Draws the special card fronts, the face of a hidden card, and the suit and reward icons.
 * DrawCoin, DrawBulb and DrawUndoArrow paint onto a context they are given, at any position and
 * size, which lets cards and icons share the same symbols. The functions that return a surface
 * create it with their own context, destroy that context and hand the surface to the caller, who
 * must destroy it.
 */
#include <algorithm>
#include <cmath>

#include "tools/cardgen/Art.h"

namespace cardgen {
namespace {
// These colours serve both the special cards and the reward icons, so a change shows in both.
const Rgb kGold{0.98, 0.78, 0.2};
const Rgb kGoldDark{0.72, 0.48, 0.06};
const Rgb kHintBlue{0.25, 0.62, 0.98};
const Rgb kUndoGreen{0.3, 0.78, 0.42};
}  // namespace

void DrawCoin(cairo_t* cr, const Fonts& fonts, double cx, double cy, double r) {
  // The dark disc sits 0.08 r lower than the face, so a crescent of it stays visible as the coin's
  // edge.
  cairo_arc(cr, cx, cy + r * 0.08, r, 0, 2 * M_PI);
  SetColor(cr, kGoldDark);
  cairo_fill(cr);
  // The inner circle is shifted up and to the left, which puts the highlight there.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.95, 0.6);
  cairo_pattern_add_color_stop_rgb(g, 1, kGold.r, kGold.g, kGold.b);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * M_PI);
  SetColor(cr, kGoldDark, 0.8);
  // Keeps the ring at least one unit wide on small coins: r = 10 would give 0.7.
  cairo_set_line_width(cr, std::max(1.0, r * 0.07));
  cairo_stroke(cr);
  SetColor(cr, kGoldDark);
  CenteredText(cr, fonts.SansBold(), "$", cx, cy, r * 0.9, 0);
}

void DrawBulb(cairo_t* cr, double cx, double cy, double s, Rgb c) {
  // With y pointing down, this sweeps 252 degrees over the top and leaves the bottom open for the
  // neck, which the next two lines draw.
  cairo_arc(cr, cx, cy - s * 0.12, s * 0.32, 0.8 * M_PI, 2.2 * M_PI);
  cairo_line_to(cr, cx + s * 0.14, cy + s * 0.28);
  cairo_line_to(cr, cx - s * 0.14, cy + s * 0.28);
  cairo_close_path(cr);
  SetColor(cr, c);
  cairo_fill(cr);
  cairo_arc(cr, cx - s * 0.1, cy - s * 0.2, s * 0.09, 0, 2 * M_PI);
  SetColor(cr, {1, 1, 1}, 0.7);
  cairo_fill(cr);
  for (int i = 0; i < 2; ++i) {
    // The two base bands start at 0.32 s and 0.42 s, below the glass that ends at 0.28 s. For s =
    // 150 that is 48 and 63 below cy, each 10.5 high.
    RoundedRect(cr, cx - s * 0.15, cy + s * (0.32 + i * 0.1), s * 0.3, s * 0.07, s * 0.03);
    SetColor(cr, {0.55, 0.58, 0.64});
    cairo_fill(cr);
  }
}

// Arc and head are painted in the context's current source, so set the colour before calling. The
// line width and round cap remain set afterwards.
void DrawUndoArrow(cairo_t* cr, double cx, double cy, double s, Rgb c, double width) {
  const double r = s * 0.5;
  // Drops any leftover path, which would otherwise be joined to the arc and stroked with it.
  cairo_new_path(cr);
  // Sweeps 306 degrees clockwise from the upper left, leaving a gap on the left for the head.
  cairo_arc(cr, cx, cy, r, -0.75 * M_PI, 0.95 * M_PI);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  // Arrow head at the start of the arc, pointing against the sweep.
  double a = -0.75 * M_PI;
  double hx = cx + r * std::cos(a), hy = cy + r * std::sin(a);
  double tx = -std::sin(a), ty = std::cos(a);  // tangent along the sweep
  double nx = std::cos(a), ny = std::sin(a);
  double len = width * 2.2;
  // The tip lies len before the arc's start and the base 0.4 len after it, with len to each side.
  // A width of 18 gives len = 39.6, so the base is 79.2 wide.
  cairo_move_to(cr, hx - tx * len, hy - ty * len);
  cairo_line_to(cr, hx + tx * len * 0.4 + nx * len, hy + ty * len * 0.4 + ny * len);
  cairo_line_to(cr, hx + tx * len * 0.4 - nx * len, hy + ty * len * 0.4 - ny * len);
  cairo_close_path(cr);
  cairo_fill(cr);
  (void)c;
}

cairo_surface_t* DrawSuitIcon(int suit, int size) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  // Hearts and diamonds (0 and 1) are red, the others near black.
  Rgb c = suit < 2 ? Rgb{0.86, 0.12, 0.16} : Rgb{0.12, 0.12, 0.14};
  // White rim keeps the icon readable over any table colour.
  cairo_save(cr);
  cairo_translate(cr, size / 2.0, size / 2.0);
  SuitPath(cr, suit, size * 0.86);
  SetColor(cr, {1, 1, 1});
  // Half of the stroke falls outside the outline: 0.43 + 0.04 = 0.47 of the size from the centre,
  // which stays inside the image. The fill must follow, as it covers the inner half.
  cairo_set_line_width(cr, size * 0.08);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  // FillSuit does its own translation, so the one above has to be undone first.
  cairo_restore(cr);
  FillSuit(cr, suit, size / 2.0, size / 2.0, size * 0.86, c);
  cairo_destroy(cr);
  return s;
}

// Type 0 is gold, 1 is hint, and any other value gives undo; tint, symbol and label each make this
// choice and must agree.
cairo_surface_t* DrawSpecialFront(const Fonts& fonts, int type) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCardW, kCardH);
  cairo_t* cr = cairo_create(s);
  const Rgb tint = type == 0 ? kGold : type == 1 ? kHintBlue : kUndoGreen;
  CardShape(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kCardH);
  Rgb top = Lighter(tint, 0.75), bottom = Lighter(tint, 0.35);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  SetColor(cr, Darker(tint, 0.35));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  RoundedRect(cr, 12, 12, kCardW - 24, kCardH - 24, kCardRadius - 6);
  SetColor(cr, {1, 1, 1}, 0.8);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // Rays behind the symbol, kept inside the card outline.
  cairo_save(cr);
  CardShape(cr);
  cairo_clip(cr);
  // Moving the origin after clipping leaves the clip in card coordinates while the rays turn about
  // the symbol's centre.
  cairo_translate(cr, kCardW / 2.0, kCardH * 0.44);
  // Sixteen turns of 22.5 degrees make a full circle. Each ray is about 14.7 degrees wide, so gaps
  // remain between them. All rays form one path and are filled once.
  for (int i = 0; i < 16; ++i) {
    cairo_rotate(cr, M_PI / 8);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 140, -18);
    cairo_line_to(cr, 140, 18);
    cairo_close_path(cr);
  }
  SetColor(cr, {1, 1, 1}, 0.25);
  cairo_fill(cr);
  cairo_restore(cr);
  const double cx = kCardW / 2.0, cy = kCardH * 0.44;
  if (type == 0) DrawCoin(cr, fonts, cx, cy, 62);
  else if (type == 1) DrawBulb(cr, cx, cy, 150, {1, 0.88, 0.3});
  else {
    SetColor(cr, {1, 1, 1});
    DrawUndoArrow(cr, cx, cy, 110, {1, 1, 1}, 18);
  }
  const char* label = type == 0 ? "GOLD" : type == 1 ? "HINT" : "UNDO";
  SetColor(cr, Darker(tint, 0.5));
  CenteredText(cr, fonts.SansBold(), label, cx, kCardH * 0.8, 34, kCardW - 60);
  cairo_destroy(cr);
  return s;
}

cairo_surface_t* DrawRewardIcon(const Fonts& fonts, const std::string& kind, int size) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  const double c = size / 2.0;
  if (kind == "gold") {
    // The lower right coin comes first, so the second one overlaps it. At size 100 the centres are
    // (57.5, 55) and (40, 42.5), with radius 30.
    DrawCoin(cr, fonts, c * 1.15, c * 1.1, size * 0.3);
    DrawCoin(cr, fonts, c * 0.8, c * 0.85, size * 0.3);
  } else if (kind == "hint") {
    cairo_arc(cr, c, c, size * 0.46, 0, 2 * M_PI);
    SetColor(cr, kHintBlue);
    cairo_fill(cr);
    DrawBulb(cr, c, c, size * 0.7, {1, 0.88, 0.3});
  } else if (kind == "undo") {
    cairo_arc(cr, c, c, size * 0.46, 0, 2 * M_PI);
    SetColor(cr, kUndoGreen);
    cairo_fill(cr);
    SetColor(cr, {1, 1, 1});
    DrawUndoArrow(cr, c, c, size * 0.46, {1, 1, 1}, size * 0.09);
  } else {  // pack: three fanned cards
    // The cards turn by -0.3, 0 and 0.3 radians about a point near the bottom edge. The last is on
    // top, so it alone is white and carries a heart.
    for (int i = 0; i < 3; ++i) {
      cairo_save(cr);
      cairo_translate(cr, c, size * 0.9);
      cairo_rotate(cr, (i - 1) * 0.3);
      double w = size * 0.42, h = size * 0.6;
      RoundedRect(cr, -w / 2, -h - size * 0.1, w, h, size * 0.05);
      SetColor(cr, i == 2 ? Rgb{1, 1, 1} : Rgb{0.2, 0.4, 0.85});
      cairo_fill_preserve(cr);
      SetColor(cr, {0.1, 0.1, 0.2}, 0.6);
      cairo_set_line_width(cr, size * 0.015);
      cairo_stroke(cr);
      // Centred on the card: at size 100 the card spans -70 to -10, and the heart sits at -40.
      if (i == 2) FillSuit(cr, 0, 0, -h / 2 - size * 0.1, size * 0.22, {0.86, 0.12, 0.16});
      cairo_restore(cr);
    }
  }
  cairo_destroy(cr);
  return s;
}

// Takes no suit or rank, so the picture gives nothing away about the card it stands for.
cairo_surface_t* DrawHidden(const Fonts& fonts) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCardW, kCardH);
  cairo_t* cr = cairo_create(s);
  CardShape(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, kCardW, kCardH);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.32, 0.2, 0.55);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.14, 0.08, 0.3);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  SetColor(cr, {1, 0.85, 0.3});
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  RoundedRect(cr, 14, 14, kCardW - 28, kCardH - 28, kCardRadius - 6);
  SetColor(cr, {1, 0.85, 0.3}, 0.5);
  cairo_set_line_width(cr, 2);
  const double dash[2] = {10, 8};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_stroke(cr);
  // Dashes are context state and would carry over to later strokes.
  cairo_set_dash(cr, nullptr, 0, 0);
  SetColor(cr, {1, 0.88, 0.35});
  CenteredText(cr, fonts.SansBold(), "?", kCardW / 2.0, kCardH / 2.0, 130, 0);
  cairo_destroy(cr);
  return s;
}

}  // namespace cardgen
