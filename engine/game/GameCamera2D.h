#pragma once
#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace engine {

// Orthographic camera of the board: sees aspect * size * 2 by size * 2 world units
// around its position.
class GameCamera2D : public Component {
 public:
  float orthographicSize = 540.0f;
  float aspect = 16.0f / 9.0f;

  GameCamera2D* CameraComponent() { return this; }
  Rect WorldRect() const {
    Vec2 c = gameObject().WorldPosition();
    float w = aspect * orthographicSize * 2, h = orthographicSize * 2;
    return Rect{c.x - w / 2, c.y - h / 2, w, h};
  }
};

}  // namespace engine
