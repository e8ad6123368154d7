#pragma once
#include <memory>

#include "engine/render/Renderer.h"

namespace engine {

// A picture or a region of one. Sizes in pixels of the source; `border` (left, bottom,
// right, top, in source pixels) marks the fixed edges of a 9-slice panel.
struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect uv;  // region of the texture, pixels
  struct Border {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool Any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
  } border;
  // Source pixels per canvas unit at native size (pictures are made at twice the
  // reference size, so 2).
  float pixelsPerUnit = 2.0f;

  bool Valid() const { return texture != nullptr; }
  Vec2 NativeSize() const { return {uv.w / pixelsPerUnit, uv.h / pixelsPerUnit}; }
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> t, float ppu = 2.0f) {
    auto s = std::make_shared<Sprite>();
    s->uv = Rect{0, 0, static_cast<float>(t->Width()), static_cast<float>(t->Height())};
    s->texture = std::move(t);
    s->pixelsPerUnit = ppu;
    return s;
  }
};

}  // namespace engine
