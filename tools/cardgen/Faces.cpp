/*
 * Draws the 52 regular card fronts in the style a FaceDesign describes. DrawFront lays down the
 * paper, then the corner index, then the centre: an ace symbol, pips or a court figure, chosen by
 * rank. Later layers paint over earlier ones, so this order matters. Suits and ranks count from
 * zero, and the style string, read directly or through IsDark and IsOrnate, switches details in
 * nearly every step.
 */
#include <cmath>

#include "tools/cardgen/Art.h"

namespace cardgen {

// Indexed by the same suit codes as SuitPath, so the order must match.
const char* const kSuitNames[4] = {"Hearts", "Diamonds", "Spades", "Clubs"};

// Rank 0 is the ace, 9 is "10" and 12 is the king; a rank outside 0..12 gives "?".
std::string RankText(int rank) {
  static const char* names[13] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
  return (rank >= 0 && rank < 13) ? names[rank] : "?";
}

// Only builds the path. The inset of 1 lets a border 2 wide, centred on the outline, fit exactly
// inside the surface.
void CardShape(cairo_t* cr) { RoundedRect(cr, 1, 1, kCardW - 2, kCardH - 2, kCardRadius); }

namespace {

constexpr double kMidX = kCardW / 2.0, kMidY = kCardH / 2.0;

struct Pip {
  double x, y;  // 0..1 across the pip area
};

// Classic pip positions; pips below the middle are drawn upside down.
std::vector<Pip> PipLayout(int count) {
  // Left, middle and right columns as fractions of the pip area.
  const double L = 0, M = 0.5, R = 1;
  switch (count) {
    case 2: return {{M, 0}, {M, 1}};
    case 3: return {{M, 0}, {M, 0.5}, {M, 1}};
    case 4: return {{L, 0}, {R, 0}, {L, 1}, {R, 1}};
    case 5: return {{L, 0}, {R, 0}, {M, 0.5}, {L, 1}, {R, 1}};
    case 6: return {{L, 0}, {R, 0}, {L, 0.5}, {R, 0.5}, {L, 1}, {R, 1}};
    // The seven has a single extra pip in the upper half, so unlike the other layouts it is not
    // symmetrical from top to bottom.
    case 7: return {{L, 0}, {R, 0}, {M, 0.25}, {L, 0.5}, {R, 0.5}, {L, 1}, {R, 1}};
    case 8: return {{L, 0}, {R, 0}, {M, 0.25}, {L, 0.5}, {R, 0.5}, {M, 0.75}, {L, 1}, {R, 1}};
    case 9:
      return {{L, 0}, {R, 0}, {L, 1 / 3.0}, {R, 1 / 3.0}, {M, 0.5},
              {L, 2 / 3.0}, {R, 2 / 3.0}, {L, 1}, {R, 1}};
    case 10:
      // The middle pips sit halfway between the first two rows and the last two: 1/6 lies between
      // 0 and 1/3.
      return {{L, 0}, {R, 0}, {M, 1 / 6.0}, {L, 1 / 3.0}, {R, 1 / 3.0},
              {L, 2 / 3.0}, {R, 2 / 3.0}, {M, 5 / 6.0}, {L, 1}, {R, 1}};
    // Counts without a layout, such as 1 for the ace, produce no pips.
    default: return {};
  }
}

bool IsDark(const FaceDesign& d) { return d.style == "dark"; }
// Ornate styles get rings round the ace and accent-coloured details on the courts; the others get
// a monogram behind the figure.
bool IsOrnate(const FaceDesign& d) { return d.style == "classic" || d.style == "vintage"; }
cairo_font_face_t* RankFont(const Fonts& f, const FaceDesign& d) {
  return d.serif ? f.SerifBold() : f.SansBold();
}

// Each branch fills with the path preserved, because the border stroke after them uses the same
// outline.
void Paper(cairo_t* cr, const FaceDesign& d) {
  CardShape(cr);
  if (d.style == "vintage") {
    // The plain paper colour holds out to radius 40, then darkens gradually towards 10 percent at
    // radius 260.
    cairo_pattern_t* g = cairo_pattern_create_radial(kMidX, kMidY, 40, kMidX, kMidY, 260);
    cairo_pattern_add_color_stop_rgb(g, 0, d.paper.r, d.paper.g, d.paper.b);
    Rgb edge = Darker(d.paper, 0.1);
    cairo_pattern_add_color_stop_rgb(g, 1, edge.r, edge.g, edge.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
  } else if (IsDark(d)) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kCardH);
    Rgb top = Lighter(d.paper, 0.06);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, d.paper.r, d.paper.g, d.paper.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
  } else {
    SetColor(cr, d.paper);
    cairo_fill_preserve(cr);
  }
  SetColor(cr, d.border);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  if (d.style == "vintage") {
    RoundedRect(cr, 8, 8, kCardW - 16, kCardH - 16, kCardRadius - 6);
    SetColor(cr, d.accent, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
}

// Rank and suit in the top-left corner (the part seen in a fanned tableau).
void CornerIndex(cairo_t* cr, const Fonts& f, const FaceDesign& d, int suit, int rank) {
  // The suit must be a valid index into d.suits.
  Rgb c = d.suits[suit];
  // Splits the index across the top: a large rank on the left and the suit on the right.
  if (d.style == "easyread") {
    SetColor(cr, c);
    CenteredText(cr, RankFont(f, d), RankText(rank), 46, 48, 60, 76);
    FillSuit(cr, suit, kCardW - 40, 48, 50, c);
    return;
  }
  SetColor(cr, c);
  // A rank is at most 46 wide here, which mainly matters for "10"; centred at 30, it stays between
  // 7 and 53.
  CenteredText(cr, RankFont(f, d), RankText(rank), 30, 36, 42, 46);
  FillSuit(cr, suit, 30, 82, 30, c);
}

void Pips(cairo_t* cr, const FaceDesign& d, int suit, int rank) {
  const double x0 = 80, x1 = 172, y0 = 68, y1 = 292, size = 44;
  // The layouts go by pip count, which is one more than the rank. For a seven (rank 6) the pip at
  // (0.5, 0.25) lands at x = 126, y = 124.
  for (const Pip& p : PipLayout(rank + 1)) {
    double x = x0 + (x1 - x0) * p.x, y = y0 + (y1 - y0) * p.y;
    // A pip exactly on the middle row stays upright.
    FillSuit(cr, suit, x, y, size, d.suits[suit], p.y > 0.5);
  }
}

void Ace(cairo_t* cr, const FaceDesign& d, int suit) {
  Rgb c = d.suits[suit];
  // The 112 high symbol reaches 56 from the centre, so it fits inside the inner ring of radius 70.
  if (IsOrnate(d)) {
    cairo_arc(cr, kMidX, kMidY, 78, 0, 2 * M_PI);
    SetColor(cr, d.accent, 0.85);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_arc(cr, kMidX, kMidY, 70, 0, 2 * M_PI);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  // The easyread ace is larger and moves down 30 to make room for the big index at the top.
  FillSuit(cr, suit, kMidX, kMidY + (d.style == "easyread" ? 30 : 0),
           d.style == "easyread" ? 150 : 112, c);
}

// Upper half of a court figure, drawn in card coordinates above the middle line.
void CourtHalf(cairo_t* cr, const FaceDesign& d, int suit, int rank) {
  // Ranks 12 and 11 are king and queen; the remaining branches draw the jack. Parts are painted
  // from back to front, so moving a block changes what covers what.
  const bool ornate = IsOrnate(d);
  const Rgb suitC = d.suits[suit];
  // Hearts and spades wear the plain robe colour; diamonds and clubs mix in 55 percent of their
  // suit colour, which tells the figures apart.
  const Rgb robe = (suit % 2 == 0) ? d.robe : Mix(d.robe, suitC, 0.55);
  const Rgb skin = IsDark(d) ? Rgb{0.93, 0.8, 0.68} : Rgb{0.97, 0.84, 0.71};
  const Rgb gold = d.accent;
  const Rgb line = IsDark(d) ? Lighter(d.paper, 0.5) : Rgb{0.15, 0.13, 0.12};
  const double hx = kMidX, hy = 104;  // head centre

  // Robe: shoulders flaring down to the middle line.
  cairo_move_to(cr, hx - 22, hy + 26);
  // The robe ends 2 units past the middle line, so the two halves meet without a gap.
  cairo_curve_to(cr, hx - 50, hy + 34, hx - 60, hy + 50, hx - 64, kMidY + 2);
  cairo_line_to(cr, hx + 64, kMidY + 2);
  cairo_curve_to(cr, hx + 60, hy + 50, hx + 50, hy + 34, hx + 22, hy + 26);
  cairo_close_path(cr);
  SetColor(cr, robe);
  cairo_fill_preserve(cr);
  SetColor(cr, line, 0.8);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // Trim band and collar.
  cairo_rectangle(cr, hx - 9, hy + 26, 18, kMidY - hy - 24);
  SetColor(cr, gold);
  cairo_fill(cr);
  if (ornate) {
    for (int i = 0; i < 4; ++i) {
      cairo_arc(cr, hx, hy + 36 + i * 11, 2.6, 0, 2 * M_PI);
      SetColor(cr, suitC);
      cairo_fill(cr);
    }
  }
  FillSuit(cr, suit, hx - 36, kMidY - 24, 22, ornate ? gold : Lighter(robe, 0.75));
  FillSuit(cr, suit, hx + 36, kMidY - 24, 22, ornate ? gold : Lighter(robe, 0.75));

  // Hair behind the head.
  Rgb hair = rank == 12 ? Rgb{0.55, 0.38, 0.22} : rank == 11 ? Rgb{0.85, 0.62, 0.25}
                                                             : Rgb{0.25, 0.17, 0.12};
  if (rank == 11) {
    cairo_move_to(cr, hx - 26, hy - 10);
    cairo_curve_to(cr, hx - 40, hy + 20, hx - 34, hy + 40, hx - 22, hy + 44);
    cairo_line_to(cr, hx + 22, hy + 44);
    cairo_curve_to(cr, hx + 34, hy + 40, hx + 40, hy + 20, hx + 26, hy - 10);
    cairo_close_path(cr);
    SetColor(cr, hair);
    cairo_fill(cr);
  }
  // Head.
  cairo_save(cr);
  cairo_translate(cr, hx, hy);
  cairo_scale(cr, 20, 24);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // The ellipse is a scaled unit circle. Undoing the scale before stroking keeps the outline
  // equally thick all round.
  cairo_restore(cr);
  SetColor(cr, skin);
  cairo_fill_preserve(cr);
  SetColor(cr, line, 0.7);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  if (rank == 12) {  // beard
    cairo_move_to(cr, hx - 19, hy + 2);
    cairo_curve_to(cr, hx - 18, hy + 30, hx - 6, hy + 38, hx, hy + 40);
    cairo_curve_to(cr, hx + 6, hy + 38, hx + 18, hy + 30, hx + 19, hy + 2);
    // The upper edge sags in the middle, which leaves the face above it uncovered.
    cairo_curve_to(cr, hx + 10, hy + 14, hx - 10, hy + 14, hx - 19, hy + 2);
    SetColor(cr, hair);
    cairo_fill(cr);
  }
  if (rank == 10) {  // short fringe
    cairo_move_to(cr, hx - 20, hy - 4);
    cairo_curve_to(cr, hx - 16, hy - 26, hx + 16, hy - 26, hx + 20, hy - 4);
    cairo_curve_to(cr, hx + 8, hy - 12, hx - 8, hy - 12, hx - 20, hy - 4);
    SetColor(cr, hair);
    cairo_fill(cr);
  }
  // Eyes and mouth.
  SetColor(cr, line);
  cairo_arc(cr, hx - 7, hy - 2, 2.2, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, hx + 7, hy - 2, 2.2, 0, 2 * M_PI);
  cairo_fill(cr);
  // The king's beard covers the place where the mouth would be.
  if (rank != 12) {
    // With y pointing down, these angles trace the lower part of the circle, which makes a smile.
    cairo_arc(cr, hx, hy + 8, 5, 0.2 * M_PI, 0.8 * M_PI);
    SetColor(cr, Rgb{0.75, 0.3, 0.3});
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
  }

  // Headwear: crown (K), tiara (Q), feathered cap (J).
  const double top = hy - 24;
  // Each branch only builds a closed outline; the shared fill and stroke after them paint
  // whichever one was made.
  if (rank == 12) {
    cairo_move_to(cr, hx - 22, top + 6);
    cairo_line_to(cr, hx - 26, top - 22);
    cairo_line_to(cr, hx - 12, top - 8);
    cairo_line_to(cr, hx, top - 28);
    cairo_line_to(cr, hx + 12, top - 8);
    cairo_line_to(cr, hx + 26, top - 22);
    cairo_line_to(cr, hx + 22, top + 6);
    cairo_close_path(cr);
  } else if (rank == 11) {
    cairo_move_to(cr, hx - 22, top + 8);
    cairo_curve_to(cr, hx - 22, top - 6, hx - 12, top - 10, hx - 10, top - 4);
    cairo_curve_to(cr, hx - 6, top - 18, hx + 6, top - 18, hx + 10, top - 4);
    cairo_curve_to(cr, hx + 12, top - 10, hx + 22, top - 6, hx + 22, top + 8);
    cairo_close_path(cr);
  } else {
    cairo_move_to(cr, hx - 26, top + 8);
    cairo_curve_to(cr, hx - 24, top - 14, hx + 24, top - 14, hx + 26, top + 8);
    cairo_close_path(cr);
  }
  SetColor(cr, rank == 10 ? robe : gold);
  cairo_fill_preserve(cr);
  SetColor(cr, line, 0.8);
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  if (rank == 10) {  // feather
    cairo_move_to(cr, hx + 16, top - 2);
    cairo_curve_to(cr, hx + 34, top - 20, hx + 44, top - 30, hx + 52, top - 44);
    cairo_curve_to(cr, hx + 40, top - 26, hx + 30, top - 12, hx + 20, top + 2);
    cairo_close_path(cr);
    SetColor(cr, gold);
    cairo_fill(cr);
  } else {
    // The jewel sits 4 below... above the crown's base line at top for the king and 6 above it for
    // the queen.
    cairo_arc(cr, hx, top - (rank == 12 ? 4 : 6), 3.5, 0, 2 * M_PI);
    SetColor(cr, suitC);
    cairo_fill(cr);
  }

  // Held item at the side: sceptre (K), rose (Q), halberd (J).
  const double ix = hx + 50;
  SetColor(cr, line, 0.9);
  cairo_set_line_width(cr, 3);
  // The shaft stops at hy - 20, and the item's head is drawn over its end, around hy - 26.
  cairo_move_to(cr, ix, kMidY - 4);
  cairo_line_to(cr, ix, hy - 20);
  cairo_stroke(cr);
  if (rank == 12) {
    cairo_arc(cr, ix, hy - 26, 8, 0, 2 * M_PI);
    SetColor(cr, gold);
    cairo_fill_preserve(cr);
    SetColor(cr, line, 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  } else if (rank == 11) {
    // Five petals 72 degrees apart: neighbouring centres are about 7 apart and the radius is 5, so
    // they overlap into one flower.
    for (int i = 0; i < 5; ++i) {
      double a = i * 2 * M_PI / 5;
      cairo_arc(cr, ix + 6 * std::cos(a), hy - 26 + 6 * std::sin(a), 5, 0, 2 * M_PI);
      SetColor(cr, suitC);
      cairo_fill(cr);
    }
    cairo_arc(cr, ix, hy - 26, 3.5, 0, 2 * M_PI);
    SetColor(cr, gold);
    cairo_fill(cr);
  } else {
    cairo_move_to(cr, ix, hy - 44);
    cairo_line_to(cr, ix + 10, hy - 22);
    cairo_line_to(cr, ix - 10, hy - 22);
    cairo_close_path(cr);
    SetColor(cr, Rgb{0.7, 0.72, 0.76});
    cairo_fill(cr);
  }
}

void Court(cairo_t* cr, const Fonts& f, const FaceDesign& d, int suit, int rank) {
  // The easyread panel starts lower, at 96, to clear the large index; the bottom margin is 44 in
  // either case.
  const double px = 58, py = d.style == "easyread" ? 96 : 44;
  const double pw = kCardW - 2 * px, ph = kCardH - py - 44;
  const Rgb suitC = d.suits[suit];
  // The outer save confines the panel clip and its later reset to this function.
  cairo_save(cr);
  RoundedRect(cr, px, py, pw, ph, 10);
  Rgb panel = IsDark(d) ? Lighter(d.paper, 0.08) : Mix(d.paper, suitC, IsOrnate(d) ? 0.06 : 0.1);
  SetColor(cr, panel);
  cairo_fill_preserve(cr);
  cairo_clip_preserve(cr);
  // Drawn before the figures, so they cover it; the clip set above keeps it inside the panel.
  if (!IsOrnate(d)) {  // large monogram watermark behind a flat figure
    SetColor(cr, suitC, IsDark(d) ? 0.16 : 0.1);
    CenteredText(cr, RankFont(f, d), RankText(rank), kMidX, py + ph / 2, ph * 0.6, pw);
  }
  const double midY = py + ph / 2;
  cairo_save(cr);
  cairo_rectangle(cr, px, py, pw, midY - py);
  cairo_clip(cr);
  cairo_translate(cr, 0, midY - kMidY);
  // Together with the line above this moves the origin to (kMidX, midY). After the scale and the
  // shift back, the figure's middle line lies on the panel's middle, at ph / 272 of its size; a
  // panel 204 high gives 0.75.
  cairo_translate(cr, kMidX, kMidY);
  double sc = ph / 272.0;
  cairo_scale(cr, sc, sc);
  cairo_translate(cr, -kMidX, -kMidY);
  CourtHalf(cr, d, suit, rank);
  cairo_restore(cr);
  cairo_save(cr);
  // The clip is set before the rotation, so it is in card coordinates. It keeps the turned figure,
  // whose robe runs past its middle line, out of the upper half.
  cairo_rectangle(cr, px, midY, pw, py + ph - midY);
  cairo_clip(cr);
  cairo_translate(cr, kMidX, midY);
  // A half turn about the panel's centre makes the same drawing serve as the lower half.
  cairo_rotate(cr, M_PI);
  cairo_scale(cr, sc, sc);
  cairo_translate(cr, -kMidX, -kMidY);
  CourtHalf(cr, d, suit, rank);
  cairo_restore(cr);
  // With the panel clip still active, the frame stroke would lose its outer half. The line across
  // the middle then covers the seam.
  cairo_reset_clip(cr);
  cairo_move_to(cr, px, midY);
  cairo_line_to(cr, px + pw, midY);
  SetColor(cr, d.accent);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  RoundedRect(cr, px, py, pw, ph, 10);
  SetColor(cr, IsOrnate(d) ? d.accent : suitC, IsOrnate(d) ? 1.0 : 0.6);
  cairo_set_line_width(cr, IsOrnate(d) ? 3 : 2);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

// Returns a new surface that the caller must destroy.
cairo_surface_t* DrawFront(const Fonts& fonts, const FaceDesign& d, int suit, int rank) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCardW, kCardH);
  cairo_t* cr = cairo_create(s);
  Paper(cr, d);
  // Easyread cards have one index, not two, and ranks 1 to 9 show a single large suit in place of
  // pips.
  if (d.style == "easyread") {
    CornerIndex(cr, fonts, d, suit, rank);
    if (rank == 0) Ace(cr, d, suit);
    else if (rank >= 10) Court(cr, fonts, d, suit, rank);
    else FillSuit(cr, suit, kMidX, kMidY + 50, 120, d.suits[suit]);
  } else {
    CornerIndex(cr, fonts, d, suit, rank);
    cairo_save(cr);
    // Moving to the far corner and turning by half maps (x, y) to (kCardW - x, kCardH - y), so the
    // rank at (30, 36) appears again, upside down, at the lower right.
    cairo_translate(cr, kCardW, kCardH);
    cairo_rotate(cr, M_PI);
    CornerIndex(cr, fonts, d, suit, rank);
    cairo_restore(cr);
    if (rank == 0) Ace(cr, d, suit);
    else if (rank >= 10) Court(cr, fonts, d, suit, rank);
    else Pips(cr, d, suit, rank);
  }
  cairo_destroy(cr);
  return s;
}

}  // namespace cardgen
