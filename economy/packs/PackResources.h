#pragma once
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/anim2d/VectorAnimation.h"
#include "engine/render/Sprite.h"

namespace engine {
class Resources;
}

namespace economy {

class Pack;

// Where the pictures of the design packs come from. The game's source goes through the
// engine's Resources (which caches); tests put a recording source in its place.
class IPackResources {
 public:
  virtual ~IPackResources() = default;
  // Null when there is nothing usable at the path.
  virtual std::shared_ptr<engine::Sprite> LoadSprite(std::string_view path) = 0;
  virtual std::shared_ptr<engine::VectorAnimation> LoadAnimation(std::string_view path) = 0;
  // An animation wanted soon: a source that can starts rendering it elsewhere, so that
  // several asked for together are made side by side. Nothing by default.
  virtual void PrefetchAnimation(std::string_view path) {}
  // False while an animation asked for ahead is still being rendered elsewhere, so the
  // caller can show something else and ask again on a later frame. Never waits.
  virtual bool AnimationReady(std::string_view path) { return true; }
  // Whether a picture's file is there at all (a browser fetches most designs after the
  // game has started). A source that cannot tell says yes.
  virtual bool Has(std::string_view path) { return true; }
};

class ResourcesPackSource final : public IPackResources {
 public:
  // Animations are rendered with the given renderer (null keeps their frames in memory).
  ResourcesPackSource(engine::Resources& resources, engine::IRenderer* renderer,
                      float animationFps = engine::VectorAnimation::kDefaultSampleFps);

  std::shared_ptr<engine::Sprite> LoadSprite(std::string_view path) override;
  std::shared_ptr<engine::VectorAnimation> LoadAnimation(std::string_view path) override;
  // Renders on a worker thread of its own; AnimationReady picks the frames up once done.
  void PrefetchAnimation(std::string_view path) override;
  bool AnimationReady(std::string_view path) override;
  bool Has(std::string_view path) override;

  engine::Resources& Resources() { return resources_; }
  engine::VectorAnimationLibrary& Animations() { return animations_; }
  // Decodes every picture of the pack and renders its animated back on worker threads,
  // then makes the textures here, so the pack's getters find them ready. Pictures
  // already held are skipped; missing ones are left for the getters to report. Returns
  // how many items were loaded.
  int Preload(const Pack& pack);

  // Frees what only the caches still hold (pictures and animations).
  int ReleaseUnused();

 private:
  engine::Resources& resources_;
  engine::VectorAnimationLibrary animations_;
  engine::IRenderer* renderer_;
  std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> preloaded_;
  struct PendingAnimation {
    std::string what;  // the file, for log lines
    std::future<std::unique_ptr<engine::VectorAnimation::Decoded>> decoded;
    std::shared_ptr<std::string> error;
  };
  // Waits for the worker and hands its frames to the library.
  void Collect(std::string path);
  std::unordered_map<std::string, PendingAnimation> pendingAnimations_;
};

}  // namespace economy
