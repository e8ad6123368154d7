#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace engine {

// Pixels as 0xAARRGGBB words (SDL's ARGB8888), rows top to bottom, no padding.
struct ArgbImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  bool opaque = false;  // every pixel has alpha 255
  std::size_t Bytes() const { return pixels.size() * sizeof(std::uint32_t); }
};

// Area-averaging (box) reduction of the region (sx, sy, sw, sh) of `src` to dw x dh.
// Each output pixel is the coverage-weighted mean of the source pixels under it, with
// alpha premultiplied while averaging so transparent texels lend no colour. An empty or
// out-of-range region gives an empty image.
ArgbImage BoxScale(const ArgbImage& src, int sx, int sy, int sw, int sh, int dw, int dh);

// Down-scaled copies of texture regions, each made once with a box filter and reused
// while it is drawn. Copies whose source died or that went unused for `keepFrames`
// frames are dropped at the end of a frame; the total is held under a byte budget by
// dropping the least recently used copies.
class ScaleCache {
 public:
  static constexpr std::size_t kDefaultBudget = 24u << 20;
  // A minute at 60 Hz: the board's copies outlast the win and summary screens, so the
  // next deal draws from them instead of rebuilding every card in its first frames.
  static constexpr int kKeepFrames = 3600;

  // Source texture (by a never reused id), region in source pixels, copy size.
  struct Key {
    std::uint64_t source = 0;
    int x = 0, y = 0, w = 0, h = 0;
    int width = 0, height = 0;
    auto operator<=>(const Key&) const = default;
  };
  struct Entry {
    ArgbImage image;
    // What the renderer made from the image (an uploaded texture); released with the entry.
    std::shared_ptr<void> payload;
    std::size_t payloadBytes = 0;
    std::int64_t lastUsed = 0;
    std::weak_ptr<const ArgbImage> source;
    // Exact output size this copy was last asked to stand in for, and for how many
    // frames in a row (lets a steady size earn a copy of its own).
    int servedW = 0, servedH = 0, servedFrames = 0;
    std::int64_t servedFrame = -1;
  };

  explicit ScaleCache(std::size_t byteBudget = kDefaultBudget, int keepFrames = kKeepFrames)
      : budget_(byteBudget), keepFrames_(keepFrames) {}

  // The copy for `key`, made from `source` when absent. Null when the key is unusable
  // (bad region or size) or the copy alone would not fit the budget. The pointer stays
  // valid until the next Get, AttachPayload, EndFrame or Clear.
  Entry* Get(const Key& key, const std::shared_ptr<const ArgbImage>& source);
  // The copy for `key` if one exists (counts as a use), else null; never builds.
  Entry* Find(const Key& key);
  // A copy of the same region whose size is within `ratio` of the key's either way, the
  // closest one; counts as a use. Lets a size under a tween borrow a neighbour's copy
  // instead of building one for every step.
  Entry* FindNear(const Key& key, float ratio);
  // Stores what the renderer made from an entry, counting its bytes in the budget.
  void AttachPayload(Entry& entry, std::shared_ptr<void> payload, std::size_t bytes);

  // Ends a frame: drops copies of dead sources and those unused for keepFrames frames.
  void EndFrame();
  // Drops the copies not used in the last `frames` frames (those of a finished
  // animation once the picture holds still); returns the bytes freed.
  std::size_t DropUnusedFor(int frames);
  void Clear();
  void SetBudget(std::size_t bytes);

  std::int64_t Frame() const { return frame_; }
  std::size_t Bytes() const { return bytes_; }
  std::size_t Budget() const { return budget_; }
  std::size_t Count() const { return entries_.size(); }
  std::uint64_t Hits() const { return hits_; }
  std::uint64_t Misses() const { return misses_; }

  // Copy sizes are rounded to a coarse grid (steps of 1/16 to 1/32 of the size) so a
  // size that drifts a little keeps using one copy.
  static int Quantise(int pixels);

 private:
  std::size_t EntryBytes(const Entry& e) const { return e.image.Bytes() + e.payloadBytes; }
  void Erase(std::map<Key, Entry>::iterator it);
  // Drops least recently used entries, never `keep`, until the total fits.
  void Trim(const Entry* keep);

  std::map<Key, Entry> entries_;
  std::size_t budget_;
  int keepFrames_;
  std::size_t bytes_ = 0;
  std::int64_t frame_ = 0;
  std::uint64_t hits_ = 0, misses_ = 0;
};

}  // namespace engine
