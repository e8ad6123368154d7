#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Something drawn over its object's rectangle. `color` is the designer's colour;
// `transitionTint` is the selectable state tint multiplied over it.
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  Color transitionTint = Color::White();

  void SetColor(Color c);
  // Colour actually drawn, before the inherited opacity.
  Color DrawColor() const { return color * transitionTint; }

 protected:
  // The opacity group on this very object may not have pushed yet (component order).
  float OwnGroupAlpha() const;
};

// A picture (or a plain colour without one), stretched over the rectangle, or drawn as a
// 9-slice panel whose sprite borders keep their size.
class Image : public Cloneable<Image, Graphic> {
 public:
  enum class Type { Simple, Sliced };

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;

  Image() = default;
  explicit Image(std::shared_ptr<Sprite> s, Type t = Type::Simple) : sprite(std::move(s)), type(t) {}

  void SetSprite(std::shared_ptr<Sprite> s);
  // Size the rectangle to the sprite's native size.
  void SetNativeSize();

  // The quads of a 9-slice: local rectangles and the matching sprite regions. Borders
  // shrink proportionally when the rectangle is smaller than both borders together.
  struct Slice {
    Rect local;
    Rect uv;
  };
  static std::vector<Slice> ComputeSlices(const Sprite& sprite, Rect local, bool fillCenter);

 protected:
  void Render(RenderContext& ctx) override;
};

}  // namespace engine
