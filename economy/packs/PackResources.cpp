#include "economy/packs/PackResources.h"

#include "engine/resources/Resources.h"

namespace economy {

ResourcesPackSource::ResourcesPackSource(engine::Resources& resources, engine::IRenderer* renderer,
                                         float animationFps)
    : resources_(resources), animations_(resources, renderer, animationFps) {}

std::shared_ptr<engine::Sprite> ResourcesPackSource::LoadSprite(std::string_view path) {
  return resources_.LoadSprite(path);
}

std::shared_ptr<engine::VectorAnimation> ResourcesPackSource::LoadAnimation(std::string_view path) {
  return animations_.Load(path);
}

int ResourcesPackSource::ReleaseUnused() { return animations_.ReleaseUnused() + resources_.ReleaseUnused(); }

}  // namespace economy
