/*
 * Builds the text of a Lottie animation around one still picture, and renders single frames from
 * such files. BackAnimationJson encodes the cairo surface as PNG in memory, turns the bytes into
 * base64 and embeds them as an asset beneath a moving, masked band of light. The small helpers
 * supply the constant properties, the neutral transform and the mask outline it needs.
 * RenderLottieFrame is independent of it and works from a file on disk.
 */
#include "tools/cardgen/Lottie.h"

#include <rlottie.h>

#include <nlohmann/json.hpp>

#include "tools/cardgen/Art.h"

namespace cardgen {
namespace {

// rlottie reads a shape's "ty" before its other keys, so key order must be kept.
using json = nlohmann::ordered_json;

// Cairo may deliver the PNG in several pieces, so each call appends. The closure must be a
// std::string, and the explicit length keeps zero bytes.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::string*>(closure);
  out->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string Base64(const std::string& in) {
  static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    // The casts to uint8_t matter where char is signed: bytes above 127 would otherwise extend
    // their sign into the neighbouring bits.
    uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
    for (int k = 3; k >= 0; --k) out += t[(v >> (6 * k)) & 63];
  }
  // One or two leftover bytes are padded to four characters: "M" alone becomes "TQ==".
  if (i + 1 == in.size()) {
    uint32_t v = uint8_t(in[i]) << 16;
    out += t[(v >> 18) & 63];
    out += t[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
    out += t[(v >> 18) & 63];
    out += t[(v >> 12) & 63];
    out += t[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

json Static(json v) { return {{"a", 0}, {"k", std::move(v)}}; }

// Rounded rectangle as a closed Lottie bezier path.
json RoundedRectPath(double x, double y, double w, double h, double r) {
  // 0.5523 of the radius is the usual handle length for a quarter circle drawn as a cubic bezier;
  // a radius of 10 gives 5.523.
  const double k = 0.5523 * r;
  json v = json::array(), in = json::array(), out = json::array();
  // Lottie tangents are offsets from their vertex, not absolute points. Going clockwise from the
  // top edge, each corner has two vertices with a handle only on the side facing the curve, so the
  // sides stay straight.
  auto add = [&](double px, double py, double ix, double iy, double ox, double oy) {
    v.push_back({px, py});
    in.push_back({ix, iy});
    out.push_back({ox, oy});
  };
  add(x + r, y, -k, 0, 0, 0);
  add(x + w - r, y, 0, 0, k, 0);
  add(x + w, y + r, 0, -k, 0, 0);
  add(x + w, y + h - r, 0, 0, 0, k);
  add(x + w - r, y + h, k, 0, 0, 0);
  add(x + r, y + h, 0, 0, -k, 0);
  add(x, y + h - r, 0, k, 0, 0);
  add(x, y + r, 0, 0, 0, -k);
  return {{"c", true}, {"v", v}, {"i", in}, {"o", out}};
}

// Leaves a layer unchanged: opacity and scale are percentages, so 100 is neutral.
json Transform() {
  return {{"o", Static(100)}, {"r", Static(0)}, {"p", Static({0, 0, 0})}, {"a", Static({0, 0, 0})},
          {"s", Static({100, 100, 100})}};
}

}  // namespace

std::string BackAnimationJson(cairo_surface_t* back, const std::string& name, const std::string& skin) {
  std::string png;
  cairo_surface_write_to_png_stream(back, AppendBytes, &png);
  const int w = cairo_image_surface_get_width(back), h = cairo_image_surface_get_height(back);
  const int sweep = kBackFrames / 2;

  // These handles make the sweep start slowly, run fastest midway and slow down again at the end.
  json ease_in = {{"x", {0.45}}, {"y", {0}}}, ease_out = {{"x", {0.55}}, {"y", {1}}};
  // The band's centre travels from 160 px left of the card to 160 px right of it. The last
  // keyframe holds, so the band stays outside for the rest of the loop. The 22 degree tilt sits on
  // the group, so it turns rectangle and gradient together.
  json groupTr = {
      {"ty", "tr"},
      {"p", {{"a", 1},
             {"k", json::array({{{"t", 0}, {"s", {-160.0, h / 2.0}}, {"e", {w + 160.0, h / 2.0}},
                                 {"o", ease_in}, {"i", ease_out}},
                                {{"t", sweep}, {"s", {w + 160.0, h / 2.0}}}})}}},
      {"a", Static({0, 0})}, {"s", Static({100, 100})}, {"r", Static(22)},
      {"o", Static(100)}, {"sk", Static(0)}, {"sa", Static(0)}};
  // Centred on the group's origin and 110 wide, so it spans exactly the gradient's run from -55 to
  // 55.
  json band = {{"ty", "rc"}, {"d", 1}, {"s", Static({110, h * 1.3})}, {"p", Static({0, 0})},
               {"r", Static(0)}, {"nm", "band"}};
  // Three colour stops then three opacity stops: clear, bright centre, clear.
  json fill = {{"ty", "gf"}, {"o", Static(100)}, {"r", 1}, {"t", 1}, {"nm", "glow"},
               {"s", Static({-55, 0})}, {"e", Static({55, 0})},
               {"g", {{"p", 3}, {"k", Static({0, 1, 1, 1, 0.5, 1, 1, 0.92, 1, 1, 1, 1,
                                              0, 0, 0.5, 0.38, 1, 0})}}}};
  // The mask, inset by 1 px, keeps the light inside the card's rounded corners.
  json shimmer = {
      {"ddd", 0}, {"ind", 1}, {"ty", 4}, {"nm", "shimmer"}, {"sr", 1}, {"ks", Transform()},
      {"ao", 0}, {"hasMask", true},
      {"masksProperties", json::array({{{"inv", false}, {"mode", "a"}, {"nm", "card"},
                                        {"pt", Static(RoundedRectPath(1, 1, w - 2, h - 2, kCardRadius))},
                                        {"o", Static(100)}, {"x", Static(0)}}})},
      {"shapes", json::array({{{"ty", "gr"}, {"nm", "sweep"}, {"it", json::array({band, fill, groupTr})}}})},
      {"ip", 0}, {"op", kBackFrames}, {"st", 0}, {"bm", 0}};
  // The refId must match the asset's id below, or the layer has no picture to show.
  json image = {{"ddd", 0}, {"ind", 2}, {"ty", 2}, {"nm", "back"}, {"refId", "back"}, {"sr", 1},
                {"ks", Transform()}, {"ao", 0}, {"ip", 0}, {"op", kBackFrames}, {"st", 0}, {"bm", 0}};
  // The first layer in the list is drawn on top, so the shimmer has to precede the image.
  json doc = {
      {"v", "5.7.4"}, {"fr", kBackFps}, {"ip", 0}, {"op", kBackFrames}, {"w", w}, {"h", h},
      {"nm", name}, {"ddd", 0},
      {"assets", json::array({{{"id", "back"}, {"w", w}, {"h", h}, {"u", ""}, {"e", 1},
                               {"p", "data:image/png;base64," + Base64(png)}}})},
      {"layers", json::array({shimmer, image})},
      // The skin is carried as a marker spanning the whole loop.
      {"markers", json::array({{{"tm", 0}, {"cm", skin}, {"dr", kBackFrames}}})}};
  return doc.dump();
}

std::vector<uint32_t> RenderLottieFrame(const std::filesystem::path& file, int frame, int w, int h) {
  auto anim = rlottie::Animation::loadFromFile(file.string());
  if (!anim) return {};
  // Zeroed pixels start out transparent. The surface only points at this buffer, with its stride
  // in bytes (400 for a width of 100), and renderSync finishes before the buffer is returned.
  std::vector<uint32_t> buffer(static_cast<size_t>(w) * h, 0);
  rlottie::Surface surface(buffer.data(), w, h, static_cast<size_t>(w) * 4);
  anim->renderSync(frame, surface);
  return buffer;
}

}  // namespace cardgen
