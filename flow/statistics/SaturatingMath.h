#pragma once
#include <cstdint>
#include <limits>

namespace flow {

// Counters and gold are 32-bit in the store; sums and products stop at the ends
// instead of wrapping into the opposite sign.
inline int SaturatingAdd(int a, int b) {
  std::int64_t r = static_cast<std::int64_t>(a) + b;
  if (r > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (r < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

inline int SaturatingMul(int a, int b) {
  std::int64_t r = static_cast<std::int64_t>(a) * b;
  if (r > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (r < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

}  // namespace flow
