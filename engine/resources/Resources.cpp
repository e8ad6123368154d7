/*
 * Turns relative paths without extensions into shared sprites, clips, texts and JSON documents,
 * and keeps the results in one map so that a repeated request returns the same object. A load asks
 * Cached first, then Find, which checks the path and probes the disk, and then decodes the file
 * and stores an entry. A failed load stores nothing, so the next request goes to the disk again.
 * The map and the counters have no lock: LoadSprites hands only decoding to workers and does the
 * caching on the calling thread. ReleaseUnused later reads the shared_ptr counts to decide which
 * entries go.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Parallel.h"
#include "engine/platform/ImageIO.h"

namespace engine {
namespace {

// Pictures kept in memory when no renderer is present.
class PixelTexture final : public Texture {
 public:
  explicit PixelTexture(PixelImage img) : img_(std::move(img)) {}
  int Width() const override { return img_.width; }
  int Height() const override { return img_.height; }

 private:
  PixelImage img_;
};

std::vector<std::string> Extensions(const char* const* begin, const char* const* end) {
  return std::vector<std::string>(begin, end);
}

// Paths are relative and stay inside the roots.
bool SafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos)
    return false;
  std::filesystem::path p{std::string(path)};
  // Whole parts are compared, so "a/../b" is refused while "a..b" passes.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

}  // namespace

Resources::Resources(std::vector<std::filesystem::path> roots, IRenderer* renderer, Audio* audio)
    : roots_(std::move(roots)), renderer_(renderer), audio_(audio) {}

// The kind's number leads the key, so one path can be cached as several kinds: "cards/a" is
// "0:cards/a" as a sprite and "2:cards/a" as a text.
std::string Resources::Key(Kind kind, std::string_view path) {
  return std::to_string(static_cast<int>(kind)) + ":" + std::string(path);
}

template <class T>
std::shared_ptr<T> Resources::Cached(Kind kind, std::string_view path) {
  auto it = cache_.find(Key(kind, path));
  if (it == cache_.end()) return nullptr;
  ++hits_;
  // The cast is unchecked. It holds because each kind is stored and read with one type; a new kind
  // must keep that pairing.
  return std::static_pointer_cast<T>(it->second.item);
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path,
                                                        const std::vector<std::string>& extensions) const {
  if (!SafePath(path)) return std::nullopt;
  std::error_code ec;
  // Roots are the outer loop, so an earlier root wins whatever the extension: "a.svg" in the first
  // root beats "a.png" in the second.
  for (const auto& root : roots_) {
    for (const auto& ext : extensions) {
      std::filesystem::path candidate = root / (std::string(path) + ext);
      // With the error code a failing lookup counts as no file instead of throwing, and the search
      // moves on.
      if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> Resources::Find(std::string_view path, const char* what,
                                                     const std::vector<std::string>& extensions) const {
  // Resolve makes the same check but returns the same nullopt for a refused path and a missing
  // file; checking here first gives each its own log line.
  if (!SafePath(path)) {
    Log::Warn("Resources: refused the path \"" + std::string(path) + "\"");
    return std::nullopt;
  }
  auto file = Resolve(path, extensions);
  if (!file) Log::Warn(std::string("Resources: no ") + what + " at \"" + std::string(path) + "\"");
  return file;
}

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view path, float pixelsPerUnit) {
  // The scale is not part of the key, so a cached sprite keeps the pixelsPerUnit it was first
  // stored with.
  if (auto s = Cached<Sprite>(Kind::Sprite, path)) return s;
  ++misses_;
  auto file = Find(path, "picture", Extensions(std::begin(kPictureExtensions), std::end(kPictureExtensions)));
  if (!file) return nullptr;
  auto img = LoadImageFile(*file);
  return img ? Store(path, *img, pixelsPerUnit) : nullptr;
}

std::shared_ptr<Sprite> Resources::CachedSprite(std::string_view path) { return Cached<Sprite>(Kind::Sprite, path); }

std::shared_ptr<Sprite> Resources::Store(std::string_view path, const PixelImage& image, float pixelsPerUnit) {
  std::shared_ptr<Texture> tex = renderer_ ? renderer_->CreateTexture(image) : std::make_shared<PixelTexture>(image);
  if (!tex) return nullptr;
  auto sprite = Sprite::FromTexture(tex, pixelsPerUnit);
  // This replaces an entry already under the path; holders of the earlier sprite keep theirs
  // alive. The texture is now referenced twice, by the sprite and by the entry, and ReleaseUnused
  // counts on that.
  cache_[Key(Kind::Sprite, path)] = Entry{sprite, tex};
  return sprite;
}

// Results line up with paths by index, and a failed picture leaves its slot null. An uncached path
// listed twice is decoded twice and gives two sprites, of which the later stays cached.
std::vector<std::shared_ptr<Sprite>> Resources::LoadSprites(const std::vector<std::string>& paths, float pixelsPerUnit) {
  std::vector<std::shared_ptr<Sprite>> out(paths.size());
  struct Job {
    std::size_t index;
    std::filesystem::path file;
    std::optional<PixelImage> image;
  };
  std::vector<Job> jobs;
  const auto exts = Extensions(std::begin(kPictureExtensions), std::end(kPictureExtensions));
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if ((out[i] = Cached<Sprite>(Kind::Sprite, paths[i]))) continue;
    ++misses_;
    if (auto file = Find(paths[i], "picture", exts)) jobs.push_back({i, *file, std::nullopt});
  }
  // Decoding is most of a picture's cost and touches nothing shared. One picture a
  // worker at a time, each made a texture and let go, so the decoded copies never pile up.
  const std::size_t n = WorkerCount();
  // Ten files with four workers run as jobs 0-3, 4-7 and 8-9, so at most four decoded pictures
  // exist at once.
  for (std::size_t begin = 0; begin < jobs.size(); begin += n) {
    const std::size_t end = std::min(jobs.size(), begin + n);
    // Each call writes only its own job's image, so the workers need no lock. Store runs after the
    // batch, on this thread, because it changes the cache and calls the renderer.
    ParallelFor(begin, end, n, [&](std::size_t j) { jobs[j].image = LoadImageFile(jobs[j].file); },
                ReleaseDecoderThreadState);
    for (std::size_t k = begin; k < end; ++k) {
      Job& j = jobs[k];
      if (j.image) out[j.index] = Store(paths[j.index], *j.image, pixelsPerUnit);
      j.image.reset();
    }
  }
#ifdef __GLIBC__
  // The workers' malloc arenas would otherwise keep the decoded copies' pages.
  if (!jobs.empty()) malloc_trim(0);
#endif
  return out;
}

std::shared_ptr<AudioClip> Resources::LoadClip(std::string_view path) {
  if (auto c = Cached<AudioClip>(Kind::Clip, path)) return c;
  ++misses_;
  auto file = Find(path, "sound", Extensions(std::begin(kSoundExtensions), std::end(kSoundExtensions)));
  if (!file) return nullptr;
  std::shared_ptr<AudioClip> clip = audio_ ? audio_->LoadClip(file->string(), std::string(path))
                                           : std::make_shared<AudioClip>(std::string(path), WavDuration(file->string()));
  if (!clip) return nullptr;
  cache_[Key(Kind::Clip, path)] = Entry{clip, nullptr};
  return clip;
}

std::shared_ptr<const std::string> Resources::LoadText(std::string_view path) {
  if (auto t = Cached<const std::string>(Kind::Text, path)) return t;
  ++misses_;
  auto file = Find(path, "text", Extensions(std::begin(kTextExtensions), std::end(kTextExtensions)));
  if (!file) return nullptr;
  auto body = ReadFileText(*file);
  if (!body) {
    Log::Warn("Resources: cannot read " + file->string());
    return nullptr;
  }
  auto text = std::make_shared<const std::string>(std::move(*body));
  // The entry's shared_ptr<void> cannot take a pointer to const, hence the cast. The string itself
  // was created const, so nothing may write through the entry.
  cache_[Key(Kind::Text, path)] = Entry{std::const_pointer_cast<std::string>(text), nullptr};
  return text;
}

std::shared_ptr<const nlohmann::json> Resources::LoadJson(std::string_view path) {
  if (auto j = Cached<const nlohmann::json>(Kind::Json, path)) return j;
  ++misses_;
  auto file = Find(path, "JSON document", {".json"});
  if (!file) return nullptr;
  auto body = ReadFileText(*file);
  if (!body) {
    Log::Warn("Resources: cannot read " + file->string());
    return nullptr;
  }
  // The false turns off exceptions: malformed text comes back as a discarded value, which the next
  // check catches.
  nlohmann::json doc = nlohmann::json::parse(*body, nullptr, false);
  if (doc.is_discarded()) {
    Log::Warn("Resources: malformed JSON in " + file->string());
    return nullptr;
  }
  auto json = std::make_shared<nlohmann::json>(std::move(doc));
  cache_[Key(Kind::Json, path)] = Entry{json, nullptr};
  return json;
}

int Resources::ReleaseUnused() {
  int freed = 0;
  for (auto it = cache_.begin(); it != cache_.end();) {
    // The entry holds the texture a second time through the sprite itself.
    bool spriteHeld = it->second.item.use_count() > 1;
    // An idle sprite has an item count of 1 and a texture count of 2. Someone holding just the
    // texture makes that 3, and the entry stays. Clips, texts and JSON have no texture here, so
    // the item count alone decides. Another lasting reference inside the cache would need these
    // limits raised.
    bool textureHeld = it->second.texture && it->second.texture.use_count() > 2;
    if (!spriteHeld && !textureHeld) {
      it = cache_.erase(it);
      ++freed;
    } else {
      ++it;
    }
  }
  if (freed > 0) Log::Info("Resources: released " + std::to_string(freed) + " unused items");
#ifdef __GLIBC__
  // Decoding leaves large freed buffers the allocator keeps for itself; hand them back
  // to the system when they add up (a still game would otherwise hold them for good).
  constexpr std::size_t kTrimAbove = 8u << 20;
  // fordblks is the number of free bytes malloc still holds; 8u << 20 is 8,388,608, so smaller
  // leftovers are not worth a trim.
  if (mallinfo2().fordblks > kTrimAbove) malloc_trim(0);
#endif
  return freed;
}

}  // namespace engine
