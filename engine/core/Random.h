#pragma once
#include <cstdint>

namespace engine {

// Uniform pseudo-random source. Implementations must give the same sequence for the
// same seed on every platform (no std:: distributions, whose output is unspecified).
class IRandom {
 public:
  virtual ~IRandom() = default;
  virtual std::uint32_t NextU32() = 0;

  // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [0, 1).
  float Value01();
  // Float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
};

// xoshiro128** seeded through splitmix64.
class SeededRandom final : public IRandom {
 public:
  explicit SeededRandom(std::uint64_t seed = 0x9E3779B97F4A7C15ull);
  void Seed(std::uint64_t seed);
  std::uint32_t NextU32() override;

 private:
  std::uint32_t s_[4];
};

// Returns the same values over and over; for tests that script a draw.
class ScriptedRandom final : public IRandom {
 public:
  explicit ScriptedRandom(std::uint32_t value = 0) : value_(value) {}
  void Set(std::uint32_t value) { value_ = value; }
  std::uint32_t NextU32() override { return value_; }

 private:
  std::uint32_t value_;
};

}  // namespace engine
