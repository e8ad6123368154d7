#pragma once
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace rules {

struct ListExtensions {
  // Forward Fisher-Yates: j is drawn from [i, count - 1]. Refuses an empty list.
  template <class T>
  static bool Shuffle(std::vector<T>& list, engine::IRandom& random) {
    if (list.empty()) {
      engine::Log::Error("Cannot shuffle an empty list");
      return false;
    }
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count - 1; ++i) {
      int j = random.Range(i, count);
      if (j != i) std::swap(list[i], list[j]);
    }
    return true;
  }

  // Null on an empty list.
  template <class T>
  static const T* GetRandomItem(const std::vector<T>& list, engine::IRandom& random) {
    if (list.empty()) {
      engine::Log::Warn("Cannot take a random item of an empty list");
      return nullptr;
    }
    return &list[static_cast<std::size_t>(random.Range(0, static_cast<int>(list.size())))];
  }
};

}  // namespace rules
