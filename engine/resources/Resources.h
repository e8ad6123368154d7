#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/render/Sprite.h"

namespace engine {

// Content loaded by path without extension ("cards/pack_0/back"), looked up in each root
// in turn (the generated folder first, then the repository's assets). Loads are cached;
// ReleaseUnused frees what only the cache still holds. A missing path gives null and a
// log line.
class Resources {
 public:
  static constexpr const char* kPictureExtensions[] = {".png", ".jpg", ".jpeg", ".svg"};
  static constexpr const char* kSoundExtensions[] = {".wav", ".ogg"};
  static constexpr const char* kTextExtensions[] = {".json", ".txt", ".csv"};

  // Without a renderer pictures are kept as CPU pixels (tests, tools); without an audio
  // object sounds carry only their length.
  explicit Resources(std::vector<std::filesystem::path> roots, IRenderer* renderer = nullptr, Audio* audio = nullptr);

  void SetRenderer(IRenderer* renderer) { renderer_ = renderer; }
  void SetAudio(Audio* audio) { audio_ = audio; }
  const std::vector<std::filesystem::path>& Roots() const { return roots_; }

  std::shared_ptr<Sprite> LoadSprite(std::string_view path, float pixelsPerUnit = 2.0f);
  // The same for many pictures at once: the files not cached yet are decoded on worker
  // threads, then their textures made here. One entry per path, null where LoadSprite
  // would give null (with its log line).
  std::vector<std::shared_ptr<Sprite>> LoadSprites(const std::vector<std::string>& paths, float pixelsPerUnit = 2.0f);
  // For loaders that decode elsewhere: the sprite cached under path (null, counting no
  // miss, when there is none), and a picture decoded elsewhere made a texture here and
  // cached under path as LoadSprite would.
  std::shared_ptr<Sprite> CachedSprite(std::string_view path);
  std::shared_ptr<Sprite> StoreDecoded(std::string_view path, const PixelImage& image, float pixelsPerUnit = 2.0f) {
    return Store(path, image, pixelsPerUnit);
  }
  std::shared_ptr<AudioClip> LoadClip(std::string_view path);
  std::shared_ptr<const std::string> LoadText(std::string_view path);
  std::shared_ptr<const nlohmann::json> LoadJson(std::string_view path);

  // The file a path resolves to, trying the given extensions in each root.
  std::optional<std::filesystem::path> Resolve(std::string_view path, const std::vector<std::string>& extensions) const;

  // Frees every cached item nothing outside the cache references; returns how many.
  int ReleaseUnused();
  std::size_t CachedCount() const { return cache_.size(); }
  std::size_t Hits() const { return hits_; }
  std::size_t Misses() const { return misses_; }

 private:
  enum class Kind { Sprite, Clip, Text, Json };
  struct Entry {
    std::shared_ptr<void> item;
    std::shared_ptr<Texture> texture;  // a sprite's texture may be shared on its own
  };
  static std::string Key(Kind kind, std::string_view path);
  // The picture made a texture and cached as a sprite under path; null if it cannot be.
  std::shared_ptr<Sprite> Store(std::string_view path, const PixelImage& image, float pixelsPerUnit);
  template <class T>
  std::shared_ptr<T> Cached(Kind kind, std::string_view path);
  std::optional<std::filesystem::path> Find(std::string_view path, const char* what,
                                            const std::vector<std::string>& extensions) const;

  std::vector<std::filesystem::path> roots_;
  IRenderer* renderer_;
  Audio* audio_;
  std::unordered_map<std::string, Entry> cache_;
  std::size_t hits_ = 0, misses_ = 0;
};

}  // namespace engine
