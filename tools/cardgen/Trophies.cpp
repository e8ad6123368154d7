/*
 * Reads trophy descriptions from JSON and draws them as pictures. ParseTrophyArt checks shape,
 * emblem and colours, so the drawing code can pick its branches by name without reporting errors.
 * DrawTrophy lays a glow and hands over to one shape function, which paints the body and then
 * calls Emblem on top. WriteTrophies saves each picture, a sheet showing the whole set, and the
 * lock. Coordinates are fractions of the picture size, so drawings scale freely.
 */
#include "tools/cardgen/Trophies.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

namespace cardgen {

namespace {
// Names the parser accepts. A new shape also needs a branch in DrawTrophy, or it comes out as a
// cup.
const std::set<std::string> kShapes = {"cup", "medal", "shield", "star", "crown"};
// Emblem draws a name it does not test for as the table card, so a new symbol needs its own branch
// there as well.
const std::set<std::string> kSymbols = {"spade", "heart", "diamond", "club", "star", "face", "back", "table"};

// Accepts one to four digits: "7" and "0042" pass, while "", "-5" and "12345" do not.
bool IsNumber(const std::string& s) {
  if (s.empty() || s.size() > 4) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Sets a gradient from light through the metal colour to the shade, running between the two given
// points. The current path is untouched, so this can be called between building a shape and
// filling it. The context keeps its own reference, which is why the pattern can be released at
// once.
void MetalSource(cairo_t* cr, const TrophyArt& a, double x0, double y0, double x1, double y1) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  const Rgb hi = Lighter(a.metal, 0.55);
  cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(p, 0.45, a.metal.r, a.metal.g, a.metal.b);
  cairo_pattern_add_color_stop_rgb(p, 1, a.shade.r, a.shade.g, a.shade.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// Strokes the current path and clears it. Callers therefore fill with cairo_fill_preserve first; a
// plain cairo_fill would leave nothing to outline.
void Outline(cairo_t* cr, const TrophyArt& a, double width) {
  SetColor(cr, Darker(a.shade, 0.45));
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Builds the path without painting it. Ten corners, 36 degrees apart from the top, alternate
// between r and r * inner: with r = 100 and inner = 0.45 the radii go 100, 45, 100 and so on.
void StarPath(cairo_t* cr, double cx, double cy, double r, double inner) {
  for (int i = 0; i < 10; ++i) {
    const double ang = -M_PI / 2 + i * M_PI / 5;
    const double rr = i % 2 ? r * inner : r;
    if (i == 0)
      cairo_move_to(cr, cx + rr * std::cos(ang), cy + rr * std::sin(ang));
    else
      cairo_line_to(cr, cx + rr * std::cos(ang), cy + rr * std::sin(ang));
  }
  cairo_close_path(cr);
}

// The emblem inside the trophy, centred on (cx, cy) within a box of height h.
void Emblem(cairo_t* cr, const Fonts& fonts, const TrophyArt& a, double cx, double cy, double h) {
  // The dark tone for digits and card borders comes from the shade, which is how Shield changes it
  // through a modified copy.
  const Rgb ink = Darker(a.shade, 0.35);
  const std::string& e = a.emblem;
  if (IsNumber(e)) {
    // A faint white copy, shifted down and right by 3 % of h, lies under the digits and makes them
    // look engraved.
    SetColor(cr, {1, 1, 1}, 0.35);
    CenteredText(cr, fonts.SansBold(), e, cx + h * 0.03, cy + h * 0.03, h * 0.62, h * 1.3);
    SetColor(cr, ink);
    CenteredText(cr, fonts.SansBold(), e, cx, cy, h * 0.62, h * 1.3);
  } else if (e == "heart" || e == "diamond" || e == "spade" || e == "club") {
    // Suits are numbered heart 0, diamond 1, spade 2, club 3, so suit < 2 picks the red ones.
    const int suit = e == "heart" ? 0 : e == "diamond" ? 1 : e == "spade" ? 2 : 3;
    const Rgb c = suit < 2 ? Rgb{0.8, 0.1, 0.15} : Rgb{0.12, 0.12, 0.16};
    FillSuit(cr, suit, cx, cy, h * 0.8, c);
  } else if (e == "star") {
    StarPath(cr, cx, cy, h * 0.45, 0.45);
    SetColor(cr, a.ribbon);
    cairo_fill(cr);
  } else {  // a small card: face, back or table
    // The last branch takes each remaining name. After the parser's check these are face, back and
    // table.
    const double w = h * 0.58, ch = h * 0.82;
    RoundedRect(cr, cx - w / 2, cy - ch / 2, w, ch, h * 0.07);
    if (e == "face") SetColor(cr, {1, 1, 1});
    else if (e == "back") SetColor(cr, a.ribbon);
    else SetColor(cr, {0.12, 0.5, 0.28});
    cairo_fill_preserve(cr);
    SetColor(cr, ink);
    cairo_set_line_width(cr, h * 0.03);
    cairo_stroke(cr);
    if (e == "face") {
      FillSuit(cr, 0, cx, cy + h * 0.08, h * 0.3, {0.8, 0.1, 0.15});
      SetColor(cr, {0.8, 0.1, 0.15});
      CenteredText(cr, fonts.SansBold(), "A", cx, cy - h * 0.2, h * 0.18, w);
    } else if (e == "back") {
      SetColor(cr, {1, 1, 1}, 0.85);
      cairo_set_line_width(cr, h * 0.025);
      // Five parallel slanted stripes, 15 % of the card's height apart. The outermost reach 0.36
      // of h from the centre, inside the card's half height of 0.41, so no clip is needed.
      for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, cx - w * 0.35, cy + i * ch * 0.15 - w * 0.2);
        cairo_line_to(cr, cx + w * 0.35, cy + i * ch * 0.15 + w * 0.2);
      }
      cairo_stroke(cr);
    } else {
      SetColor(cr, {1, 1, 1}, 0.8);
      cairo_set_line_width(cr, h * 0.02);
      RoundedRect(cr, cx - w * 0.3, cy - ch * 0.3, w * 0.6, ch * 0.6, h * 0.03);
      cairo_stroke(cr);
    }
  }
}

// Painted from back to front: handles, bowl, stem, band, base, shine, emblem. S is the side of the
// square picture; with S = 200 the bowl's rim runs from x = 48 to 152.
void Cup(cairo_t* cr, const Fonts& fonts, const TrophyArt& a, double S) {
  const double lw = S * 0.014;
  // Handles behind the bowl.
  cairo_set_line_width(cr, S * 0.05);
  cairo_new_path(cr);
  cairo_arc(cr, S * 0.25, S * 0.31, S * 0.1, M_PI / 2, 3 * M_PI / 2);
  // Without a new sub-path cairo would join the end of the first handle to the start of the second
  // with a straight line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, S * 0.75, S * 0.31, S * 0.1, -M_PI / 2, M_PI / 2);
  SetColor(cr, a.shade);
  cairo_stroke(cr);
  // Bowl.
  cairo_move_to(cr, S * 0.24, S * 0.16);
  cairo_line_to(cr, S * 0.76, S * 0.16);
  // The right side curves down to the foot of the bowl, and the curve two lines below mirrors it.
  // Both need the same change to keep the cup symmetrical.
  cairo_curve_to(cr, S * 0.76, S * 0.46, S * 0.64, S * 0.56, S * 0.55, S * 0.6);
  cairo_line_to(cr, S * 0.45, S * 0.6);
  cairo_curve_to(cr, S * 0.36, S * 0.56, S * 0.24, S * 0.46, S * 0.24, S * 0.16);
  cairo_close_path(cr);
  // The gradient follows the bowl's own box, so the highlight falls at its top left. Each metal
  // part passes its own box for the same reason.
  MetalSource(cr, a, S * 0.24, S * 0.16, S * 0.76, S * 0.6);
  cairo_fill_preserve(cr);
  Outline(cr, a, lw);
  // Stem, ribbon band and base.
  cairo_rectangle(cr, S * 0.46, S * 0.6, S * 0.08, S * 0.14);
  MetalSource(cr, a, S * 0.46, S * 0.6, S * 0.54, S * 0.74);
  cairo_fill_preserve(cr);
  Outline(cr, a, lw);
  RoundedRect(cr, S * 0.3, S * 0.74, S * 0.4, S * 0.07, S * 0.015);
  MetalSource(cr, a, S * 0.3, S * 0.74, S * 0.7, S * 0.81);
  cairo_fill_preserve(cr);
  Outline(cr, a, lw);
  RoundedRect(cr, S * 0.25, S * 0.81, S * 0.5, S * 0.1, S * 0.02);
  SetColor(cr, a.ribbon);
  cairo_fill_preserve(cr);
  Outline(cr, a, lw);
  // Shine on the bowl.
  cairo_move_to(cr, S * 0.31, S * 0.2);
  cairo_curve_to(cr, S * 0.31, S * 0.38, S * 0.36, S * 0.46, S * 0.42, S * 0.52);
  SetColor(cr, {1, 1, 1}, 0.35);
  cairo_set_line_width(cr, S * 0.025);
  // The round cap stays set on the context, so the stripes of a "back" emblem drawn next get round
  // ends too.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  Emblem(cr, fonts, a, S / 2, S * 0.33, S * 0.24);
}

void Medal(cairo_t* cr, const Fonts& fonts, const TrophyArt& a, double S) {
  const double lw = S * 0.014;
  // Each strip slants inwards and slightly past the middle, so the two overlap near the bottom.
  // The right one is drawn second and darker, which makes it look like the front fold. Their lower
  // ends at 0.42 of S are hidden by the disc, whose top is at 0.32.
  for (int side : {-1, 1}) {
    cairo_move_to(cr, S / 2 + side * S * 0.26, S * 0.04);
    cairo_line_to(cr, S / 2 + side * S * 0.1, S * 0.04);
    cairo_line_to(cr, S / 2 - side * S * 0.06, S * 0.42);
    cairo_line_to(cr, S / 2 + side * S * 0.1, S * 0.42);
    cairo_close_path(cr);
    SetColor(cr, side < 0 ? a.ribbon : Darker(a.ribbon, 0.25));
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(a.ribbon, 0.5));
    cairo_set_line_width(cr, lw * 0.7);
    cairo_stroke(cr);
  }
  cairo_arc(cr, S / 2, S * 0.62, S * 0.3, 0, 2 * M_PI);
  MetalSource(cr, a, S * 0.2, S * 0.32, S * 0.8, S * 0.92);
  cairo_fill_preserve(cr);
  Outline(cr, a, lw);
  // A thin ring inside the rim, at radius 0.23 against the disc's 0.3, suggests a raised edge.
  cairo_arc(cr, S / 2, S * 0.62, S * 0.23, 0, 2 * M_PI);
  SetColor(cr, Darker(a.shade, 0.2), 0.55);
  cairo_set_line_width(cr, S * 0.012);
  cairo_stroke(cr);
  Emblem(cr, fonts, a, S / 2, S * 0.62, S * 0.3);
}

void Shield(cairo_t* cr, const Fonts& fonts, const TrophyArt& a, double S) {
  const double lw = S * 0.014;
  cairo_move_to(cr, S * 0.5, S * 0.06);
  // Four curves go clockwise from the top middle. The last two mirror the first two, so a change
  // on one side needs its counterpart on the other.
  cairo_curve_to(cr, S * 0.62, S * 0.12, S * 0.74, S * 0.13, S * 0.84, S * 0.12);
  cairo_curve_to(cr, S * 0.86, S * 0.5, S * 0.76, S * 0.78, S * 0.5, S * 0.94);
  cairo_curve_to(cr, S * 0.24, S * 0.78, S * 0.14, S * 0.5, S * 0.16, S * 0.12);
  cairo_curve_to(cr, S * 0.26, S * 0.13, S * 0.38, S * 0.12, S * 0.5, S * 0.06);
  cairo_close_path(cr);
  MetalSource(cr, a, S * 0.16, S * 0.06, S * 0.84, S * 0.94);
  cairo_fill_preserve(cr);
  Outline(cr, a, lw);
  // A band across in the ribbon colour, the emblem on it.
  cairo_save(cr);
  // Clips to a strip from 0.36 to 0.64 of the height and then fills a slightly smaller shield. The
  // band thus follows the curved sides and leaves a metal margin. Clipping also clears the path,
  // so the new outline starts clean.
  cairo_rectangle(cr, 0, S * 0.36, S, S * 0.28);
  cairo_clip(cr);
  cairo_move_to(cr, S * 0.5, S * 0.1);
  cairo_curve_to(cr, S * 0.62, S * 0.16, S * 0.72, S * 0.17, S * 0.8, S * 0.16);
  cairo_curve_to(cr, S * 0.82, S * 0.5, S * 0.73, S * 0.75, S * 0.5, S * 0.89);
  cairo_curve_to(cr, S * 0.27, S * 0.75, S * 0.18, S * 0.5, S * 0.2, S * 0.16);
  cairo_close_path(cr);
  SetColor(cr, a.ribbon);
  cairo_fill(cr);
  // Lifts the clip, which would otherwise cut whatever is drawn later outside the band.
  cairo_restore(cr);
  // A copy with a very light shade: Emblem mixes its ink from the shade, and the usual dark ink
  // would be hard to see on the ribbon. The caller's art is not changed.
  TrophyArt light = a;
  light.shade = Lighter(a.metal, 0.9);
  Emblem(cr, fonts, light, S / 2, S * 0.5, S * 0.26);
}

void Star(cairo_t* cr, const Fonts& fonts, const TrophyArt& a, double S) {
  // The ribbon-coloured plate goes first, so the star's lower points, which reach about 0.81 of S,
  // stand in front of it.
  RoundedRect(cr, S * 0.12, S * 0.7, S * 0.76, S * 0.16, S * 0.03);
  SetColor(cr, a.ribbon);
  cairo_fill_preserve(cr);
  SetColor(cr, Darker(a.ribbon, 0.5));
  cairo_set_line_width(cr, S * 0.01);
  cairo_stroke(cr);
  StarPath(cr, S / 2, S * 0.47, S * 0.42, 0.48);
  MetalSource(cr, a, S * 0.1, S * 0.05, S * 0.9, S * 0.85);
  cairo_fill_preserve(cr);
  Outline(cr, a, S * 0.014);
  Emblem(cr, fonts, a, S / 2, S * 0.5, S * 0.26);
}

void Crown(cairo_t* cr, const Fonts& fonts, const TrophyArt& a, double S) {
  // The outline zigzags over three tips, the middle one highest at 0.16 of S and the outer ones at
  // 0.28.
  cairo_move_to(cr, S * 0.14, S * 0.72);
  cairo_line_to(cr, S * 0.1, S * 0.28);
  cairo_line_to(cr, S * 0.32, S * 0.48);
  cairo_line_to(cr, S * 0.5, S * 0.16);
  cairo_line_to(cr, S * 0.68, S * 0.48);
  cairo_line_to(cr, S * 0.9, S * 0.28);
  cairo_line_to(cr, S * 0.86, S * 0.72);
  cairo_close_path(cr);
  MetalSource(cr, a, S * 0.1, S * 0.16, S * 0.9, S * 0.72);
  cairo_fill_preserve(cr);
  Outline(cr, a, S * 0.014);
  // A ball on each tip, centred 0.02 of S above it. Comparing x with 0.5 is exact here, as x is
  // one of the listed constants and not a computed value.
  for (double x : {0.1, 0.5, 0.9}) {
    cairo_arc(cr, S * x, x == 0.5 ? S * 0.14 : S * 0.26, S * 0.045, 0, 2 * M_PI);
    SetColor(cr, a.ribbon);
    cairo_fill_preserve(cr);
    Outline(cr, a, S * 0.01);
  }
  // The band starts where the zigzag ends, at 0.72 of S, and is drawn later so that it covers the
  // outline along that edge.
  RoundedRect(cr, S * 0.12, S * 0.72, S * 0.76, S * 0.14, S * 0.03);
  MetalSource(cr, a, S * 0.12, S * 0.72, S * 0.88, S * 0.86);
  cairo_fill_preserve(cr);
  Outline(cr, a, S * 0.014);
  Emblem(cr, fonts, a, S / 2, S * 0.55, S * 0.24);
}
}  // namespace

// All or nothing: the first bad entry sets error and returns nothing, even when earlier ones were
// fine. On success error is left as it was. An empty list is valid and gives an empty vector, and
// equal ids are not checked for.
std::optional<std::vector<TrophyArt>> ParseTrophyArt(const std::string& text, std::string& error) {
  // The false turns off exceptions for malformed text; the result is then marked as discarded,
  // which the next line tests.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("trophies") || !doc["trophies"].is_array()) {
    error = "no \"trophies\" list";
    return std::nullopt;
  }
  std::vector<TrophyArt> out;
  int position = 0;
  for (const auto& t : doc["trophies"]) {
    // Positions count from 0, so the first trophy is reported as position 0.
    const std::string at = "trophy at position " + std::to_string(position++) + ": ";
    if (!t.is_object() || !t.contains("ID_num") || !t["ID_num"].is_number_integer()) {
      error = at + "no whole \"ID_num\"";
      return std::nullopt;
    }
    TrophyArt a;
    a.id = t["ID_num"].get<int>();
    // The picture is a path without extension, relative to the resource folder. Trophy 7 without a
    // "Picture" gets ui/trophies/trophy_7.
    a.picture = t.value("Picture", "ui/trophies/trophy_" + std::to_string(a.id));
    // The id itself is the default emblem and has to pass the check below, so an id that is
    // negative or has more than four digits needs an "Emblem" of its own.
    a.emblem = std::to_string(a.id);
    if (t.contains("Art")) {
      const auto& art = t["Art"];
      if (!art.is_object()) {
        error = at + "\"Art\" must be an object";
        return std::nullopt;
      }
      a.shape = art.value("Shape", a.shape);
      a.emblem = art.value("Emblem", a.emblem);
      // Each key is paired with the field it fills. A missing key keeps the field's default, while
      // a value that is not a string or does not parse as a colour is an error.
      for (auto [key, target] : {std::pair{"Metal", &a.metal}, std::pair{"Shade", &a.shade}, std::pair{"Ribbon", &a.ribbon}}) {
        if (!art.contains(key)) continue;
        auto c = art[key].is_string() ? ParseRgb(art[key].get<std::string>()) : std::nullopt;
        if (!c) {
          error = at + "\"" + key + "\" is not a colour \"#rrggbb\"";
          return std::nullopt;
        }
        *target = *c;
      }
    }
    // Tested after the defaults and the "Art" values are merged, so what is checked is what will
    // be drawn.
    if (!kShapes.count(a.shape)) {
      error = at + "unknown shape \"" + a.shape + "\"";
      return std::nullopt;
    }
    if (!IsNumber(a.emblem) && !kSymbols.count(a.emblem)) {
      error = at + "unknown emblem \"" + a.emblem + "\"";
      return std::nullopt;
    }
    out.push_back(a);
  }
  return out;
}

// The picture is square, with a transparent background around the glow. The caller must destroy
// the returned surface.
cairo_surface_t* DrawTrophy(const Fonts& fonts, const TrophyArt& art, int size) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  const double S = size;
  // A soft glow behind, in the metal's light.
  cairo_pattern_t* glow = cairo_pattern_create_radial(S / 2, S / 2, S * 0.05, S / 2, S / 2, S * 0.5);
  const Rgb hi = Lighter(art.metal, 0.6);
  // Both stops share one colour and differ in opacity alone. It reaches 0 at half the size, so the
  // glow fades out before the picture's edge and shows no square border.
  cairo_pattern_add_color_stop_rgba(glow, 0, hi.r, hi.g, hi.b, 0.45);
  cairo_pattern_add_color_stop_rgba(glow, 1, hi.r, hi.g, hi.b, 0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  if (art.shape == "medal") Medal(cr, fonts, art, S);
  else if (art.shape == "shield") Shield(cr, fonts, art, S);
  else if (art.shape == "star") Star(cr, fonts, art, S);
  else if (art.shape == "crown") Crown(cr, fonts, art, S);
  else Cup(cr, fonts, art, S);
  cairo_destroy(cr);
  return s;
}

// A translucent dark disc with a padlock on it, painted in the order disc, shackle, body, keyhole.
// The caller must destroy the surface.
cairo_surface_t* DrawLock(int size) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  const double S = size;
  cairo_arc(cr, S / 2, S / 2, S * 0.48, 0, 2 * M_PI);
  SetColor(cr, {0.05, 0.08, 0.1}, 0.8);
  cairo_fill(cr);
  cairo_new_path(cr);
  // From M_PI to 2 * M_PI the arc passes over the top, left to right, because y grows downwards.
  // The legs run down to 0.5 of S, and the body, which starts at 0.48, hides their ends.
  cairo_arc(cr, S / 2, S * 0.42, S * 0.15, M_PI, 2 * M_PI);
  cairo_line_to(cr, S * 0.65, S * 0.5);
  cairo_move_to(cr, S * 0.35, S * 0.5);
  cairo_line_to(cr, S * 0.35, S * 0.42);
  SetColor(cr, {0.85, 0.87, 0.9});
  cairo_set_line_width(cr, S * 0.07);
  cairo_stroke(cr);
  RoundedRect(cr, S * 0.27, S * 0.48, S * 0.46, S * 0.3, S * 0.05);
  SetColor(cr, {0.92, 0.78, 0.35});
  cairo_fill(cr);
  cairo_arc(cr, S / 2, S * 0.6, S * 0.045, 0, 2 * M_PI);
  SetColor(cr, {0.3, 0.22, 0.05});
  cairo_fill(cr);
  cairo_destroy(cr);
  return s;
}

// Problems are collected and the work goes on, so one bad path does not stop the other pictures.
// An empty result means that each file was written.
std::vector<std::string> WriteTrophies(const Fonts& fonts, const std::vector<TrophyArt>& set,
                                       const std::filesystem::path& res, const std::filesystem::path& sheets) {
  std::vector<std::string> problems;
  const int cols = 6, tile = 240;
  // Division rounded up: 13 trophies need (13 + 5) / 6 = 3 rows.
  const int rows = static_cast<int>((set.size() + cols - 1) / cols);
  // An empty set gives 0 rows; the minimum of one keeps the sheet from having no height.
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * tile, std::max(1, rows) * tile);
  cairo_t* sc = cairo_create(sheet);
  cairo_set_source_rgb(sc, 0.05, 0.3, 0.17);
  cairo_paint(sc);
  for (std::size_t i = 0; i < set.size(); ++i) {
    cairo_surface_t* pic = DrawTrophy(fonts, set[i], kTrophySize);
    if (!WritePng(pic, res / (set[i].picture + ".png"))) problems.push_back("cannot write " + set[i].picture);
    cairo_save(sc);
    // Picture 8 goes to column 2, row 1, at (490, 250) with its 10 px margin. The move comes
    // before the scale, so these are sheet pixels.
    cairo_translate(sc, (i % cols) * tile + 10, (i / cols) * tile + 10);
    // Shrinks or enlarges the picture to 220 px, which leaves a gap of 20 px between neighbours.
    // The restore below undoes it for the next tile.
    cairo_scale(sc, (tile - 20.0) / kTrophySize, (tile - 20.0) / kTrophySize);
    cairo_set_source_surface(sc, pic, 0, 0);
    cairo_paint(sc);
    cairo_restore(sc);
    cairo_surface_destroy(pic);
  }
  cairo_destroy(sc);
  if (!WritePng(sheet, sheets / "trophies.png")) problems.push_back("cannot write the trophy sheet");
  cairo_surface_destroy(sheet);
  cairo_surface_t* lock = DrawLock(kLockSize);
  if (!WritePng(lock, res / "ui" / "trophies" / "lock.png")) problems.push_back("cannot write the lock");
  cairo_surface_destroy(lock);
  return problems;
}

}  // namespace cardgen
