/*
 * Turns JSON descriptions of flags and league cups into PNG pictures, in two stages that share
 * only plain structs. Parsing comes first: ParseFlagArt passes each layer through ParseLayer,
 * which flattens its numbers into the order DrawLayer later indexes, while ParseLeagueCupArt
 * rewrites the cups as a trophy set for the trophy reader. DrawLayer checks no counts itself, so a
 * new layer kind needs matching changes in the arity table, the parser and the drawing branch.
 * WriteLeagueArt then draws and saves the pictures and keeps them in memory until both contact
 * sheets are done.
 */
#include "tools/cardgen/Leagues.h"

#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

namespace cardgen {

namespace {
using nlohmann::json;

// How many numbers each kind takes.
const std::map<std::string, std::size_t> kArity = {{"field", 0}, {"stripes", 0}, {"rect", 4},  {"disc", 3},
                                                   {"halfdisc", 3}, {"star", 3},  {"polygon", 0}, {"cross", 3},
                                                   {"saltire", 1}, {"starGrid", 6}};

bool ReadColor(const json& v, Rgb& out) {
  if (!v.is_string()) return false;
  auto c = ParseRgb(v.get<std::string>());
  if (!c) return false;
  out = *c;
  return true;
}

// Appends to out without clearing it, so callers pass an empty vector. An empty array succeeds
// with no numbers, which is why callers check the count themselves.
bool ReadNumbers(const json& v, std::vector<double>& out) {
  if (!v.is_array()) return false;
  for (const json& n : v) {
    if (!n.is_number()) return false;
    const double d = n.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 100) return false;
    out.push_back(d);
  }
  return true;
}

std::optional<FlagLayer> ParseLayer(const json& l, std::string& error) {
  if (!l.is_object()) {
    error = "a layer is not an object";
    return std::nullopt;
  }
  FlagLayer layer;
  // The loop doesn't stop at the first match, and the map runs in alphabetical order, so a layer
  // holding both "disc" and "star" becomes a star.
  for (const auto& [kind, arity] : kArity)
    if (l.contains(kind)) layer.kind = kind;
  if (layer.kind.empty()) {
    error = "a layer of no known kind";
    return std::nullopt;
  }
  // Indexing a const json with a missing key is undefined, so each lookup in this function comes
  // after a contains check.
  const json& v = l[layer.kind];
  const std::string at = "\"" + layer.kind + "\" layer: ";
  // A field carries its colour as its own value and stripes use a "colors" list, so both return
  // before the shared "color" check below.
  if (layer.kind == "field") {
    Rgb c;
    if (!ReadColor(v, c)) {
      error = at + "not a colour \"#rrggbb\"";
      return std::nullopt;
    }
    layer.colors.push_back(c);
    return layer;
  }
  if (layer.kind == "stripes") {
    if (!v.is_string() || (v != "h" && v != "v") || !l.contains("colors") || !l["colors"].is_array() ||
        l["colors"].empty() || l["colors"].size() > 32) {
      error = at + "needs \"h\" or \"v\" and 1 to 32 colours";
      return std::nullopt;
    }
    layer.vertical = v == "v";
    for (const json& c : l["colors"]) {
      Rgb rgb;
      if (!ReadColor(c, rgb)) {
        error = at + "a colour is not \"#rrggbb\"";
        return std::nullopt;
      }
      layer.colors.push_back(rgb);
    }
    if (l.contains("weights")) {
      if (!ReadNumbers(l["weights"], layer.weights) || layer.weights.size() != layer.colors.size()) {
        error = at + "\"weights\" must be one number per colour";
        return std::nullopt;
      }
      // DrawLayer divides by the sum of the weights; positive weights keep that sum above zero and
      // each stripe's span positive.
      for (double w : layer.weights)
        if (w <= 0) {
          error = at + "\"weights\" must be positive";
          return std::nullopt;
        }
    } else {
      layer.weights.assign(layer.colors.size(), 1.0);
    }
    return layer;
  }
  Rgb c;
  if (!l.contains("color") || !ReadColor(l["color"], c)) {
    error = at + "\"color\" must be \"#rrggbb\"";
    return std::nullopt;
  }
  layer.colors.push_back(c);
  if (layer.kind == "polygon") {
    if (!v.is_array() || v.size() < 3 || v.size() > 64) {
      error = at + "needs 3 to 64 points";
      return std::nullopt;
    }
    for (const json& p : v) {
      // A fresh vector for each point, because ReadNumbers appends. The points are stored flat as
      // x0, y0, x1, y1, and DrawLayer walks them in pairs.
      std::vector<double> xy;
      if (!ReadNumbers(p, xy) || xy.size() != 2) {
        error = at + "a point is not [x, y]";
        return std::nullopt;
      }
      layer.values.insert(layer.values.end(), xy.begin(), xy.end());
    }
    return layer;
  }
  // A saltire's value is a bare number rather than an array, so it can't go through ReadNumbers
  // below.
  if (layer.kind == "saltire") {
    if (!v.is_number()) {
      error = at + "needs a thickness";
      return std::nullopt;
    }
    layer.values.push_back(v.get<double>());
    return layer;
  }
  // Kinds with an arity of 0 have all returned by now, so the table gives a real count here, such
  // as 4 for a rect.
  if (!ReadNumbers(v, layer.values) || layer.values.size() != kArity.at(layer.kind)) {
    error = at + "needs " + std::to_string(kArity.at(layer.kind)) + " numbers";
    return std::nullopt;
  }
  if (l.contains("angle")) {
    if (!l["angle"].is_number()) {
      error = at + "\"angle\" must be a number";
      return std::nullopt;
    }
    layer.angle = l["angle"].get<double>();
  }
  if (layer.kind == "starGrid") {
    // The count check above guarantees that indexes 4 and 5 exist. DrawLayer truncates them to int
    // and divides by them: 2.7 columns become 2, and a value below 1 would become 0.
    if (!l.contains("r") || !l["r"].is_number() || layer.values[4] < 1 || layer.values[5] < 1 ||
        layer.values[4] > 20 || layer.values[5] > 20) {
      error = at + "needs 1 to 20 columns and rows and a star radius \"r\"";
      return std::nullopt;
    }
    layer.radius = l["r"].get<double>();
  }
  return layer;
}

// Walks ten points 36 degrees apart, alternating between the outer radius and 0.382 of it, the
// ratio that lines up the edges of a regular five-pointed star. Taking off 90 degrees makes 0
// point up, since cairo's angle 0 points right. The path is left for the caller to fill.
void StarPath(cairo_t* cr, double cx, double cy, double r, double firstPointDegrees) {
  const double start = (firstPointDegrees - 90) * M_PI / 180;
  for (int i = 0; i < 10; ++i) {
    const double a = start + i * M_PI / 5;
    const double rr = i % 2 ? r * 0.382 : r;
    if (i == 0) cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    else cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
}

// Positions scale with W and H separately, but radii and thicknesses scale with H alone, so discs
// stay round on an oblong flag. Layers paint over whatever is already there, and each fill or
// stroke also clears the path for the next layer.
void DrawLayer(cairo_t* cr, const FlagLayer& l, double W, double H) {
  const std::vector<double>& v = l.values;
  if (l.kind == "field") {
    SetColor(cr, l.colors[0]);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_fill(cr);
  } else if (l.kind == "stripes") {
    double total = 0;
    for (double w : l.weights) total += w;
    double at = 0;
    for (std::size_t i = 0; i < l.colors.size(); ++i) {
      // Weights 1, 2, 1 on a height of 128 give spans of 32, 64 and 32. The position advances by
      // the bare span, so the overlap doesn't add up and the next stripe covers it.
      const double span = (l.vertical ? W : H) * l.weights[i] / total;
      // A hair of overlap so no seam shows between neighbours.
      if (l.vertical) cairo_rectangle(cr, at, 0, span + 0.5, H);
      else cairo_rectangle(cr, 0, at, W, span + 0.5);
      SetColor(cr, l.colors[i]);
      cairo_fill(cr);
      at += span;
    }
  } else if (l.kind == "rect") {
    cairo_save(cr);
    // Moving the origin to the rect's centre makes it turn about its middle. Cairo transforms
    // points as they are added, so restoring the matrix before the fill leaves the shape in place.
    cairo_translate(cr, v[0] * W, v[1] * H);
    cairo_rotate(cr, l.angle * M_PI / 180);
    cairo_rectangle(cr, -v[2] * W / 2, -v[3] * H / 2, v[2] * W, v[3] * H);
    cairo_restore(cr);
    SetColor(cr, l.colors[0]);
    cairo_fill(cr);
  } else if (l.kind == "disc" || l.kind == "halfdisc") {
    // Cairo's angles grow clockwise on screen, as y points down. A halfdisc at 0 therefore runs
    // from the right through the bottom to the left, and one at 90 covers the left half.
    const double a0 = l.kind == "disc" ? 0 : l.angle * M_PI / 180;
    const double a1 = l.kind == "disc" ? 2 * M_PI : a0 + M_PI;
    // An arc is joined by a line to any current point, so the path is emptied first. Closing it
    // draws the straight side of a halfdisc.
    cairo_new_path(cr);
    cairo_arc(cr, v[0] * W, v[1] * H, v[2] * H, a0, a1);
    cairo_close_path(cr);
    SetColor(cr, l.colors[0]);
    cairo_fill(cr);
  } else if (l.kind == "star") {
    StarPath(cr, v[0] * W, v[1] * H, v[2] * H, l.angle);
    SetColor(cr, l.colors[0]);
    cairo_fill(cr);
  } else if (l.kind == "polygon") {
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
      if (i == 0) cairo_move_to(cr, v[i] * W, v[i + 1] * H);
      else cairo_line_to(cr, v[i] * W, v[i + 1] * H);
    }
    cairo_close_path(cr);
    SetColor(cr, l.colors[0]);
    cairo_fill(cr);
  } else if (l.kind == "cross") {
    // Both arms take their thickness from the height, so they match. They share one path, and the
    // default winding rule fills their crossing too.
    const double t = v[2] * H;
    cairo_rectangle(cr, 0, v[1] * H - t / 2, W, t);
    cairo_rectangle(cr, v[0] * W - t / 2, 0, t, H);
    SetColor(cr, l.colors[0]);
    cairo_fill(cr);
  } else if (l.kind == "saltire") {
    SetColor(cr, l.colors[0]);
    cairo_set_line_width(cr, v[0] * H);
    // Square caps push each diagonal half a line width past its ends, filling the flag's corners;
    // the clip set in DrawFlag trims the excess.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, W, H);
    cairo_move_to(cr, W, 0);
    cairo_line_to(cr, 0, H);
    cairo_stroke(cr);
  } else if (l.kind == "starGrid") {
    const int cols = static_cast<int>(v[4]), rows = static_cast<int>(v[5]);
    // The first two numbers are the grid's centre and the next two its size. With centre x 0.5,
    // width 0.6, W 200 and 6 columns, x0 is 40 and dx is 20, so star centres run from 50 to 150.
    const double x0 = (v[0] - v[2] / 2) * W, y0 = (v[1] - v[3] / 2) * H;
    const double dx = v[2] * W / cols, dy = v[3] * H / rows;
    SetColor(cr, l.colors[0]);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        StarPath(cr, x0 + (c + 0.5) * dx, y0 + (r + 0.5) * dy, l.radius * H, 0);
        cairo_fill(cr);
      }
  }
}

std::optional<json> ReadDocument(const std::string& text, std::string& error) {
  // The final false turns off exceptions: malformed text yields a discarded value, which is tested
  // next. Valid JSON that isn't an object is refused as well.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  return doc;
}

// Pictures side by side on the table colour.
void ContactSheet(const std::vector<cairo_surface_t*>& pictures, int tileW, int tileH, int cols,
                  const std::filesystem::path& file, std::vector<std::string>& problems) {
  // Rounds up: 17 pictures in 8 columns need 3 rows. An empty list still gets one blank row, so
  // the sheet never has zero height.
  const int rows = std::max<int>(1, static_cast<int>((pictures.size() + cols - 1) / cols));
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * tileW, rows * tileH);
  cairo_t* sc = cairo_create(sheet);
  cairo_set_source_rgb(sc, 0.05, 0.3, 0.17);
  cairo_paint(sc);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const double pw = cairo_image_surface_get_width(pictures[i]), ph = cairo_image_surface_get_height(pictures[i]);
    // Fits the picture inside the tile with at least 8 px on each side, keeping its proportions. A
    // 384 px square in a 240 px tile scales by 224 / 384, about 0.58; small pictures are enlarged.
    const double k = std::min((tileW - 16) / pw, (tileH - 16) / ph);
    cairo_save(sc);
    // The translation comes before the scaling so that its offsets are in sheet pixels.
    cairo_translate(sc, (i % cols) * tileW + (tileW - pw * k) / 2, (i / cols) * tileH + (tileH - ph * k) / 2);
    cairo_scale(sc, k, k);
    cairo_set_source_surface(sc, pictures[i], 0, 0);
    cairo_paint(sc);
    cairo_restore(sc);
  }
  cairo_destroy(sc);
  if (!WritePng(sheet, file)) problems.push_back("cannot write " + file.string());
  cairo_surface_destroy(sheet);
}
}  // namespace

// All or nothing: the first bad country or layer ends the parse with no result. Layers keep their
// order in the text, which is also their painting order, so later ones lie on top.
std::optional<std::vector<FlagArt>> ParseFlagArt(const std::string& text, std::string& error) {
  auto doc = ReadDocument(text, error);
  if (!doc) return std::nullopt;
  if (!doc->contains("countries") || !(*doc)["countries"].is_array()) {
    error = "no \"countries\" list";
    return std::nullopt;
  }
  std::vector<FlagArt> out;
  for (const json& c : (*doc)["countries"]) {
    // Earlier countries were all added to out, so its size is the zero-based index of this one.
    const std::string at = "country " + std::to_string(out.size()) + ": ";
    if (!c.is_object() || !c.contains("iso") || !c["iso"].is_string() || !c.contains("flag") || !c["flag"].is_array() ||
        c["flag"].empty() || c["flag"].size() > 64) {
      error = at + "needs \"iso\" and a \"flag\" of 1 to 64 layers";
      return std::nullopt;
    }
    FlagArt art;
    art.iso = c["iso"].get<std::string>();
    art.picture = c.value("sprite", "ui/flags/flag_" + art.iso);
    for (const json& l : c["flag"]) {
      auto layer = ParseLayer(l, error);
      if (!layer) {
        error = at + art.iso + ": " + error;
        return std::nullopt;
      }
      art.layers.push_back(std::move(*layer));
    }
    out.push_back(std::move(art));
  }
  return out;
}

std::optional<std::vector<TrophyArt>> ParseLeagueCupArt(const std::string& text, std::string& error) {
  auto doc = ReadDocument(text, error);
  if (!doc) return std::nullopt;
  if (!doc->contains("leagues") || !(*doc)["leagues"].is_array()) {
    error = "no \"leagues\" list";
    return std::nullopt;
  }
  // The trophy reader checks shapes, emblems and colours: hand it the cups as a set.
  json set = {{"trophies", json::array()}};
  int rank = 0;
  for (const json& l : (*doc)["leagues"]) {
    // IDs count from 1 but default picture names from 0, so the first league gets ID 1 and cup_0.
    // The object test guards value(), which throws on other types.
    json t = {{"ID_num", rank + 1}, {"Picture", l.is_object() ? l.value("picture", "ui/leagues/cup_" + std::to_string(rank))
                                                              : "ui/leagues/cup_" + std::to_string(rank)}};
    // A league without a cup still adds an entry, which keeps ranks in step with list positions;
    // judging the absent "Art" is left to ParseTrophyArt.
    if (l.is_object() && l.contains("cup")) t["Art"] = l["cup"];
    set["trophies"].push_back(t);
    ++rank;
  }
  auto cups = ParseTrophyArt(set.dump(), error);
  if (!cups) error = "league cup: " + error;
  return cups;
}

// The caller owns the returned surface and must destroy it. At a height of 128 the corner radius
// is 7.68 and the rim 2 px; below 64 the rim stays at 1 px.
cairo_surface_t* DrawFlag(const FlagArt& art, int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(s);
  const double W = width, H = height, r = H * 0.06, edge = std::max(1.0, H / 64);
  // The outline is inset by half the rim width because a stroke straddles its path; otherwise the
  // rim's outer half would fall off the surface.
  RoundedRect(cr, edge / 2, edge / 2, W - edge, H - edge, r);
  cairo_clip(cr);
  for (const FlagLayer& l : art.layers) DrawLayer(cr, l, W, H);
  // A faint sheen from the top and a thin rim keep light flags apart from light screens.
  cairo_pattern_t* sheen = cairo_pattern_create_linear(0, 0, 0, H);
  cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.16);
  cairo_pattern_add_color_stop_rgba(sheen, 0.5, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(sheen, 1, 0, 0, 0, 0.12);
  cairo_set_source(cr, sheen);
  cairo_paint(cr);
  cairo_pattern_destroy(sheen);
  // The clip would cut away the outer half of the rim, so it is lifted first. Clipping also
  // consumed the outline, which is why it is built again.
  cairo_reset_clip(cr);
  RoundedRect(cr, edge / 2, edge / 2, W - edge, H - edge, r);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_set_line_width(cr, edge);
  cairo_stroke(cr);
  cairo_destroy(cr);
  return s;
}

// A failed write is recorded and the work goes on, so one run reports each failure, and the
// picture still appears on its contact sheet.
std::vector<std::string> WriteLeagueArt(const Fonts& fonts, const std::vector<FlagArt>& flags,
                                        const std::vector<TrophyArt>& cups, const std::filesystem::path& res,
                                        const std::filesystem::path& sheets) {
  std::vector<std::string> problems;
  std::vector<cairo_surface_t*> flagPictures, cupPictures;
  for (const FlagArt& f : flags) {
    cairo_surface_t* pic = DrawFlag(f, kFlagWidth, kFlagHeight);
    if (!WritePng(pic, res / (f.picture + ".png"))) problems.push_back("cannot write " + f.picture);
    flagPictures.push_back(pic);
  }
  for (const TrophyArt& c : cups) {
    cairo_surface_t* pic = DrawTrophy(fonts, c, kLeagueCupSize);
    if (!WritePng(pic, res / (c.picture + ".png"))) problems.push_back("cannot write " + c.picture);
    cupPictures.push_back(pic);
  }
  ContactSheet(flagPictures, kFlagWidth + 24, kFlagHeight + 24, 8, sheets / "flags.png", problems);
  ContactSheet(cupPictures, 240, 240, 5, sheets / "league_cups.png", problems);
  // ContactSheet only reads the surfaces, so they are released here, once both sheets are
  // finished.
  for (cairo_surface_t* s : flagPictures) cairo_surface_destroy(s);
  for (cairo_surface_t* s : cupPictures) cairo_surface_destroy(s);
  return problems;
}

}  // namespace cardgen
