#pragma once
#include <concepts>
#include <optional>
#include <vector>

#include "engine/core/Random.h"

namespace velmor {

template <class T>
concept Weighted = requires(const T& t) {
  { t.Weight } -> std::convertible_to<double>;
};

// Weighted choice: r uniform in [0, total] (both ends), walk subtracting weights,
// the first item that brings r below 0 wins. r equal to the total, or all weights 0,
// gives no choice.
template <Weighted T>
class RandomWeightedPicker {
 public:
  RandomWeightedPicker(std::vector<T> items, engine::IRandom& random) : _items(std::move(items)), _random(&random) {
    for (const auto& item : _items) _totalWeight += Clamped(item.Weight);
  }

  std::optional<std::size_t> NextIndex() const {
    float r = _random->Range(0.0f, static_cast<float>(_totalWeight));
    for (std::size_t i = 0; i < _items.size(); ++i) {
      r -= static_cast<float>(Clamped(_items[i].Weight));
      if (r < 0) return i;
    }
    return std::nullopt;
  }
  std::optional<T> Next() const {
    auto i = NextIndex();
    if (!i) return std::nullopt;
    return _items[*i];
  }
  double TotalWeight() const { return _totalWeight; }

 private:
  // A negative weight would raise r and skew every later item; it counts as 0.
  static double Clamped(double w) { return w > 0 ? w : 0.0; }
  std::vector<T> _items;
  double _totalWeight = 0;
  engine::IRandom* _random;
};

struct ListExtensions {
  // A uniformly chosen element; the empty value for an empty list.
  template <class T>
  static T RandomItem(const std::vector<T>& list, engine::IRandom& random) {
    if (list.empty()) return T{};
    return list[static_cast<std::size_t>(random.Range(0, static_cast<int>(list.size())))];
  }
};

}  // namespace velmor
