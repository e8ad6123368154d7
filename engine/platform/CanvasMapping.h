#pragma once
#include "engine/core/Math.h"

namespace engine {

// The canvas holds at least the 16:9 reference (1080 high): wider outputs (phones up to
// 20:9) get a wider canvas, narrower ones (tablets at 4:3) a taller one, so the board's
// seven piles and its side columns always fit across and the extra room goes below.
inline Vec2 CanvasSizeForOutput(Vec2 pixels, float height = 1080.0f) {
  const float width = height * 16.0f / 9.0f;
  if (pixels.x <= 0 || pixels.y <= 0) return {width, height};
  const float aspect = pixels.x / pixels.y;
  if (aspect * 9.0f < 16.0f) return {width, width / aspect};
  return {height * aspect, height};
}

// Output pixel (y down, origin top-left) to canvas units (y up), the inverse of the map
// RenderContext draws with (height fitted, width centred).
inline Vec2 PixelsToCanvas(Vec2 pixel, Vec2 outputSize, Vec2 canvasSize) {
  if (outputSize.y <= 0 || canvasSize.y <= 0) return {0, 0};
  float scale = outputSize.y / canvasSize.y;
  float offsetX = (outputSize.x - canvasSize.x * scale) * 0.5f;
  return {(pixel.x - offsetX) / scale, (outputSize.y - pixel.y) / scale};
}

}  // namespace engine
