/*
 * Turns a stream of 32-bit words into bounded integers and floats, and supplies a seeded generator
 * for that stream. The range helpers draw only through NextU32, so equal sources give equal
 * results. Integer ranges may use several draws; each float uses one.
 */
#include "engine/core/Random.h"

namespace engine {

int IRandom::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, since the difference can exceed int.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-shift with rejection: unbiased and portable.
  std::uint64_t m = static_cast<std::uint64_t>(NextU32()) * span;
  std::uint32_t low = static_cast<std::uint32_t>(m);
  // The threshold is below span, so this test usually skips the division. For span 6 it is 4, and
  // low values 0 to 3 are redrawn.
  if (low < span) {
    std::uint32_t threshold = static_cast<std::uint32_t>((0x100000000ull - span) % span);
    // Bounded: a scripted (constant) source would otherwise be rejected forever.
    for (int tries = 0; low < threshold && tries < 64; ++tries) {
      m = static_cast<std::uint64_t>(NextU32()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(m >> 32));
}

float IRandom::Value01() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }

float IRandom::Range(float minInclusive, float maxInclusive) {
  // Dividing by 2^24 - 1 lets t reach 1, unlike Value01.
  float t = static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f);
  return minInclusive + (maxInclusive - minInclusive) * t;
}

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

SeededRandom::SeededRandom(std::uint64_t seed) { Seed(seed); }

void SeededRandom::Seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  // Each call advances x, so b differs from a.
  std::uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<std::uint32_t>(a);
  s_[1] = static_cast<std::uint32_t>(a >> 32);
  s_[2] = static_cast<std::uint32_t>(b);
  s_[3] = static_cast<std::uint32_t>(b >> 32);
  // An all-zero state would stay zero forever.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t SeededRandom::NextU32() {
  std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  // Saved before s_[1] changes below.
  std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

}  // namespace engine
