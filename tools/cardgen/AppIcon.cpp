// The application icon: two fanned cards, an ace of spades over a red back, on a rounded
// square of table felt. Drawn afresh at every size rather than scaled, and the small sizes
// drop the corner indices and the back's pattern, which would only blur there.
#include <cmath>

#include "tools/cardgen/Art.h"

namespace cardgen {
namespace {

constexpr Rgb kFelt{0.12, 0.52, 0.27};
constexpr Rgb kBackRed{0.74, 0.1, 0.14};
constexpr Rgb kInk{0.1, 0.1, 0.12};

// A card of height h centred on the origin of the current transform.
void CardOutline(cairo_t* cr, double h) {
  const double w = h * kCardW / kCardH;
  RoundedRect(cr, -w / 2, -h / 2, w, h, h * kCardRadius / kCardH);
}

void CardShadow(cairo_t* cr, double h, double size) {
  cairo_save(cr);
  cairo_translate(cr, size * 0.012, size * 0.02);
  CardOutline(cr, h);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.32);
  cairo_fill(cr);
  cairo_restore(cr);
}

void BackCard(cairo_t* cr, double h, double size, bool detailed) {
  const double w = h * kCardW / kCardH;
  CardShadow(cr, h, size);
  CardOutline(cr, h);
  SetColor(cr, {1, 0.98, 0.95});
  cairo_fill(cr);
  const double m = h * 0.06;
  RoundedRect(cr, -w / 2 + m, -h / 2 + m, w - 2 * m, h - 2 * m, h * 0.03);
  SetColor(cr, kBackRed);
  cairo_fill_preserve(cr);
  if (detailed) {
    // Diagonal lattice clipped to the inner panel.
    cairo_save(cr);
    cairo_clip(cr);
    SetColor(cr, Lighter(kBackRed, 0.3));
    cairo_set_line_width(cr, h * 0.018);
    const double step = h * 0.09;
    for (double t = -h; t < h; t += step) {
      cairo_move_to(cr, t - h / 2, -h / 2);
      cairo_line_to(cr, t + h / 2, h / 2);
      cairo_move_to(cr, t + h / 2, -h / 2);
      cairo_line_to(cr, t - h / 2, h / 2);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  cairo_new_path(cr);
}

void AceOfSpades(cairo_t* cr, const Fonts& fonts, double h, double size, bool detailed) {
  const double w = h * kCardW / kCardH;
  CardShadow(cr, h, size);
  CardOutline(cr, h);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, -h / 2, 0, h / 2);
  cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.92, 0.92, 0.9);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  SetColor(cr, {0.55, 0.55, 0.58});
  cairo_set_line_width(cr, std::max(1.0, size / 128.0));
  cairo_stroke(cr);
  if (detailed) {
    SetColor(cr, kInk);
    CenteredText(cr, fonts.SansBold(), "A", -w / 2 + w * 0.17, -h / 2 + h * 0.12, h * 0.11, w * 0.2);
    FillSuit(cr, 2, -w / 2 + w * 0.17, -h / 2 + h * 0.245, h * 0.09, kInk);
    cairo_save(cr);
    cairo_rotate(cr, M_PI);
    CenteredText(cr, fonts.SansBold(), "A", -w / 2 + w * 0.17, -h / 2 + h * 0.12, h * 0.11, w * 0.2);
    FillSuit(cr, 2, -w / 2 + w * 0.17, -h / 2 + h * 0.245, h * 0.09, kInk);
    cairo_restore(cr);
  }
  // The pip fills more of a small icon so it still reads as a spade.
  FillSuit(cr, 2, 0, 0, h * (detailed ? 0.5 : 0.62), kInk);
}

}  // namespace

cairo_surface_t* DrawAppIcon(const Fonts& fonts, int size) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  const double S = size;
  const bool detailed = size >= 128;

  // Felt square with a lit centre and a thin light rim.
  const double inset = S * 0.04, r = S * 0.2;
  RoundedRect(cr, inset, inset, S - 2 * inset, S - 2 * inset, r);
  cairo_pattern_t* felt = cairo_pattern_create_radial(S * 0.45, S * 0.38, S * 0.05, S / 2, S / 2, S * 0.7);
  Rgb lit = Lighter(kFelt, 0.25), dark = Darker(kFelt, 0.45);
  cairo_pattern_add_color_stop_rgb(felt, 0, lit.r, lit.g, lit.b);
  cairo_pattern_add_color_stop_rgb(felt, 1, dark.r, dark.g, dark.b);
  cairo_set_source(cr, felt);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(felt);
  SetColor(cr, Lighter(kFelt, 0.45), 0.8);
  cairo_set_line_width(cr, std::max(1.0, S * 0.02));
  cairo_stroke(cr);

  const double h = S * 0.62;
  cairo_save(cr);
  cairo_translate(cr, S * 0.4, S * 0.49);
  cairo_rotate(cr, -0.26);
  BackCard(cr, h, S, detailed);
  cairo_restore(cr);

  cairo_save(cr);
  cairo_translate(cr, S * 0.59, S * 0.52);
  cairo_rotate(cr, 0.14);
  AceOfSpades(cr, fonts, h, S, detailed);
  cairo_restore(cr);

  cairo_destroy(cr);
  return s;
}

}  // namespace cardgen
