#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/core/Math.h"

namespace uitest {

// A renderer that draws nothing and records what it was asked. Text measures a fixed
// width per code point (charWidth × pixelSize / 10) and a line height of pixelSize.
class FakeRenderer : public engine::IRenderer {
 public:
  struct Quad {
    engine::Rect uv;
    engine::Vec2 corners[4];
    engine::Color tint;
    bool filled = false;
    std::string text;  // for a text texture
  };
  struct FakeTexture : engine::Texture {
    int w, h;
    std::string text;
    FakeTexture(int w_, int h_, std::string t = {}) : w(w_), h(h_), text(std::move(t)) {}
    int Width() const override { return w; }
    int Height() const override { return h; }
  };

  engine::Vec2 output{1920, 1080};
  float charWidth = 10;  // per code point at pixel size 10
  std::vector<Quad> quads;
  std::vector<engine::Rect> clips;
  int clipDepth = 0;
  std::vector<engine::TextStyle> textStyles;  // every RenderText call

  engine::Vec2 OutputSize() const override { return output; }
  void Clear(engine::Color) override { quads.clear(); }
  std::shared_ptr<engine::Texture> CreateTexture(const engine::PixelImage& image) override {
    return std::make_shared<FakeTexture>(image.width, image.height);
  }
  void DrawQuad(const engine::Texture& t, engine::Rect uv, const engine::Vec2 c[4], engine::Color tint) override {
    Quad q{uv, {c[0], c[1], c[2], c[3]}, tint, false, {}};
    if (auto* ft = dynamic_cast<const FakeTexture*>(&t)) q.text = ft->text;
    quads.push_back(q);
  }
  void FillQuad(const engine::Vec2 c[4], engine::Color color) override {
    quads.push_back(Quad{{}, {c[0], c[1], c[2], c[3]}, color, true, {}});
  }
  void PushClip(engine::Rect r) override {
    clips.push_back(r);
    ++clipDepth;
  }
  void PopClip() override { --clipDepth; }
  std::shared_ptr<engine::Texture> RenderText(const engine::TextStyle& style, const std::string& utf8) override {
    textStyles.push_back(style);
    if (utf8.empty()) return nullptr;
    engine::Vec2 m = MeasureText(style, utf8);
    return std::make_shared<FakeTexture>(static_cast<int>(m.x), static_cast<int>(m.y), utf8);
  }
  engine::Vec2 MeasureText(const engine::TextStyle& style, const std::string& utf8) override {
    std::size_t n = 0;
    for (unsigned char ch : utf8)
      if ((ch & 0xC0) != 0x80) ++n;
    return {n * charWidth * style.pixelSize / 10.0f, static_cast<float>(style.pixelSize)};
  }
  engine::PixelImage ReadPixels() override { return {}; }

  // Pixel bounds (x, y, w, h; y down) of a recorded quad.
  static engine::Rect Bounds(const Quad& q) {
    float x0 = q.corners[0].x, x1 = x0, y0 = q.corners[0].y, y1 = y0;
    for (auto& p : q.corners) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

}  // namespace uitest
