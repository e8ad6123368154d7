/*
 * Draws five small scenes with cairo and saves them as PNG files page1 to page5.
 * WritePointsPictures makes a fresh surface per page, lays the felt panel, then places cards, an
 * arrow or a clock, and a badge over it. Each helper paints straight onto the context it gets, so
 * call order decides what covers what. The card pictures belong to the caller and are just read
 * here. A page that fails adds a message, and the loop goes on.
 */
#include "tools/cardgen/Points.h"

#include <cmath>

#include "tools/cardgen/Art.h"

namespace cardgen {

namespace {

constexpr double kCard = 150;  // card width in the pictures
// Keeps the proportions of the full-size card, so changing kCard alone resizes cards without
// distortion.
constexpr double kCardHigh = kCard * kCardH / kCardW;
constexpr Rgb kFelt{0.09, 0.42, 0.25};
constexpr Rgb kPlus{0.35, 0.85, 0.45};
constexpr Rgb kMinus{0.93, 0.33, 0.28};
constexpr Rgb kGoldInk{1.0, 0.84, 0.4};

// Paints the rounded panel under each scene. The corners outside it stay transparent, as a new
// ARGB32 surface starts out clear. The fill keeps its path so that the pale border can be stroked
// along the same edge; half of that 4 px line falls outside the picture.
void Felt(cairo_t* cr) {
  RoundedRect(cr, 0, 0, kPointsW, kPointsH, 36);
  cairo_pattern_t* g = cairo_pattern_create_radial(kPointsW * 0.5, kPointsH * 0.45, 60, kPointsW * 0.5, kPointsH * 0.5,
                                                   kPointsW * 0.7);
  cairo_pattern_add_color_stop_rgb(g, 0, Lighter(kFelt, 0.12).r, Lighter(kFelt, 0.12).g, Lighter(kFelt, 0.12).b);
  cairo_pattern_add_color_stop_rgb(g, 1, Darker(kFelt, 0.35).r, Darker(kFelt, 0.35).g, Darker(kFelt, 0.35).b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  SetColor(cr, {1, 1, 1}, 0.25);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

// x and y give the top left corner of the card before it is turned. The angle is in degrees, and a
// positive one turns clockwise because y grows downwards. Moving the origin to the card's centre
// and back makes it turn about its middle. The save and restore pair keeps the turn and scale from
// reaching the next drawing.
void Card(cairo_t* cr, cairo_surface_t* s, double x, double y, double angle = 0) {
  cairo_save(cr);
  cairo_translate(cr, x + kCard / 2, y + kCardHigh / 2);
  cairo_rotate(cr, angle * M_PI / 180);
  cairo_translate(cr, -kCard / 2, -kCardHigh / 2);
  RoundedRect(cr, 3, 6, kCard, kCardHigh, kCardRadius * kCard / kCardW);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  // Fits the picture's own width to kCard: one 300 px wide gets k = 150 / 300 = 0.5. The scale
  // comes after the shadow, whose sizes are already in scene pixels.
  const double k = kCard / cairo_image_surface_get_width(s);
  cairo_scale(cr, k, k);
  cairo_set_source_surface(cr, s, 0, 0);
  // The filter belongs to the current source pattern, so it has to be set after the card becomes
  // the source.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

// A curved arrow from (x0, y0) to (x1, y1), bowed upwards.
void Arrow(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c) {
  // Both control points of the curve sit here, 90 px above the higher end. The curve is drawn
  // towards them but stays below: from (230, 300) to (590, 200) my is 110, while the curve's
  // midpoint lies at y = 145.
  const double mx = (x0 + x1) / 2, my = std::min(y0, y1) - 90;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // A wide dark stroke goes first, then a narrower coloured one, which leaves a 4 px dark rim on
  // both sides. The path is built anew in each pass because cairo_stroke clears it.
  for (int pass = 0; pass < 2; ++pass) {
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, mx, my, mx, my, x1, y1);
    if (pass == 0) {
      SetColor(cr, {0, 0, 0}, 0.35);
      cairo_set_line_width(cr, 20);
    } else {
      SetColor(cr, c);
      cairo_set_line_width(cr, 12);
    }
    cairo_stroke(cr);
  }
  // The head points along the curve's last stretch.
  const double a = std::atan2(y1 - my, x1 - mx);
  // The tip lies 34 px beyond the end point. The two rear corners, turned 2.3 radians (about 132
  // degrees) from the direction of travel, fall some 20 px behind it and hide the round end of the
  // line.
  cairo_move_to(cr, x1 + 34 * std::cos(a), y1 + 34 * std::sin(a));
  cairo_line_to(cr, x1 + 30 * std::cos(a + 2.3), y1 + 30 * std::sin(a + 2.3));
  cairo_line_to(cr, x1 + 30 * std::cos(a - 2.3), y1 + 30 * std::sin(a - 2.3));
  cairo_close_path(cr);
  SetColor(cr, c);
  cairo_fill(cr);
}

// The points a rule gives, in a round badge.
void Badge(cairo_t* cr, const Fonts& fonts, double cx, double cy, const std::string& text, Rgb c) {
  cairo_arc(cr, cx + 4, cy + 6, 78, 0, 2 * M_PI);
  SetColor(cr, {0, 0, 0}, 0.35);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, 78, 0, 2 * M_PI);
  SetColor(cr, Darker(c, 0.45));
  cairo_fill(cr);
  // The 8 px ring is centred on radius 68 and covers 64 to 72, so a 6 px edge of the darker disc
  // shows around it.
  cairo_arc(cr, cx, cy, 68, 0, 2 * M_PI);
  SetColor(cr, c);
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  SetColor(cr, {1, 1, 1});
  CenteredText(cr, fonts.SansBold(), text, cx, cy, 54, 120);
}

void Clock(cairo_t* cr, double cx, double cy, double r) {
  cairo_arc(cr, cx + 4, cy + 6, r, 0, 2 * M_PI);
  SetColor(cr, {0, 0, 0}, 0.35);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  SetColor(cr, {0.97, 0.95, 0.9});
  cairo_fill_preserve(cr);
  SetColor(cr, Darker(kGoldInk, 0.3));
  cairo_set_line_width(cr, 14);
  cairo_stroke(cr);
  // The twelve ticks gather in one path and are stroked together after the loop. With r = 190 they
  // run from about 148 to 171 px, clear of the rim, whose inner edge is at 183.
  for (int i = 0; i < 12; ++i) {
    const double a = i * M_PI / 6;
    cairo_move_to(cr, cx + r * 0.78 * std::cos(a), cy + r * 0.78 * std::sin(a));
    cairo_line_to(cr, cx + r * 0.9 * std::cos(a), cy + r * 0.9 * std::sin(a));
  }
  SetColor(cr, {0.25, 0.25, 0.3});
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  // Ten seconds gone: a wedge of the dial.
  cairo_move_to(cr, cx, cy);
  // Angle 0 points right, so -M_PI / 2 is twelve o'clock, and M_PI / 3 more is 10/60 of a turn.
  // The arc first draws a line from the centre to its start, and closing the path gives the other
  // side of the wedge.
  cairo_arc(cr, cx, cy, r * 0.7, -M_PI / 2, -M_PI / 2 + M_PI / 3);
  cairo_close_path(cr);
  SetColor(cr, kMinus, 0.55);
  cairo_fill(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, cx, cy);
  // The long hand uses the same end angle as the wedge, so change both together.
  cairo_line_to(cr, cx + r * 0.6 * std::cos(-M_PI / 2 + M_PI / 3), cy + r * 0.6 * std::sin(-M_PI / 2 + M_PI / 3));
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx, cy - r * 0.45);
  SetColor(cr, {0.15, 0.15, 0.2});
  cairo_set_line_width(cr, 10);
  cairo_stroke(cr);
  // The hub takes the hands' colour, which is still set.
  cairo_arc(cr, cx, cy, 12, 0, 2 * M_PI);
  cairo_fill(cr);
}

}  // namespace

// The first index of fronts follows the enum below, and the second runs from 0 to 12. An empty
// result means that all five pages were written.
std::vector<std::string> WritePointsPictures(const Fonts& fonts, cairo_surface_t* const (&fronts)[4][13],
                                             cairo_surface_t* back, const std::filesystem::path& res) {
  std::vector<std::string> problems;
  enum { H = 0, D = 1, S = 2, C = 3 };
  // Common height that the card scenes measure from, so they can be shifted up or down together;
  // the badges have fixed positions.
  const double top = 190;
  for (int page = 1; page <= 5; ++page) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPointsW, kPointsH);
    cairo_t* cr = cairo_create(s);
    Felt(cr);
    switch (page) {
      case 1:  // a card from a pile up to its foundation
        Card(cr, fronts[H][0], 540, top - 40);
        Card(cr, fronts[S][5], 120, top + 60);
        Card(cr, fronts[H][1], 130, top + 120, -6);
        Arrow(cr, 230, top + 110, 590, top + 10, kPlus);
        Badge(cr, fonts, 700, 470, "+10", kPlus);
        break;
      case 2:  // the waste's top card onto a pile
        Card(cr, back, 80, top - 60);
        Card(cr, fronts[S][5], 250, top - 60);
        Card(cr, fronts[D][8], 560, top);
        Card(cr, fronts[H][6], 560, top + 60);
        Arrow(cr, 330, top - 50, 610, top + 40, kPlus);
        Badge(cr, fonts, 250, 450, "+5", kPlus);
        break;
      case 3:  // the face-down card left on top of a pile turns over
        Card(cr, back, 200, top - 60);
        Card(cr, back, 200, top - 20);
        Card(cr, back, 200, top + 20);
        Card(cr, fronts[C][9], 330, top + 50, 10);
        Arrow(cr, 300, top + 40, 470, top + 110, kPlus);
        Badge(cr, fonts, 660, 250, "+5", kPlus);
        break;
      case 4:  // a card taken back down from its foundation
        Card(cr, fronts[D][3], 120, top - 40);
        Card(cr, fronts[D][4], 130, top - 10, -5);
        Card(cr, fronts[S][6], 560, top);
        Card(cr, fronts[S][5], 560, top + 60);
        Arrow(cr, 220, top - 20, 610, top + 90, kMinus);
        Badge(cr, fonts, 300, 470, "\u221215", kMinus);
        break;
      default: {  // the clock
        Clock(cr, 300, 300, 190);
        Badge(cr, fonts, 650, 210, "\u22122", kMinus);
        SetColor(cr, {1, 1, 1});
        CenteredText(cr, fonts.SansBold(), "10 s", 650, 420, 60, 220);
        break;
      }
    }
    cairo_destroy(cr);
    // The status is tested first, so a surface that failed is not passed to WritePng.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
        !WritePng(s, res / "ui" / "points" / ("page" + std::to_string(page) + ".png")))
      problems.push_back("cannot write the points picture " + std::to_string(page));
    cairo_surface_destroy(s);
  }
  return problems;
}

}  // namespace cardgen
