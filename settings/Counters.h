#pragma once
#include <limits>

namespace settings {

// A stored counter one up, stopping at the top of the store's 32-bit range (as gold
// does) instead of wrapping into the negative.
constexpr int CountUp(int counter) { return counter < std::numeric_limits<int>::max() ? counter + 1 : counter; }

}  // namespace settings
