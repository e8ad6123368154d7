#pragma once
#include <cmath>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

namespace ui {

// A per-aspect initial pose for an element: phones and tablets place some elements
// differently. The first one on the element that matches the screen's aspect wins.
class UIConditionalInitialTransform : public engine::Cloneable<UIConditionalInitialTransform> {
 public:
  engine::Vec2 Resolution{16, 9};
  engine::Vec2 InitialAnchoredPosition{0, 0};
  engine::Vec3 InitialScale{1, 1, 1};

  bool AppliesTo(engine::Vec2 screenSize) const {
    if (screenSize.y <= 0 || Resolution.y <= 0) return false;
    return std::fabs(screenSize.x / screenSize.y - Resolution.x / Resolution.y) < 0.1f;
  }
};

}  // namespace ui
