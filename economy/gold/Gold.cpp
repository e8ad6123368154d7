/*
 * Keeps a whole-number balance in a settings store and passes every change on to the labels that
 * show it. Add reads the stored balance, sums with clamping, writes the result back and then tells
 * the displays. The store is looked up on each access, so one registered later takes over from the
 * in-memory fallback.
 */
#include "economy/gold/Gold.h"

#include <algorithm>
#include <limits>

#include "economy/gold/GoldDisplay.h"
#include "engine/core/Log.h"
#include "settings/GameSettings.h"

namespace economy {

int Gold::SaturatingAdd(int a, int b) {
  // Widening first keeps the sum itself from overflowing: 2147483600 + 100 gives 2147483700 here,
  // which the clamp brings down to 2147483647.
  std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max()));
}

engine::ISettingsStore& Gold::Store() {
  if (_store) return *_store;
  if (auto* settings = world().Resolve<settings::GameSettings>()) return settings->Store();
  if (auto* store = world().Resolve<engine::ISettingsStore>()) return *store;
  if (!_fallback) {
    engine::Log::Warn("Gold: no settings store; the balance is kept in memory for this run");
    _fallback = std::make_unique<engine::MemorySettingsStore>();
  }
  return *_fallback;
}

int Gold::Amount() {
  _amount = Store().GetInt(GOLD_KEY, StartValue);
  return _amount;
}

void Gold::Add(int value, bool withAnim, float animDelay) {
  _lastAdded = value;
  int before = Amount();
  int after = SaturatingAdd(before, value);
  if (after != before + static_cast<std::int64_t>(value))
    engine::Log::Warn("Gold: balance held at " + std::to_string(after) + " instead of overflowing");
  Store().SetInt(GOLD_KEY, after);
  _amount = after;
  // Counting starts from the balance before the change, which is new - LastAdded unless
  // the sum saturated.
  if (withAnim)
    GoldDisplay::AnimInstances(before, after, animDelay);
  else
    GoldDisplay::UpdateInstances(after);
}

}  // namespace economy
