/*
 * Scales pictures by averaging the source pixels under each output pixel, and caches the results
 * within a byte budget. Get tries Find first and on a miss runs BoxScale, stores the result and
 * lets Trim drop the least recently used entries. EndFrame advances the frame counter that stamps
 * each use and removes entries that are old or whose source is gone. Additions and removals must
 * keep bytes_ in step with the entries, and a returned Entry pointer lasts only until that entry
 * is erased.
 */
#include "engine/platform/ScaleCache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>

#include "engine/core/Parallel.h"

namespace engine {
namespace {

// Source pixels under each output pixel along one axis, with their coverage weights
// (summing to 1 per output pixel).
struct Taps {
  std::vector<int> first, count;
  std::vector<float> weights;  // count[i] weights per output pixel, back to back
  std::vector<int> offset;
};

// Output pixel i covers the source span [i * scale, (i + 1) * scale). For 3 pixels onto 2, the
// first covers [0, 1.5) with weights 1 and 0.5, normalised to 2/3 and 1/3.
Taps MakeTaps(int srcLen, int dstLen) {
  Taps t;
  t.first.resize(dstLen);
  t.count.resize(dstLen);
  t.offset.resize(dstLen);
  const double scale = static_cast<double>(srcLen) / dstLen;
  for (int i = 0; i < dstLen; ++i) {
    double a = i * scale, b = (i + 1) * scale;
    int j0 = static_cast<int>(std::floor(a));
    // The limit guards against rounding that puts the end of the last span just past the source.
    int j1 = std::min(srcLen, static_cast<int>(std::ceil(b)));
    t.first[i] = j0;
    t.offset[i] = static_cast<int>(t.weights.size());
    float sum = 0;
    for (int j = j0; j < j1; ++j) {
      float w = static_cast<float>(std::min<double>(b, j + 1) - std::max<double>(a, j));
      t.weights.push_back(w);
      sum += w;
    }
    t.count[i] = j1 - j0;
    for (int k = 0; k < t.count[i]; ++k) t.weights[t.offset[i] + k] /= sum;
  }
  return t;
}

// Runs body(begin, end) over bands of [0, rows). A large picture (a full-screen table)
// is shared among the cores so its first frame does not stall; the browser keeps it on
// the calling thread, whose wait for workers would hold up the page.
void ForRowBands(int rows, std::size_t pixels, const std::function<void(int, int)>& body) {
  constexpr std::size_t kParallelFrom = 256 * 256;
#ifndef __EMSCRIPTEN__
  const std::size_t workers = WorkerCount();
  if (pixels >= kParallelFrom && workers > 1 && rows >= static_cast<int>(workers)) {
    const std::size_t bands = workers * 2;
    ParallelFor(0, bands, workers, [&](std::size_t b) {
      // Each band ends where the next begins, so no row is missed or done twice: 10 rows in 4
      // bands split at 2, 5 and 7.
      body(static_cast<int>(b * rows / bands), static_cast<int>((b + 1) * rows / bands));
    });
    return;
  }
#endif
  (void)pixels;
  body(0, rows);
}

}  // namespace

ArgbImage BoxScale(const ArgbImage& src, int sx, int sy, int sw, int sh, int dw, int dh) {
  ArgbImage out;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || sx < 0 || sy < 0 || sx + sw > src.width ||
      sy + sh > src.height || src.pixels.size() < static_cast<std::size_t>(src.width) * src.height)
    return out;
  const Taps tx = MakeTaps(sw, dw), ty = MakeTaps(sh, dh);

  // Horizontal pass into premultiplied floats (dw x sh), then vertical.
  std::vector<float> mid(static_cast<std::size_t>(dw) * sh * 4);
  // A band writes only its own rows of mid, so the bands need no lock. The vertical pass reads
  // across rows and must wait until this one is complete.
  ForRowBands(sh, static_cast<std::size_t>(dw) * sh, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const std::uint32_t* row = &src.pixels[static_cast<std::size_t>(sy + y) * src.width + sx];
      float* m = &mid[static_cast<std::size_t>(y) * dw * 4];
      for (int i = 0; i < dw; ++i) {
        float a = 0, r = 0, g = 0, b = 0;
        const float* w = &tx.weights[tx.offset[i]];
        for (int k = 0; k < tx.count[i]; ++k) {
          std::uint32_t p = row[tx.first[i] + k];
          // Colour is weighted by alpha as well as coverage, so the hidden colour of clear pixels
          // does not bleed in. Half opaque red and half clear gives a = 127.5 and r / a = 255:
          // still pure red, at alpha 128.
          float pa = static_cast<float>(p >> 24) * w[k];
          a += pa;
          r += static_cast<float>((p >> 16) & 0xFF) * pa;
          g += static_cast<float>((p >> 8) & 0xFF) * pa;
          b += static_cast<float>(p & 0xFF) * pa;
        }
        m[i * 4 + 0] = a, m[i * 4 + 1] = r, m[i * 4 + 2] = g, m[i * 4 + 3] = b;
      }
    }
  });

  out.width = dw;
  out.height = dh;
  out.pixels.resize(static_cast<std::size_t>(dw) * dh);
  // Rounds half away from zero as lround does: v + 0.5 is exact in double for a float v.
  auto toByte = [](float v) {
    return v <= 0.0f
               ? 0u
               : std::min<std::uint32_t>(255u, static_cast<std::uint32_t>(static_cast<double>(v) + 0.5));
  };
  // Bands may run on several threads. They only ever change this from true to false, so their
  // order does not matter.
  std::atomic<bool> opaque{true};
  ForRowBands(dh, static_cast<std::size_t>(dw) * dh, [&](int j0, int j1) {
    bool bandOpaque = true;
    for (int j = j0; j < j1; ++j) {
      const float* w = &ty.weights[ty.offset[j]];
      for (int i = 0; i < dw; ++i) {
        float a = 0, r = 0, g = 0, b = 0;
        for (int k = 0; k < ty.count[j]; ++k) {
          const float* m = &mid[(static_cast<std::size_t>(ty.first[j] + k) * dw + i) * 4];
          a += m[0] * w[k], r += m[1] * w[k], g += m[2] * w[k], b += m[3] * w[k];
        }
        std::uint32_t pa = toByte(a), p = pa << 24;
        // Dividing by alpha returns to straight colour; a fully clear pixel stays 0 and avoids
        // dividing by zero.
        if (a > 0.0f) p |= toByte(r / a) << 16 | toByte(g / a) << 8 | toByte(b / a);
        bandOpaque = bandOpaque && pa == 255;
        out.pixels[static_cast<std::size_t>(j) * dw + i] = p;
      }
    }
    if (!bandOpaque) opaque = false;
  });
  out.opaque = opaque;
  return out;
}

int ScaleCache::Quantise(int n) {
  if (n <= 32) return std::max(n, 1);
  int step = 1;
  while ((step << 5) <= n) step <<= 1;  // 32..63 -> 2, 64..127 -> 4, ...
  // Rounds to the nearest step, so close sizes share one entry: at step 4, 101 becomes 100 and 102
  // becomes 104.
  return (n + step / 2) / step * step;
}

ScaleCache::Entry* ScaleCache::FindNear(const Key& key, float ratio) {
  Key first = key;
  // Size zero sorts before the real sizes of the same source region. This start and the break
  // below need keys ordered with width and height last.
  first.width = first.height = 0;
  Entry* best = nullptr;
  float bestOff = 0;
  for (auto it = entries_.lower_bound(first); it != entries_.end(); ++it) {
    const Key& k = it->first;
    if (k.source != key.source || k.x != key.x || k.y != key.y || k.w != key.w || k.h != key.h) break;
    if (it->second.source.expired() || key.width <= 0 || key.height <= 0) continue;
    const float rw = static_cast<float>(k.width) / static_cast<float>(key.width);
    const float rh = static_cast<float>(k.height) / static_cast<float>(key.height);
    // A ratio of 2 accepts sizes from half to twice the wanted one, on each axis separately.
    if (rw > ratio || rw * ratio < 1 || rh > ratio || rh * ratio < 1) continue;
    const float off = std::fabs(rw - 1) + std::fabs(rh - 1);
    if (!best || off < bestOff) best = &it->second, bestOff = off;
  }
  if (!best) return nullptr;
  ++hits_;
  best->lastUsed = frame_;
  return best;
}

ScaleCache::Entry* ScaleCache::Find(const Key& key) {
  auto it = entries_.find(key);
  // An entry whose source has died counts as absent, though it stays stored until Get replaces it
  // or a clean-up removes it.
  if (it == entries_.end() || it->second.source.expired()) return nullptr;
  ++hits_;
  it->second.lastUsed = frame_;
  return &it->second;
}

ScaleCache::Entry* ScaleCache::Get(const Key& key, const std::shared_ptr<const ArgbImage>& source) {
  if (Entry* e = Find(key)) return e;
  if (!source || key.width <= 0 || key.height <= 0) return nullptr;
  // A picture that alone exceeds the budget is never scaled or stored; the caller gets null.
  if (static_cast<std::size_t>(key.width) * key.height * 4 > budget_) return nullptr;
  ArgbImage img = BoxScale(*source, key.x, key.y, key.w, key.h, key.width, key.height);
  if (img.pixels.empty()) return nullptr;
  ++misses_;
  // A stale entry under the key (its source died) is replaced.
  if (auto old = entries_.find(key); old != entries_.end()) Erase(old);
  Entry& e = entries_[key];
  e.image = std::move(img);
  // Held weakly, so the cache does not keep the source alive.
  e.source = source;
  e.lastUsed = frame_;
  bytes_ += EntryBytes(e);
  // Passing the new entry spares it from eviction, so the returned pointer stays valid.
  Trim(&e);
  return &e;
}

void ScaleCache::AttachPayload(Entry& entry, std::shared_ptr<void> payload, std::size_t bytes) {
  // The old payload's size comes off first, so replacing a payload does not count it twice.
  bytes_ -= entry.payloadBytes;
  entry.payload = std::move(payload);
  entry.payloadBytes = bytes;
  bytes_ += bytes;
  Trim(&entry);
}

void ScaleCache::Erase(std::map<Key, Entry>::iterator it) {
  // The size must be read before the erase destroys the entry.
  bytes_ -= EntryBytes(it->second);
  entries_.erase(it);
}

void ScaleCache::Trim(const Entry* keep) {
  while (bytes_ > budget_) {
    auto victim = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (&it->second == keep) continue;
      if (victim == entries_.end() || it->second.lastUsed < victim->second.lastUsed) victim = it;
    }
    // Only the kept entry is left, so the total may stay over budget.
    if (victim == entries_.end()) return;
    Erase(victim);
  }
}

void ScaleCache::EndFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Taken before a possible erase, which invalidates it.
    auto next = std::next(it);
    // With keepFrames_ at 2, an entry last used in frame 10 survives frame 12 and goes when the
    // counter reaches 13.
    if (it->second.source.expired() || frame_ - it->second.lastUsed > keepFrames_) Erase(it);
    it = next;
  }
}

std::size_t ScaleCache::DropUnusedFor(int frames) {
  const std::size_t before = bytes_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    auto next = std::next(it);
    if (frame_ - it->second.lastUsed > frames) Erase(it);
    it = next;
  }
  // Reports the bytes freed, payloads included in the same count.
  return before - bytes_;
}

void ScaleCache::Clear() {
  entries_.clear();
  bytes_ = 0;
}

void ScaleCache::SetBudget(std::size_t bytes) {
  budget_ = bytes;
  // No entry is spared here, so a small budget can empty the cache.
  Trim(nullptr);
}

}  // namespace engine
