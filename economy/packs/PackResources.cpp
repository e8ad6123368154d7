/*
 * Loads pack pictures and animated backs, either on demand or ahead of use on worker threads.
 * Preload decodes a whole pack side by side and puts the results into preloaded_ and the animation
 * library, where LoadSprite and LoadAnimation pick them up. PrefetchAnimation starts one
 * background decode and parks its future in pendingAnimations_ until AnimationReady or
 * LoadAnimation has Collect move the frames into the library. Workers change neither the maps nor
 * the library; the calling thread does that without a lock, so calls must not overlap.
 */
#include "economy/packs/PackResources.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "economy/packs/Pack.h"
#include "engine/core/Log.h"
#include "engine/core/Files.h"
#include "engine/core/Parallel.h"
#include "engine/platform/ImageIO.h"
#include "engine/resources/Resources.h"

namespace economy {
namespace {

// Pictures kept in memory when there is no renderer (tests, tools).
class CpuTexture final : public engine::Texture {
 public:
  explicit CpuTexture(engine::PixelImage img) : img_(std::move(img)) {}
  int Width() const override { return img_.width; }
  int Height() const override { return img_.height; }

 private:
  engine::PixelImage img_;
};

}  // namespace

ResourcesPackSource::ResourcesPackSource(engine::Resources& resources, engine::IRenderer* renderer,
                                         float animationFps)
    : resources_(resources), animations_(resources, renderer, animationFps), renderer_(renderer) {}

std::shared_ptr<engine::Sprite> ResourcesPackSource::LoadSprite(std::string_view path) {
  // The caller shares the cached sprite, and that extra reference is what later tells
  // ReleaseUnused to keep it.
  if (auto it = preloaded_.find(std::string(path)); it != preloaded_.end()) return it->second;
  return resources_.LoadSprite(path);
}

bool ResourcesPackSource::Has(std::string_view path) {
  if (preloaded_.count(std::string(path))) return true;
  static const std::vector<std::string> kPictures(std::begin(engine::Resources::kPictureExtensions),
                                                  std::end(engine::Resources::kPictureExtensions));
  return resources_.Resolve(path, kPictures).has_value();
}

std::shared_ptr<engine::VectorAnimation> ResourcesPackSource::LoadAnimation(std::string_view path) {
  // A decode still running is waited for here, which can stall a frame; asking AnimationReady
  // first avoids that. After a refused decode, Load below still tries the path itself.
  if (!pendingAnimations_.empty()) Collect(std::string(path));
  return animations_.Load(path);
}

void ResourcesPackSource::PrefetchAnimation(std::string_view path) {
  std::string key(path);
  if (animations_.Has(key) || pendingAnimations_.count(key)) return;
  auto file = resources_.Resolve(path, {".json"});
  auto json = file ? engine::ReadFileText(*file) : std::nullopt;
  if (!json) return;  // left for LoadAnimation to report
  // The worker owns its json and fps and shares the error text, so it refers to nothing in this
  // object. A future from std::async waits in its destructor: destroying the source with a decode
  // pending blocks until that decode ends.
  auto error = std::make_shared<std::string>();
  auto decoded = std::async(std::launch::async, [json = std::move(*json), fps = animations_.SampleFps(), error] {
    auto d = engine::VectorAnimation::Decode(json, fps, error.get());
    engine::ReleaseDecoderThreadState();
    return d;
  });
  pendingAnimations_.emplace(std::move(key), PendingAnimation{file->string(), std::move(decoded), std::move(error)});
}

// True means that no decode is pending, not that the animation exists: a path never asked for and
// a refused decode both give true.
bool ResourcesPackSource::AnimationReady(std::string_view path) {
  auto it = pendingAnimations_.find(std::string(path));
  if (it == pendingAnimations_.end()) return true;
  if (it->second.decoded.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  // Collect takes its path by value because it erases the entry that owns this key.
  Collect(it->first);
  return true;
}

void ResourcesPackSource::Collect(std::string path) {
  auto it = pendingAnimations_.find(path);
  if (it == pendingAnimations_.end()) return;
  // The entry leaves the map before the result is known, so a refused decode leaves nothing
  // pending and the path can be prefetched again.
  PendingAnimation p = std::move(it->second);
  pendingAnimations_.erase(it);
  // Waits for the worker if needed. The error text may be read only after this, since the worker
  // writes it.
  std::unique_ptr<engine::VectorAnimation::Decoded> decoded = p.decoded.get();
  if (!decoded) {
    engine::Log::Warn("VectorAnimation: \"" + p.what + "\" refused: " + *p.error);
    return;
  }
  // Textures are made when a frame is first drawn, as the library does for its own.
  if (auto anim = engine::VectorAnimation::UploadOnDemand(std::move(decoded), renderer_))
    animations_.Put(path, std::move(anim));
}

int ResourcesPackSource::Preload(const Pack& pack) {
  struct Job {
    std::string path;
    std::filesystem::path file;
    std::optional<engine::PixelImage> image;
    std::uintmax_t bytes = 0;
  };
  // Four suits of 13 ranks plus six single pictures give 58 paths.
  std::vector<std::string> paths;
  for (rules::CardColor c : {rules::CardColor::Hearts, rules::CardColor::Diamonds, rules::CardColor::Spades,
                             rules::CardColor::Clubs})
    for (int i = 0; i < Pack::kRanks; ++i) paths.push_back(Pack::CardFrontPath(pack.ID(), c, i));
  for (auto p : {Pack::BackgroundPath, Pack::BackgroundSmallPath, Pack::AcePath, Pack::ExtraPath, Pack::FramePath,
                 Pack::BackSpritePath})
    paths.push_back(p(pack.ID()));

  // Files are found here; the workers only decode.
  const std::vector<std::string> exts(std::begin(engine::Resources::kPictureExtensions),
                                      std::end(engine::Resources::kPictureExtensions));
  std::vector<Job> jobs;
  for (auto& p : paths) {
    if (preloaded_.count(p)) continue;
    if (auto file = resources_.Resolve(p, exts)) {
      std::error_code ec;
      auto size = std::filesystem::file_size(*file, ec);
      // A size that cannot be read counts as 0, which merely sorts the picture last.
      jobs.push_back({p, *file, std::nullopt, ec ? 0 : size});
    }
  }
  const std::string animPath = Pack::BackAnimationPath(pack.ID());
  std::string animJson, animError;
  std::unique_ptr<engine::VectorAnimation::Decoded> decoded;
  bool wantAnim = false;
  if (!animations_.Has(animPath)) {
    if (auto file = resources_.Resolve(animPath, {".json"})) {
      animJson = engine::ReadFileText(*file).value_or(std::string());
      wantAnim = !animJson.empty();
    }
  }

  // The largest picture (the table) first, so it does not finish last on its own.
  std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.bytes > b.bytes; });
  // Item 0 is the animation when there is one (it takes longest), then the pictures.
  const std::size_t first = wantAnim ? 0 : 1;
  // Item i is jobs[i - 1]: with 58 pictures the items are 0 to 58, or 1 to 58 without an
  // animation. Each item writes its own slot, so no lock is needed, but jobs must keep its size
  // and order until this returns.
  engine::ParallelFor(first, jobs.size() + 1, engine::WorkerCount(), [&](std::size_t i) {
    if (i == 0)
      decoded = engine::VectorAnimation::Decode(animJson, animations_.SampleFps(), &animError);
    else
      jobs[i - 1].image = engine::LoadImageFile(jobs[i - 1].file);
  }, engine::ReleaseDecoderThreadState);

  int loaded = 0;
  for (auto& j : jobs) {
    if (!j.image) continue;
    // Without a renderer the pixels are moved out, so j.image must not be read after this.
    std::shared_ptr<engine::Texture> tex =
        renderer_ ? renderer_->CreateTexture(*j.image) : std::make_shared<CpuTexture>(std::move(*j.image));
    if (!tex) continue;
    preloaded_[j.path] = engine::Sprite::FromTexture(tex);
    ++loaded;
  }
  if (wantAnim) {
    if (!decoded) {
      engine::Log::Warn("VectorAnimation: \"" + animPath + "\" refused: " + animError);
    } else if (auto anim = engine::VectorAnimation::Upload(*decoded, renderer_)) {
      animations_.Put(animPath, std::move(anim));
      ++loaded;
    }
  }
  return loaded;
}

int ResourcesPackSource::ReleaseUnused() {
  int freed = 0;
  for (auto it = preloaded_.begin(); it != preloaded_.end();) {
    // A count of 1 is the cache's own reference. The texture is checked too, because someone may
    // keep it after letting go of the sprite.
    bool held = it->second.use_count() > 1 || it->second->texture.use_count() > 1;
    if (!held) {
      it = preloaded_.erase(it);
      ++freed;
    } else {
      ++it;
    }
  }
  return freed + animations_.ReleaseUnused() + resources_.ReleaseUnused();
}

}  // namespace economy
