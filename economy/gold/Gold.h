#pragma once
#include <cstdint>
#include <memory>

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"

namespace economy {

// The player's gold, kept in the settings store under "GOLD_KEY" (190 for a new player).
// Every read goes to the store. Sums saturate at the 32-bit limits instead of wrapping.
class Gold : public engine::MonoSingleton<Gold> {
 public:
  static constexpr const char* kTypeName = "Gold";
  static constexpr const char* GOLD_KEY = "GOLD_KEY";
  static constexpr int StartValue = 190;

  // The store to use; without one, the world's GameSettings store (or a registered
  // ISettingsStore) is taken.
  void SetStore(engine::ISettingsStore* store) { _store = store; }

  int Amount();
  // The signed amount of the latest Add.
  int LastAdded() const { return _lastAdded; }
  // Adds (or, negative, spends) value and updates every GoldDisplay: counting from the
  // old balance after animDelay seconds when withAnim, at once otherwise. Callers that
  // spend check Amount() first.
  void Add(int value, bool withAnim = false, float animDelay = 0);

  static int SaturatingAdd(int a, int b);

 private:
  engine::ISettingsStore& Store();

  engine::ISettingsStore* _store = nullptr;
  std::unique_ptr<engine::ISettingsStore> _fallback;
  int _amount = StartValue;
  int _lastAdded = 0;
};

}  // namespace economy
