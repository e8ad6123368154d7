#pragma once
#include <algorithm>
#include <cmath>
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
// gives no choice. The draw is in double precision: a weight beyond the float range
// (the configuration's text allows "1" and 39 zeros) would make a single-precision total
// infinite and every draw fail. A sum beyond even the double range is taken in units of
// the largest weight, which keeps every ratio.
template <Weighted T>
class RandomWeightedPicker {
 public:
  RandomWeightedPicker(std::vector<T> items, engine::IRandom& random) : _items(std::move(items)), _random(&random) {
    double largest = 0;
    for (const auto& item : _items) {
      _totalWeight += Clamped(item.Weight);
      largest = std::max(largest, Clamped(item.Weight));
    }
    if (!std::isfinite(_totalWeight)) {
      _unit = largest;
      _totalWeight = 0;
      for (const auto& item : _items) _totalWeight += Clamped(item.Weight) / _unit;
    }
  }

  std::optional<std::size_t> NextIndex() const {
    double r = static_cast<double>(_random->Range(0.0f, 1.0f)) * _totalWeight;
    for (std::size_t i = 0; i < _items.size(); ++i) {
      r -= Clamped(_items[i].Weight) / _unit;
      if (r < 0) return i;
    }
    return std::nullopt;
  }
  std::optional<T> Next() const {
    auto i = NextIndex();
    if (!i) return std::nullopt;
    return _items[*i];
  }
  // The sum of the weights, in units of the largest one when the plain sum overflows.
  double TotalWeight() const { return _totalWeight; }

 private:
  // A negative weight would raise r and skew every later item, and one that is not
  // finite would poison the sum: either counts as 0.
  static double Clamped(double w) { return std::isfinite(w) && w > 0 ? w : 0.0; }
  std::vector<T> _items;
  double _totalWeight = 0;
  double _unit = 1;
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
