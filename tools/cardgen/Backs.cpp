/*
 * Paints the back of a playing card onto a new cairo surface. DrawBack works from the outside in:
 * the framed card shape, then an inset panel with the base colour, a repeating pattern chosen by
 * name and a soft light, then thin border lines and the round emblem on top. The patterns run past
 * the panel's edges, so they depend on the clip that DrawBack sets before calling Pattern and
 * drops afterwards. The helpers share one cairo context, whose colour and line width carry over
 * from call to call.
 */
#include <cmath>

#include "tools/cardgen/Art.h"

namespace cardgen {
namespace {

constexpr double kInset = 12;

// Only builds the closed path; the caller sets the colour and fills. Corners alternate between r
// and r * inner, starting straight up because y grows downwards in cairo: 5 points give 10
// corners, 36 degrees apart.
void Star(cairo_t* cr, double cx, double cy, double r, int points, double inner) {
  for (int i = 0; i < points * 2; ++i) {
    double a = -M_PI / 2 + i * M_PI / points;
    double rr = (i % 2 == 0) ? r : r * inner;
    if (i == 0) cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    else cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
}

// Expects a clip to the x0, y0, w, h panel. A name that matches no branch gets the lattice.
void Pattern(cairo_t* cr, const BackDesign& d, double x0, double y0, double w, double h) {
  const std::string& p = d.pattern;
  const double cx = x0 + w / 2, cy = y0 + h / 2;
  SetColor(cr, d.ink);
  cairo_set_line_width(cr, 2);
  if (p == "diamonds") {
    const double s = 18;
    for (double y = y0 - s; y < y0 + h + s; y += s)
      for (double x = x0 - s; x < x0 + w + s; x += s) {
        // Cells left of or above the panel can give negative sums. -1 % 2 is -1, which still
        // converts to true, so the two shades keep alternating there.
        bool odd = static_cast<int>((y - y0) / s + (x - x0) / s) % 2;
        cairo_move_to(cr, x, y - s / 2);
        cairo_line_to(cr, x + s / 2, y);
        cairo_line_to(cr, x, y + s / 2);
        cairo_line_to(cr, x - s / 2, y);
        cairo_close_path(cr);
        SetColor(cr, odd ? d.ink : Mix(d.base, d.ink, 0.45));
        cairo_fill(cr);
      }
  } else if (p == "stripes") {
    cairo_set_line_width(cr, 7);
    // The lines slant down to the left at 45 degrees, so the one reaching the bottom right corner
    // starts h beyond the right edge: for a 228 by 336 panel t has to run up to 564.
    for (double t = -h; t < w + h; t += 18) {
      cairo_move_to(cr, x0 + t, y0);
      cairo_line_to(cr, x0 + t - h, y0 + h);
    }
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2);
    SetColor(cr, Lighter(d.ink, 0.35), 0.6);
    // Starting 9 later, half of the 18 spacing, puts the thin highlights in the middle of the
    // gaps.
    for (double t = -h + 9; t < w + h; t += 18) {
      cairo_move_to(cr, x0 + t, y0);
      cairo_line_to(cr, x0 + t - h, y0 + h);
    }
    cairo_stroke(cr);
  } else if (p == "dots") {
    int row = 0;
    for (double y = y0 + 6; y < y0 + h; y += 16, ++row)
      for (double x = x0 + (row % 2 ? 14 : 6); x < x0 + w; x += 16) {
        cairo_arc(cr, x, y, 4.2, 0, 2 * M_PI);
        cairo_fill(cr);
      }
  } else if (p == "waves") {
    cairo_set_line_width(cr, 3.5);
    for (double y = y0; y < y0 + h + 14; y += 14) {
      cairo_move_to(cr, x0, y);
      for (double x = x0; x <= x0 + w; x += 4) cairo_line_to(cr, x, y + 5 * std::sin((x - x0) / 12));
      cairo_stroke(cr);
    }
  } else if (p == "chevron") {
    cairo_set_line_width(cr, 6);
    for (double y = y0 - 20; y < y0 + h + 20; y += 20) {
      cairo_move_to(cr, x0, y);
      for (double x = x0; x <= x0 + w + 20; x += 20) {
        cairo_line_to(cr, x + 10, y - 10);
        cairo_line_to(cr, x + 20, y);
      }
      cairo_stroke(cr);
    }
  } else if (p == "stars") {
    int row = 0;
    for (double y = y0 + 10; y < y0 + h; y += 26, ++row)
      for (double x = x0 + (row % 2 ? 22 : 9); x < x0 + w; x += 26) {
        Star(cr, x, y, 8, 5, 0.45);
        cairo_fill(cr);
      }
  } else if (p == "checks") {
    const double s = 16;
    for (double y = y0; y < y0 + h; y += s)
      for (double x = x0; x < x0 + w; x += s)
        if ((static_cast<int>((x - x0) / s) + static_cast<int>((y - y0) / s)) % 2) {
          cairo_rectangle(cr, x, y, s, s);
        }
    cairo_fill(cr);
    SetColor(cr, Lighter(d.ink, 0.4), 0.35);
    for (double y = y0 + s / 2; y < y0 + h; y += s) {
      cairo_move_to(cr, x0, y);
      cairo_line_to(cr, x0 + w, y);
    }
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  } else if (p == "rings") {
    cairo_set_line_width(cr, 3);
    // The last ring has radius 257, past the panel's corners at about 203 from the centre. Each
    // ring is stroked on its own because cairo_arc would otherwise draw a joining line from the
    // previous one.
    for (double r = 10; r < 260; r += 13) {
      cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
      cairo_stroke(cr);
    }
  } else if (p == "argyle") {
    const double sw = w / 4, sh = h / 6;
    for (int j = -1; j <= 6; ++j)
      for (int i = -1; i <= 4; ++i) {
        // The + 2 keeps the remainder positive: j = -1 gives 1, so the row above the panel shifts
        // by half a diamond like the other odd rows.
        double x = x0 + i * sw + ((j % 2 + 2) % 2) * sw / 2, y = y0 + j * sh;
        cairo_move_to(cr, x, y - sh / 2);
        cairo_line_to(cr, x + sw / 2, y);
        cairo_line_to(cr, x, y + sh / 2);
        cairo_line_to(cr, x - sw / 2, y);
        cairo_close_path(cr);
        SetColor(cr, (i + j) % 2 ? d.ink : Mix(d.base, d.ink, 0.4));
        cairo_fill(cr);
      }
    SetColor(cr, d.frame, 0.55);
    cairo_set_line_width(cr, 1.2);
    for (double t = -h; t < w + h; t += sw / 2) {
      cairo_move_to(cr, x0 + t, y0);
      cairo_line_to(cr, x0 + t + h * (sw / sh) / 2, y0 + h);
      cairo_move_to(cr, x0 + t, y0);
      cairo_line_to(cr, x0 + t - h * (sw / sh) / 2, y0 + h);
    }
    // One stroke for all the crossing lines, so the half-transparent colour is not laid down twice
    // where they meet.
    cairo_stroke(cr);
  } else if (p == "sunburst") {
    for (int i = 0; i < 36; i += 2) {
      double a0 = i * M_PI / 18, a1 = (i + 1) * M_PI / 18;
      cairo_move_to(cr, cx, cy);
      cairo_line_to(cr, cx + 400 * std::cos(a0), cy + 400 * std::sin(a0));
      cairo_line_to(cr, cx + 400 * std::cos(a1), cy + 400 * std::sin(a1));
      cairo_close_path(cr);
    }
    cairo_fill(cr);
  } else if (p == "scales") {
    const double r = 14;
    int row = 0;
    for (double y = y0 - r; y < y0 + h + r; y += r * 0.9, ++row)
      for (double x = x0 + (row % 2 ? r : 0); x < x0 + w + r; x += 2 * r) {
        // Angles run clockwise on screen, so 0 to pi is the lower half of the circle. The path
        // stays open: the fill closes it by itself, while the stroke outlines just the curve.
        cairo_arc(cr, x, y, r, 0, M_PI);
        SetColor(cr, row % 3 == 0 ? d.ink : Mix(d.base, d.ink, 0.5 + 0.25 * (row % 3)));
        cairo_fill_preserve(cr);
        SetColor(cr, Darker(d.base, 0.25));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
      }
  } else {  // lattice
    cairo_set_line_width(cr, 3);
    for (double t = -h; t < w + h; t += 22) {
      cairo_move_to(cr, x0 + t, y0);
      cairo_line_to(cr, x0 + t + h, y0 + h);
      cairo_move_to(cr, x0 + t, y0);
      cairo_line_to(cr, x0 + t - h, y0 + h);
    }
    cairo_stroke(cr);
    for (double y = y0; y < y0 + h + 11; y += 11)
      for (double x = x0 + (static_cast<int>((y - y0) / 11) % 2 ? 11 : 0); x < x0 + w + 11; x += 22) {
        cairo_arc(cr, x, y, 2.6, 0, 2 * M_PI);
        SetColor(cr, d.emblem);
        cairo_fill(cr);
      }
  }
}

void Emblem(cairo_t* cr, const BackDesign& d) {
  const double cx = kCardW / 2.0, cy = kCardH / 2.0;
  // The solid disc hides the pattern behind the suits.
  cairo_arc(cr, cx, cy, 44, 0, 2 * M_PI);
  SetColor(cr, d.base);
  cairo_fill_preserve(cr);
  SetColor(cr, d.emblem);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, 36, 0, 2 * M_PI);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // Four suits around a small star.
  const double r = 19;
  for (int s = 0; s < 4; ++s) {
    // s = 0 sits at the top, then 1 right, 2 bottom and 3 left.
    double a = -M_PI / 2 + s * M_PI / 2;
    FillSuit(cr, s, cx + r * std::cos(a), cy + r * std::sin(a), 16, d.emblem);
  }
  Star(cr, cx, cy, 6, 4, 0.4);
  SetColor(cr, d.emblem);
  cairo_fill(cr);
}

}  // namespace

cairo_surface_t* DrawBack(const Fonts&, const BackDesign& d) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCardW, kCardH);
  cairo_t* cr = cairo_create(s);
  CardShape(cr);
  SetColor(cr, d.frame);
  cairo_fill_preserve(cr);
  SetColor(cr, Darker(d.frame, 0.25));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);

  // This leaves a 228 by 336 panel, with 12 pixels of the frame colour on each side.
  const double x0 = kInset, y0 = kInset, w = kCardW - 2 * kInset, h = kCardH - 2 * kInset;
  cairo_save(cr);
  RoundedRect(cr, x0, y0, w, h, kCardRadius - 8);
  cairo_clip(cr);
  SetColor(cr, d.base);
  cairo_paint(cr);
  Pattern(cr, d, x0, y0, w, h);
  // Soft light from the top so the back does not look flat.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y0 + h);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.16);
  cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.16);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  // The clip must be gone before the panel's border is stroked, or the half of that line outside
  // the edge would be cut off.
  cairo_restore(cr);
  RoundedRect(cr, x0 + 6, y0 + 6, w - 12, h - 12, kCardRadius - 12);
  SetColor(cr, d.emblem, 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  RoundedRect(cr, x0, y0, w, h, kCardRadius - 8);
  SetColor(cr, Darker(d.base, 0.3));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  Emblem(cr, d);
  // Releases only the drawing context; the surface keeps the reference that goes to the caller.
  cairo_destroy(cr);
  return s;
}

}  // namespace cardgen
