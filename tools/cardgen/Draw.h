#pragma once
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace cardgen {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

std::optional<Rgb> ParseRgb(const std::string& text);
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Lighter(Rgb c, double t);  // towards white
Rgb Darker(Rgb c, double t);   // towards black
void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0);

// The DejaVu faces from the core font package, loaded once per worker thread
// (FreeType faces must not be shared between threads).
class Fonts {
 public:
  explicit Fonts(const std::filesystem::path& dir);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  bool Ok() const { return ok_; }
  cairo_font_face_t* SansBold() const { return sansBold_; }
  cairo_font_face_t* SerifBold() const { return serifBold_; }
  cairo_font_face_t* Sans() const { return sans_; }

 private:
  bool ok_ = false;
  void* lib_ = nullptr;
  void* faces_[3] = {};
  cairo_font_face_t* sansBold_ = nullptr;
  cairo_font_face_t* serifBold_ = nullptr;
  cairo_font_face_t* sans_ = nullptr;
};

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// Suit outline centred on (0,0) fitting a box of the given height.
void SuitPath(cairo_t* cr, int suit, double size);
void FillSuit(cairo_t* cr, int suit, double cx, double cy, double size, Rgb c, bool flipped = false);

// Text centred on (cx, cy) by its ink box; squeezed horizontally to maxWidth if wider.
void CenteredText(cairo_t* cr, cairo_font_face_t* face, const std::string& text, double cx,
                  double cy, double height, double maxWidth);
// Ink width of text drawn at the given cap height.
double TextWidth(cairo_t* cr, cairo_font_face_t* face, const std::string& text, double height);

// Adds monochrome grain of the given strength (0..1) to an ARGB surface.
void AddNoise(cairo_surface_t* s, double strength, uint32_t seed);

// Writes the surface, creating folders; returns false on failure.
bool WritePng(cairo_surface_t* s, const std::filesystem::path& file);

cairo_surface_t* Scaled(cairo_surface_t* src, int w, int h);

}  // namespace cardgen
