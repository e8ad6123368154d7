#pragma once
#include <memory>
#include <string_view>

#include "engine/anim2d/VectorAnimation.h"
#include "engine/render/Sprite.h"

namespace engine {
class Resources;
}

namespace economy {

// Where the pictures of the design packs come from. The game's source goes through the
// engine's Resources (which caches); tests put a recording source in its place.
class IPackResources {
 public:
  virtual ~IPackResources() = default;
  // Null when there is nothing usable at the path.
  virtual std::shared_ptr<engine::Sprite> LoadSprite(std::string_view path) = 0;
  virtual std::shared_ptr<engine::VectorAnimation> LoadAnimation(std::string_view path) = 0;
};

class ResourcesPackSource final : public IPackResources {
 public:
  // Animations are rendered with the given renderer (null keeps their frames in memory).
  ResourcesPackSource(engine::Resources& resources, engine::IRenderer* renderer,
                      float animationFps = engine::VectorAnimation::kDefaultSampleFps);

  std::shared_ptr<engine::Sprite> LoadSprite(std::string_view path) override;
  std::shared_ptr<engine::VectorAnimation> LoadAnimation(std::string_view path) override;

  engine::Resources& Resources() { return resources_; }
  engine::VectorAnimationLibrary& Animations() { return animations_; }
  // Frees what only the caches still hold (pictures and animations).
  int ReleaseUnused();

 private:
  engine::Resources& resources_;
  engine::VectorAnimationLibrary animations_;
};

}  // namespace economy
