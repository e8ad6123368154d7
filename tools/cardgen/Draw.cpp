/*
 * Supplies the cairo building blocks the card art is made from: colours, fonts, suit outlines,
 * centred text, grain, scaling and PNG output. RoundedRect and SuitPath just append to the
 * context's current path, so the caller decides whether to fill, stroke or clip it. FillSuit and
 * the text functions draw at once and put the context state back. Text needs a face from a Fonts
 * object, which has to outlive its use.
 */
#include "tools/cardgen/Draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace cardgen {

// Takes exactly "#" and six hex digits in either case and gives channels in 0..1; anything else
// yields nullopt. "#ff8000" builds v = 0xff8000, so r = 1, g = 128/255 and b = 0.
std::optional<Rgb> ParseRgb(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  unsigned v = 0;
  for (size_t i = 1; i < 7; ++i) {
    char c = text[i];
    int d = (c >= '0' && c <= '9') ? c - '0'
            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                     : -1;
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<unsigned>(d);
  }
  return Rgb{((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

// Linear per channel: t = 0 gives a, t = 1 gives b, and t is not clamped. From 0.2 to 0.8 at t =
// 0.25 gives 0.35.
Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Lighter(Rgb c, double t) { return Mix(c, {1, 1, 1}, t); }
Rgb Darker(Rgb c, double t) { return Mix(c, {0, 0, 0}, t); }
void SetColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Any failure returns early with ok_ still false, so check Ok() before using a face. What was
// opened by then stays in the members for the destructor to release.
Fonts::Fonts(const std::filesystem::path& dir) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return;
  lib_ = lib;
  const char* names[3] = {"DejaVuSans-Bold.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSans.ttf"};
  // Runs parallel to names: entry i receives the face loaded from names[i], so both lists must
  // keep the same order.
  cairo_font_face_t** out[3] = {&sansBold_, &serifBold_, &sans_};
  for (int i = 0; i < 3; ++i) {
    FT_Face face = nullptr;
    if (FT_New_Face(lib, (dir / names[i]).c_str(), 0, &face) != 0) {
      std::fprintf(stderr, "cardgen: cannot open font %s\n", (dir / names[i]).c_str());
      return;
    }
    faces_[i] = face;
    *out[i] = cairo_ft_font_face_create_for_ft_face(face, 0);
  }
  ok_ = true;
}

Fonts::~Fonts() {
  // Release order matters: the cairo faces refer to the FreeType faces, and those belong to the
  // library.
  for (cairo_font_face_t* f : {sansBold_, serifBold_, sans_})
    if (f) cairo_font_face_destroy(f);
  for (void* f : faces_)
    if (f) FT_Done_Face(static_cast<FT_Face>(f));
  if (lib_) FT_Done_FreeType(static_cast<FT_Library>(lib_));
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A radius larger than half a side would make the corner arcs overlap; w = 20, h = 10, r = 8 is
  // cut to 5.
  r = std::min({r, w / 2, h / 2});
  // Without a new sub-path, cairo would join an existing current point to the first arc with a
  // line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

namespace {

// Runs from the bottom point up the left side, into the notch at -0.28 s, and back down the right
// side.
void HeartPath(cairo_t* cr, double s) {
  // Unit heart from (-0.5,-0.5) to (0.5,0.5), point at the bottom.
  cairo_move_to(cr, 0, 0.5 * s);
  cairo_curve_to(cr, -0.18 * s, 0.28 * s, -0.52 * s, 0.08 * s, -0.5 * s, -0.2 * s);
  cairo_curve_to(cr, -0.48 * s, -0.5 * s, -0.08 * s, -0.58 * s, 0, -0.28 * s);
  cairo_curve_to(cr, 0.08 * s, -0.58 * s, 0.48 * s, -0.5 * s, 0.5 * s, -0.2 * s);
  cairo_curve_to(cr, 0.52 * s, 0.08 * s, 0.18 * s, 0.28 * s, 0, 0.5 * s);
  cairo_close_path(cr);
}

// Widens from 0.1 s at the top to 0.52 s at the foot, which ends at 0.5 s like the suit's box.
void StemPath(cairo_t* cr, double s) {
  cairo_move_to(cr, -0.05 * s, 0.12 * s);
  cairo_curve_to(cr, -0.06 * s, 0.32 * s, -0.16 * s, 0.44 * s, -0.26 * s, 0.5 * s);
  cairo_line_to(cr, 0.26 * s, 0.5 * s);
  cairo_curve_to(cr, 0.16 * s, 0.44 * s, 0.06 * s, 0.32 * s, 0.05 * s, 0.12 * s);
  cairo_close_path(cr);
}

}  // namespace

// Codes are 0 hearts, 1 diamonds, 2 spades; any other value draws clubs. Spades and clubs consist
// of several overlapping sub-paths.
void SuitPath(cairo_t* cr, int suit, double s) {
  switch (suit) {
    case 0:
      HeartPath(cr, s);
      break;
    case 1:  // diamond with gently concave sides
      cairo_move_to(cr, 0, -0.5 * s);
      cairo_curve_to(cr, 0.12 * s, -0.3 * s, 0.26 * s, -0.12 * s, 0.4 * s, 0);
      cairo_curve_to(cr, 0.26 * s, 0.12 * s, 0.12 * s, 0.3 * s, 0, 0.5 * s);
      cairo_curve_to(cr, -0.12 * s, 0.3 * s, -0.26 * s, 0.12 * s, -0.4 * s, 0);
      cairo_curve_to(cr, -0.26 * s, -0.12 * s, -0.12 * s, -0.3 * s, 0, -0.5 * s);
      cairo_close_path(cr);
      break;
    case 2:  // spade: an upside-down heart over a flared stem
      cairo_save(cr);
      cairo_translate(cr, 0, -0.08 * s);
      // The flip also reverses the heart's drawing direction, which then matches the stem's, so
      // their overlap stays filled under the winding rule. The tip lands at 0.5 * -0.84 - 0.08 =
      // -0.5 s.
      cairo_scale(cr, 1, -0.84);
      HeartPath(cr, s);
      // Restoring resets the matrix but keeps the path built so far, so the stem is added at
      // normal scale.
      cairo_restore(cr);
      StemPath(cr, s);
      break;
    default:  // club: three lobes over a stem
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0, -0.24 * s, 0.22 * s, 0, 2 * M_PI);
      cairo_new_sub_path(cr);
      cairo_arc(cr, -0.24 * s, 0.08 * s, 0.22 * s, 0, 2 * M_PI);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0.24 * s, 0.08 * s, 0.22 * s, 0, 2 * M_PI);
      cairo_new_sub_path(cr);
      // Fills the gap in the middle: the side lobes have centres 0.48 s apart but radii of 0.22 s,
      // so they do not touch.
      cairo_rectangle(cr, -0.12 * s, -0.1 * s, 0.24 * s, 0.24 * s);
      StemPath(cr, s);
      break;
  }
}

void FillSuit(cairo_t* cr, int suit, double cx, double cy, double size, Rgb c, bool flipped) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Rotates about the symbol's own centre, so a flipped suit stays at (cx, cy).
  if (flipped) cairo_rotate(cr, M_PI);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  SuitPath(cr, suit, size);
  SetColor(cr, c);
  cairo_fill(cr);
  cairo_restore(cr);
}

namespace {
// Font size at which the digits' cap height equals `height`.
double SizeForCapHeight(cairo_t* cr, double height) {
  // Measures an H at size 100 and scales in proportion: if it is 70 high, a height of 35 needs
  // size 50. The face must be set first, and the caller must set the returned size, since 100 is
  // left behind.
  cairo_set_font_size(cr, 100);
  cairo_text_extents_t e;
  cairo_text_extents(cr, "H", &e);
  return 100 * height / -e.y_bearing;
}
}  // namespace

double TextWidth(cairo_t* cr, cairo_font_face_t* face, const std::string& text, double height) {
  cairo_save(cr);
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, SizeForCapHeight(cr, height));
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  cairo_restore(cr);
  return e.width;
}

void CenteredText(cairo_t* cr, cairo_font_face_t* face, const std::string& text, double cx,
                  double cy, double height, double maxWidth) {
  cairo_save(cr);
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, SizeForCapHeight(cr, height));
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // A maxWidth of 0 or less turns squeezing off. Ink 100 wide with a limit of 76 gets sx = 0.76;
  // the height is unchanged.
  double sx = (maxWidth > 0 && e.width > maxWidth) ? maxWidth / e.width : 1.0;
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, sx, 1);
  // Offsets by the ink box, not the advance: with x_bearing 2 and width 20 the pen starts at -12,
  // so the ink covers -10 to 10.
  cairo_move_to(cr, -e.x_bearing - e.width / 2, -e.y_bearing - e.height / 2);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

void AddNoise(cairo_surface_t* s, double strength, uint32_t seed) {
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  // Xorshift never leaves zero, so a zero seed is replaced. The same seed gives the same grain.
  uint32_t x = seed ? seed : 0x9e3779b9u;
  // The largest change per channel, rounded down: strength 0.02 gives 5, so the noise runs from -5
  // to 5.
  int amp = static_cast<int>(strength * 255);
  // Grain in 2x2 blocks: finer grain is invisible at phone density and makes the
  // picture compress and decode far worse.
  std::vector<int> rowNoise(static_cast<size_t>(w / 2 + 1));
  for (int row = 0; row < h; ++row) {
    auto* px = reinterpret_cast<uint32_t*>(data + row * stride);
    // Odd rows reuse the values of the row above, and col / 2 pairs the columns, which makes the
    // 2x2 blocks.
    if (row % 2 == 0)
      for (int& v : rowNoise) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = static_cast<int>(x % static_cast<uint32_t>(2 * amp + 1)) - amp;
      }
    for (int col = 0; col < w; ++col) {
      int d = rowNoise[static_cast<size_t>(col / 2)];
      uint32_t p = px[col];
      uint32_t a = p >> 24;
      // ARGB32 colours are premultiplied, so the noise is scaled by alpha and the result may not
      // exceed it. With a = 128, d = 10 adds 5; a fully transparent pixel stays 0.
      auto ch = [&](int shift) {
        int v = static_cast<int>((p >> shift) & 255) + d * static_cast<int>(a) / 255;
        return static_cast<uint32_t>(std::clamp(v, 0, static_cast<int>(a)));
      };
      px[col] = (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
    }
  }
  cairo_surface_mark_dirty(s);
}

bool WritePng(cairo_surface_t* s, const std::filesystem::path& file) {
  std::error_code ec;
  // The error code is not examined here; a folder that could not be made shows up as a failed
  // write below.
  std::filesystem::create_directories(file.parent_path(), ec);
  if (cairo_surface_write_to_png(s, file.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "cardgen: cannot write %s\n", file.c_str());
    return false;
  }
  return true;
}

// Stretches src to exactly w by h, without keeping its proportions. The caller owns the new
// surface, and src is left alone.
cairo_surface_t* Scaled(cairo_surface_t* src, int w, int h) {
  cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(dst);
  cairo_scale(cr, static_cast<double>(w) / cairo_image_surface_get_width(src),
              static_cast<double>(h) / cairo_image_surface_get_height(src));
  cairo_set_source_surface(cr, src, 0, 0);
  // The filter belongs to the source pattern, so it can be set only once the source is in place.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  return dst;
}

}  // namespace cardgen
