/*
 * Gathers the pictures of a card design, decoding on worker threads and creating textures on the
 * thread that pumps. Start fills the slots of an unfinished CardArt from the cache where it can
 * and lists the rest as items; a background thread decodes them and queues each in done_. PumpOne
 * uploads from the front of that queue, and Take waits for what is left and hands the set over.
 * The mutex guards the queue and the stop flag, while items_ and art_ must stay in place as long
 * as the worker runs.
 */
#include "table/CardArt.h"

#include <rlottie.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Parallel.h"
#include "engine/platform/ImageIO.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"

namespace table {

// Null means there is no picture to show: a special without its data, a type outside 0..2, a suit
// outside 0..3 or an index outside 0..12. The ranges are checked because the values index fixed
// arrays.
std::shared_ptr<engine::Sprite> CardArt::Front(const rules::CardData& data) const {
  if (data.IsSpecial()) {
    if (!data.SpecialCardData()) return nullptr;
    int t = static_cast<int>(data.SpecialCardData()->Type);
    return t >= 0 && t < 3 ? specialFronts[static_cast<std::size_t>(t)] : nullptr;
  }
  int suit = static_cast<int>(data.Color());
  if (suit < 0 || suit >= 4 || data.Index() < 0 || data.Index() > 12) return nullptr;
  return fronts[static_cast<std::size_t>(suit)][static_cast<std::size_t>(data.Index())];
}

// Blocks until the whole set is ready. A null renderer leaves out the animated backs, and a
// negative tablePack takes the table pictures from the back's pack.
CardArt CardArt::Load(engine::Resources& res, int frontPack, int backPack, engine::IRenderer* renderer,
                      int tablePack) {
  CardArtLoader loader;
  loader.Start(res, {frontPack, backPack, tablePack < 0 ? backPack : tablePack}, renderer);
  return loader.Take();
}

CardArtLoader::~CardArtLoader() { Stop(); }

// The flag is raised under the lock so that a worker about to wait on room_ cannot miss the
// wake-up. The queue is emptied and the flag lowered only after the join: before it a worker could
// still push an item, and a flag left up would make the next Start's jobs return at once.
void CardArtLoader::Stop() {
  {
    std::lock_guard lock(m_);
    stop_ = true;
  }
  room_.notify_all();
  if (worker_.joinable()) worker_.join();
  std::lock_guard lock(m_);
  done_.clear();
  stop_ = false;
}

void CardArtLoader::Start(engine::Resources& res, CardArtDesigns designs, engine::IRenderer* renderer) {
  // An earlier worker holds raw pointers to the items, so it must be gone before the list is
  // cleared.
  Stop();
  items_.clear();
  resources_ = &res;
  renderer_ = renderer;
  designs_ = designs;
  art_ = std::make_unique<CardArt>();
  CardArt& art = *art_;
  const std::string f = "cards/pack_" + std::to_string(designs.front) + "/";
  const std::string b = "cards/pack_" + std::to_string(designs.back) + "/";
  const std::string t = "cards/pack_" + std::to_string(designs.table) + "/";
  const std::vector<std::string> exts(std::begin(engine::Resources::kPictureExtensions),
                                      std::end(engine::Resources::kPictureExtensions));
  // Files are found here and cached pictures taken at once; the workers only decode.
  auto want = [&](std::string path, std::shared_ptr<engine::Sprite>& slot) {
    if ((slot = res.CachedSprite(path))) return;
    auto file = res.Resolve(path, exts);
    if (!file) {
      slot = res.LoadSprite(path);  // null, with its log line
      return;
    }
    auto item = std::make_unique<Item>();
    item->path = std::move(path);
    // The slot lies inside *art_, which keeps its heap address until the uploads are done.
    item->slot = &slot;
    item->file = file->string();
    std::error_code ec;
    // With the error code a failed query does not throw; the size only steers the decoding order.
    item->bytes = std::filesystem::file_size(*file, ec);
    items_.push_back(std::move(item));
  };
  for (int s = 0; s < 4; ++s)
    for (int i = 0; i < 13; ++i)
      want(f + "cards/" + ToString(static_cast<rules::CardColor>(s)) + "/" + std::to_string(i),
           art.fronts[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)]);
  want(b + "back/back", art.back.still);
  want("cards/special/back", art.specialBack.still);
  const char* special[] = {"gold", "hint", "undo"};
  for (int k = 0; k < 3; ++k)
    want(std::string("cards/special/front_") + special[k], art.specialFronts[static_cast<std::size_t>(k)]);
  want(t + "background/bg", art.background);
  want(t + "background/frame", art.potMarker);
  want(t + "background/ace", art.acePotMarker);
  want(t + "background/reload", art.stockMarker);
  for (int s = 0; s < 4; ++s)
    want(std::string("cards/icons/") + ToString(static_cast<rules::CardColor>(s)),
         art.icons[static_cast<std::size_t>(s)]);
  // The largest pictures first, so none finishes last on its own.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& x) { return a->bytes > x->bytes; });
  if (renderer) {
    // The animated backs take longest: they go first.
    std::size_t at = 0;
    auto frames = [&](const std::string& path, CardBackArt& into) {
      auto file = res.Resolve(path, {".json"});
      if (!file) return;
      auto item = std::make_unique<Item>();
      item->frames = &into;
      item->file = file->string();
      // The running index keeps these ahead of the sorted stills and in their own order: with both
      // files found, the pack's back lands at 0 and the special back at 1.
      items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at++), std::move(item));
    };
    frames(b + "back/animation/skeleton_SkeletonData", art.back);
    frames("cards/special/animation/skeleton_SkeletonData", art.specialBack);
  }
  // Counts items not yet finished by PumpOne, whether decoded or not.
  remaining_ = items_.size();
  if (items_.empty()) return;
  std::vector<Item*> jobs;
  for (auto& i : items_) jobs.push_back(i.get());
  worker_ = std::thread([this, jobs = std::move(jobs)] {
#ifdef __EMSCRIPTEN__
    // The page's shared pool would make the main thread's own batches wait for this one.
    const std::size_t workers = 1;
#else
    const std::size_t workers = engine::WorkerCount();
#endif
    engine::ParallelFor(
        0, jobs.size(), workers,
        [&](std::size_t k) {
          Item& item = *jobs[k];
          {
            // Checked before each decode, so Stop waits only for pictures already being worked on.
            std::lock_guard lock(m_);
            if (stop_) return;
          }
          if (item.frames)
            item.animation = RenderVectorImages(item.file, 10, 252, 360, &item.toDistinct);
          else
            item.image = engine::LoadImageFile(item.file);
          {
            // Decoded pictures wait for their upload a few at a time, so they never pile up.
            std::unique_lock lock(m_);
            room_.wait(lock, [&] { return stop_ || done_.size() < kMostWaiting; });
            // On a stop the item is not queued; its picture is freed with the item.
            if (stop_) return;
            done_.push_back(&item);
          }
          ready_.notify_one();
        },
        engine::ReleaseDecoderThreadState);
    engine::ReleaseDecoderThreadState();
  });
}

// Does one upload step, a still or a single animation frame, and returns false if nothing is
// decoded yet. Pass `wait` only while remaining_ is above zero, or no item will ever arrive to end
// the wait.
bool CardArtLoader::PumpOne(bool wait) {
  Item* item = nullptr;
  {
    std::unique_lock lock(m_);
    if (wait) ready_.wait(lock, [&] { return !done_.empty(); });
    if (done_.empty()) return false;
    // The item stays at the front until it is finished, so an animation is picked up again by the
    // next call and keeps counting against kMostWaiting.
    item = done_.front();
  }
  bool finished = true;
  if (!item->frames) {
    // A file that failed to decode leaves its slot null but still counts as finished, so Take does
    // not hang on it.
    if (item->image) *item->slot = resources_->StoreDecoded(item->path, *item->image);
    item->image.reset();
  } else if (!item->animation.empty()) {
    // One frame a call, so a budget can stop between them.
    const engine::PixelImage& img = item->animation[item->uploaded.size()];
    // The number of sprites uploaded so far doubles as the index of the next picture.
    item->uploaded.push_back(engine::Sprite::FromTexture(renderer_->CreateTexture(img), 2.0f));
    finished = item->uploaded.size() == item->animation.size();
    if (finished) {
      // Equal frames share a sprite: one texture, and nothing to redraw when the loop
      // passes from one to the next.
      auto frames = std::make_shared<std::vector<std::shared_ptr<engine::Sprite>>>();
      for (int d : item->toDistinct) frames->push_back(item->uploaded[static_cast<std::size_t>(d)]);
      item->frames->frames = std::move(frames);
      item->uploaded.clear();
      item->animation.clear();
    }
  }
  if (finished) {
    {
      std::lock_guard lock(m_);
      done_.pop_front();
      --remaining_;
    }
    room_.notify_one();
#ifdef __GLIBC__
    // The workers' malloc arenas would otherwise keep the decoded copies' pages.
    if (remaining_ == 0) malloc_trim(0);
#endif
  }
  return true;
}

// Returns true once everything is uploaded. The clock is read between steps, so the last one may
// overrun the budget, and a zero budget uploads nothing.
bool CardArtLoader::Pump(std::chrono::microseconds budget) {
  if (!Started()) return false;
  const auto until = std::chrono::steady_clock::now() + budget;
  while (remaining_ > 0 && std::chrono::steady_clock::now() < until && PumpOne(false)) {
  }
  return remaining_ == 0;
}

CardArt CardArtLoader::Take() {
  if (!Started()) return {};
  while (remaining_ > 0) PumpOne(true);
  // The worker may still be winding down after its last item was queued, so it is joined before
  // the items go.
  if (worker_.joinable()) worker_.join();
  items_.clear();
  CardArt out = std::move(*art_);
  art_.reset();
  resources_ = nullptr;
  return out;
}

// Without toDistinct every sample is kept. With it only differing pictures are returned, and the
// list gives each sample's index among them: samples A, B, A return A, B and the list 0, 1, 0. An
// unreadable file leaves both empty.
std::vector<engine::PixelImage> RenderVectorImages(const std::string& file, int fps, int width, int height,
                                                   std::vector<int>* toDistinct) {
  std::vector<engine::PixelImage> out;
  if (toDistinct) toDistinct->clear();
  auto anim = rlottie::Animation::loadFromFile(file);
  if (!anim) {
    engine::Log::Warn("animated back unreadable: " + file);
    return out;
  }
  // A loop of 2.5 seconds at 10 fps gives 25 pictures; the floor of 1 keeps a very short one from
  // giving none.
  const int count = std::max(1, static_cast<int>(std::lround(anim->duration() * fps)));
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  std::vector<std::size_t> hashes;  // of each picture kept
  for (int k = 0; k < count; ++k) {
    rlottie::Surface surface(argb.data(), static_cast<std::size_t>(width), static_cast<std::size_t>(height),
                             static_cast<std::size_t>(width) * 4);
    // Positions run from 0 to just under 1, with 0.96 the last of 25, so the loop's end is not
    // sampled next to its start.
    anim->renderSync(anim->frameAtPos(static_cast<double>(k) / count), surface);
    engine::PixelImage img;
    img.width = width;
    img.height = height;
    img.rgba.resize(argb.size() * 4);
    // Premultiplied ARGB words to straight RGBA bytes.
    for (std::size_t i = 0; i < argb.size(); ++i) {
      std::uint32_t p = argb[i];
      std::uint32_t a = p >> 24;
      // A channel of 64 under alpha 128 becomes 64 * 255 / 128 = 127. Zero alpha gives 0 instead
      // of a division by zero.
      auto un = [a](std::uint32_t c) {
        return static_cast<std::uint8_t>(a ? std::min<std::uint32_t>(255, c * 255 / a) : 0);
      };
      img.rgba[i * 4 + 0] = un((p >> 16) & 0xff);
      img.rgba[i * 4 + 1] = un((p >> 8) & 0xff);
      img.rgba[i * 4 + 2] = un(p & 0xff);
      img.rgba[i * 4 + 3] = static_cast<std::uint8_t>(a);
    }
    if (toDistinct) {
      // Equal hashes are confirmed on the pixels.
      const std::size_t hash = std::hash<std::string_view>{}(
          std::string_view(reinterpret_cast<const char*>(img.rgba.data()), img.rgba.size()));
      int same = -1;
      for (std::size_t d = 0; d < out.size() && same < 0; ++d)
        if (hashes[d] == hash && out[d].rgba == img.rgba) same = static_cast<int>(d);
      if (same >= 0) {
        toDistinct->push_back(same);
        continue;
      }
      toDistinct->push_back(static_cast<int>(out.size()));
      // Pushed in step with the picture below, so hashes[d] belongs to out[d].
      hashes.push_back(hash);
    }
    out.push_back(std::move(img));
  }
  return out;
}

// Renders and uploads in one blocking call, with one entry per sample and equal samples sharing a
// sprite. Null if the file could not be read.
std::shared_ptr<const std::vector<std::shared_ptr<engine::Sprite>>> RenderVectorFrames(
    const std::string& file, engine::IRenderer& renderer, int fps, int width, int height) {
  std::vector<int> toDistinct;
  std::vector<engine::PixelImage> images = RenderVectorImages(file, fps, width, height, &toDistinct);
  if (images.empty()) return nullptr;
  std::vector<std::shared_ptr<engine::Sprite>> distinct;
  for (const auto& img : images) distinct.push_back(engine::Sprite::FromTexture(renderer.CreateTexture(img), 2.0f));
  auto out = std::make_shared<std::vector<std::shared_ptr<engine::Sprite>>>();
  for (int d : toDistinct) out->push_back(distinct[static_cast<std::size_t>(d)]);
  return out;
}

}  // namespace table
