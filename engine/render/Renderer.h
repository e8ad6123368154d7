#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// RGBA8 pixels, rows top to bottom.
struct PixelImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// A picture uploaded to the renderer. Width and height in pixels.
class Texture {
 public:
  virtual ~Texture() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Approximate bytes held (for the memory figures of packs).
  virtual std::size_t Bytes() const { return static_cast<std::size_t>(Width()) * Height() * 4; }
};

struct TextStyle {
  std::string fontFile;  // absolute path of a .ttf/.ttc
  int pixelSize = 32;
  bool bold = false;
};

// Drawing backend. Coordinates are output pixels, y growing downward, origin top-left.
// Quad corners are given in the order top-left, top-right, bottom-right, bottom-left of
// the source picture.
class IRenderer {
 public:
  virtual ~IRenderer() = default;
  virtual Vec2 OutputSize() const = 0;
  virtual void Clear(Color color) = 0;
  virtual std::shared_ptr<Texture> CreateTexture(const PixelImage& image) = 0;
  // uv: the source rectangle in texture pixels.
  virtual void DrawQuad(const Texture& texture, Rect uv, const Vec2 corners[4], Color tint) = 0;
  virtual void FillQuad(const Vec2 corners[4], Color color) = 0;
  // Clip rectangles nest: each push intersects with the current one.
  virtual void PushClip(Rect pixels) = 0;
  virtual void PopClip() = 0;
  // Text: one line, drawn white (tint it when drawing); null for an empty string or a
  // font that cannot be opened.
  virtual std::shared_ptr<Texture> RenderText(const TextStyle& style, const std::string& utf8) = 0;
  // Width and line height in pixels of one line.
  virtual Vec2 MeasureText(const TextStyle& style, const std::string& utf8) = 0;
  // Reads back the last finished frame.
  virtual PixelImage ReadPixels() = 0;
};

}  // namespace engine
