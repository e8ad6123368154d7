/*
 * Reads the system clock, so the result moves when that clock is adjusted.
 */
#include "sdk/core/TimeUtils.h"

#include <chrono>

namespace velmor {

std::int64_t TimeUtils::NowSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace velmor
