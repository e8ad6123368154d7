#pragma once
#include "engine/core/Math.h"

namespace engine {

// The canvas is 1080 units high and as wide as the output's aspect asks.
inline Vec2 CanvasSizeForOutput(Vec2 pixels, float height = 1080.0f) {
  if (pixels.x <= 0 || pixels.y <= 0) return {height * 16.0f / 9.0f, height};
  return {height * pixels.x / pixels.y, height};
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
