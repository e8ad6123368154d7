#pragma once
#include <cstdint>

#include "engine/platform/ScaleCache.h"

namespace engine {

// A 32-bit ARGB pixel buffer to draw into; pitch in pixels.
struct ArgbTarget {
  std::uint32_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
};

// Colour and alpha modulation, 255 = unchanged.
struct BlitTint {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  bool White() const { return (r & g & b & a) == 255; }
};

// Pixel box [x0, x1) x [y0, y1) a blit may touch.
struct BlitClip {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Draws the w x h region at (sx, sy) of `src` 1:1 with its top-left at (dx, dy), giving
// the same pixels as SDL's software blitters (ARGB8888 onto ARGB8888): an opaque source
// under full alpha is copied (colour-modulated when tinted), anything else is blended
// source-over with straight alpha. The region is cut to the picture and the drawing to
// `clip` and the target, so any arguments are safe.
void BlitArgb(const ArgbTarget& dst, BlitClip clip, const ArgbImage& src, int sx, int sy, int w, int h, int dx, int dy,
              BlitTint tint, bool opaque);

// The region (sx, sy, sw, sh) of `src` stretched to w x h with SDL's linear filter, the
// same pixels SDL blends when it draws that region stretched. Empty on bad arguments.
ArgbImage StretchLinear(const ArgbImage& src, int sx, int sy, int sw, int sh, int w, int h);

// Fills the box (x, y, w, h) with `colour` (its alpha blending source-over, as SDL's
// blended rectangle fill does it), cut to `clip` and the target.
void FillArgb(const ArgbTarget& dst, BlitClip clip, int x, int y, int w, int h, BlitTint colour);

}  // namespace engine
