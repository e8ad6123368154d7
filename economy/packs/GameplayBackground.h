#pragma once
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"

namespace economy {

// The full-screen table picture of the single-player screen. It draws through an Image
// on its object (added when missing).
class GameplayBackground : public engine::Cloneable<GameplayBackground> {
 public:
  // A null picture (a missing resource) is logged and keeps the current one, so the
  // table never goes blank.
  void Set(std::shared_ptr<engine::Sprite> picture);
  std::shared_ptr<engine::Sprite> Current() const;

 private:
  engine::Image& Target();
};

}  // namespace economy
