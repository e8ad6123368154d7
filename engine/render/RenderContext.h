#pragma once
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"

namespace engine {

// State handed down the tree while drawing: the map from canvas units (y up) to output
// pixels (y down), and the inherited opacity.
class RenderContext {
 public:
  RenderContext(IRenderer& renderer, Vec2 canvasSize) : renderer_(renderer), canvasSize_(canvasSize) {
    Vec2 out = renderer.OutputSize();
    scale_ = canvasSize.y > 0 ? out.y / canvasSize.y : 1.0f;
    float offsetX = (out.x - canvasSize.x * scale_) * 0.5f;
    canvasToPixels_ = Affine2D{scale_, 0, 0, -scale_, offsetX, out.y};
  }

  IRenderer& Renderer() { return renderer_; }
  float PixelsPerUnit() const { return scale_; }
  const Affine2D& CanvasToPixels() const { return canvasToPixels_; }
  Vec2 CanvasSize() const { return canvasSize_; }

  float Alpha() const { return alpha_.empty() ? 1.0f : alpha_.back(); }
  void PushAlpha(float a) { alpha_.push_back(Alpha() * a); }
  void PopAlpha() {
    if (!alpha_.empty()) alpha_.pop_back();
  }

  // Draws a texture over a local rectangle of an object whose local-to-world map is given.
  void DrawTexture(const Texture& t, Rect uv, const Affine2D& localToWorld, Rect local, Color tint) {
    Vec2 c[4];
    Corners(localToWorld, local, c);
    tint.a *= Alpha();
    if (tint.a <= 0.001f) return;
    renderer_.DrawQuad(t, uv, c, tint);
  }
  void FillRect(const Affine2D& localToWorld, Rect local, Color color) {
    Vec2 c[4];
    Corners(localToWorld, local, c);
    color.a *= Alpha();
    if (color.a <= 0.001f) return;
    renderer_.FillQuad(c, color);
  }
  // Pixel corners (top-left, top-right, bottom-right, bottom-left) of a local rectangle.
  void Corners(const Affine2D& localToWorld, Rect local, Vec2 out[4]) const {
    Affine2D m = canvasToPixels_ * localToWorld;
    out[0] = m.Apply({local.x, local.y + local.h});
    out[1] = m.Apply({local.x + local.w, local.y + local.h});
    out[2] = m.Apply({local.x + local.w, local.y});
    out[3] = m.Apply({local.x, local.y});
  }

 private:
  IRenderer& renderer_;
  Vec2 canvasSize_;
  float scale_ = 1;
  Affine2D canvasToPixels_;
  std::vector<float> alpha_;
};

}  // namespace engine
