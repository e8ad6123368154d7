/*
 * Draws table backgrounds and the outline markers for empty card places, coloured by a
 * TableDesign. DrawTable picks a base look by kind, darkens the rim with Vignette, adds noise over
 * the result and copies it to a surface without alpha. DrawMarker draws a translucent frame with
 * an optional sign in it. Both return a new surface that the caller must destroy.
 */
#include <cmath>

#include "tools/cardgen/Art.h"

namespace cardgen {
namespace {

// Black laid over what is already painted, so the base has to come first. The middle stays clear
// up to 0.35 of the height, and strength is the opacity reached at the outer radius and kept
// beyond it.
void Vignette(cairo_t* cr, double strength) {
  cairo_pattern_t* g = cairo_pattern_create_radial(kTableW / 2.0, kTableH / 2.0, kTableH * 0.35,
                                                   kTableW / 2.0, kTableH / 2.0, kTableW * 0.62);
  cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, strength);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
}

// The light centre sits at 42 % of the height, a little above the middle.
void Radial(cairo_t* cr, Rgb inner, Rgb outer) {
  cairo_pattern_t* g = cairo_pattern_create_radial(kTableW / 2.0, kTableH * 0.42, 0, kTableW / 2.0,
                                                   kTableH * 0.42, kTableW * 0.7);
  cairo_pattern_add_color_stop_rgb(g, 0, inner.r, inner.g, inner.b);
  cairo_pattern_add_color_stop_rgb(g, 1, outer.r, outer.g, outer.b);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
}

void Wood(cairo_t* cr, const TableDesign& d, uint32_t seed) {
  const double plank = 135;
  // A zero state would never change, hence the | 1. Each rnd() call advances the shared state, so
  // adding or moving one changes the rest of the picture for the same seed.
  uint32_t x = seed | 1;
  auto rnd = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return (x % 10000) / 10000.0;
  };
  // The last plank may run past the bottom edge, where the surface clips it.
  for (int i = 0; i * plank < kTableH; ++i) {
    double y = i * plank;
    Rgb c = Mix(d.inner, d.outer, 0.15 + 0.35 * rnd());
    cairo_rectangle(cr, 0, y, kTableW, plank);
    SetColor(cr, c);
    cairo_fill(cr);
    // Grain: long wavy lines of slightly darker tone.
    double phase = rnd() * 10, freq = 0.002 + 0.002 * rnd();
    for (int k = 0; k < 22; ++k) {
      // The 22 grain lines lie about 5.8 px apart, starting 4 px below the plank's top. The k *
      // 0.4 in the sine shifts each wave slightly from its neighbour, so they look related but not
      // copied.
      double gy = y + 4 + k * (plank - 8) / 22.0;
      double amp = 2 + 5 * rnd();
      cairo_move_to(cr, 0, gy);
      for (double gx = 0; gx <= kTableW; gx += 24)
        cairo_line_to(cr, gx, gy + amp * std::sin(gx * freq + phase + k * 0.4));
      SetColor(cr, Darker(c, 0.12 + 0.12 * rnd()), 0.35);
      cairo_set_line_width(cr, 1 + 2 * rnd());
      cairo_stroke(cr);
    }
    // Plank seams, staggered.
    cairo_rectangle(cr, 0, y, kTableW, 3);
    SetColor(cr, Darker(d.outer, 0.4), 0.8);
    cairo_fill(cr);
    // The joint falls between 300 and 1600 px and differs per plank. It uses the seam colour set
    // just above.
    double seam = 300 + rnd() * 1300;
    cairo_rectangle(cr, seam, y, 3, plank);
    cairo_fill(cr);
  }
}

}  // namespace

// An unknown kind is not an error: it gets the radial look. The seed feeds both the wood and the
// noise.
cairo_surface_t* DrawTable(const TableDesign& d, uint32_t seed) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTableW, kTableH);
  cairo_t* cr = cairo_create(s);
  if (d.kind == "wood") {
    Wood(cr, d, seed);
    Vignette(cr, 0.45);
  } else if (d.kind == "gradient") {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, kTableW, kTableH);
    cairo_pattern_add_color_stop_rgb(g, 0, d.inner.r, d.inner.g, d.inner.b);
    cairo_pattern_add_color_stop_rgb(g, 1, d.outer.r, d.outer.g, d.outer.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    Vignette(cr, 0.25);
  } else if (d.kind == "lattice") {
    Radial(cr, d.inner, d.outer);
    cairo_set_line_width(cr, 2);
    SetColor(cr, Lighter(d.inner, 0.5), 0.05);
    // Starting at -kTableH and ending past the right edge lets both sets of diagonals reach the
    // corners. They are stroked as one path, so the faint colour does not double where lines
    // cross.
    for (double t = -kTableH; t < kTableW + kTableH; t += 90) {
      cairo_move_to(cr, t, 0);
      cairo_line_to(cr, t + kTableH, kTableH);
      cairo_move_to(cr, t, 0);
      cairo_line_to(cr, t - kTableH, kTableH);
    }
    cairo_stroke(cr);
    Vignette(cr, 0.35);
  } else {  // felt and radial
    Radial(cr, d.inner, d.outer);
    Vignette(cr, d.kind == "felt" ? 0.3 : 0.5);
  }
  cairo_destroy(cr);
  // Noise goes on last, so it covers the vignette too; felt gets twice as much as the others.
  AddNoise(s, d.kind == "felt" ? 0.03 : 0.015, seed);
  // Opaque picture: written without an alpha channel so it loads faster.
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kTableW, kTableH);
  cairo_t* c2 = cairo_create(out);
  cairo_set_source_surface(c2, s, 0, 0);
  cairo_paint(c2);
  cairo_destroy(c2);
  cairo_surface_destroy(s);
  return out;
}

cairo_surface_t* DrawMarker(const Fonts& fonts, const TableDesign& d, const std::string& kind) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCardW, kCardH);
  cairo_t* cr = cairo_create(s);
  // Inset by 3 px so that the 4 px border, which reaches 2 px outwards, is not cut off.
  RoundedRect(cr, 3, 3, kCardW - 6, kCardH - 6, kCardRadius);
  SetColor(cr, d.marker, 0.1);
  cairo_fill_preserve(cr);
  SetColor(cr, d.marker, 0.5);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  const double cx = kCardW / 2.0, cy = kCardH / 2.0;
  // Any other kind leaves the plain frame without a sign.
  if (kind == "ace") {
    SetColor(cr, d.marker, 0.42);
    CenteredText(cr, fonts.SansBold(), "A", cx, cy, 96, 0);
  } else if (kind == "reload") {
    SetColor(cr, d.marker, 0.5);
    DrawUndoArrow(cr, cx, cy, 70, d.marker, 12);
  }
  cairo_destroy(cr);
  return s;
}

}  // namespace cardgen
