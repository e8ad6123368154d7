/*
 * Swaps the picture on an Image that is created on first use, ignoring null or invalid sprites.
 */
#include "economy/packs/GameplayBackground.h"

#include "engine/core/Log.h"

namespace economy {

engine::Image& GameplayBackground::Target() {
  if (auto* image = gameObject().GetComponent<engine::Image>()) return *image;
  auto& image = gameObject().AddComponent<engine::Image>();
  // A full-screen image that took raycasts could catch input meant for what lies behind it; an
  // Image already present keeps its own setting.
  image.raycastTarget = false;
  return image;
}

void GameplayBackground::Set(std::shared_ptr<engine::Sprite> picture) {
  if (!picture || !picture->Valid()) {
    engine::Log::Warn("GameplayBackground: no picture given; the table keeps its current one");
    return;
  }
  Target().SetSprite(std::move(picture));
}

std::shared_ptr<engine::Sprite> GameplayBackground::Current() const {
  auto* image = gameObject().GetComponent<engine::Image>();
  return image ? image->sprite : nullptr;
}

}  // namespace economy
