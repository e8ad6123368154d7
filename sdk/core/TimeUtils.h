#pragma once
#include <cstdint>

namespace velmor {

struct TimeUtils {
  // Whole seconds since 1970-01-01 00:00:00 UTC, truncated toward zero. 64-bit, so
  // it does not wrap in 2038.
  static std::int64_t NowSeconds();
};

}  // namespace velmor
