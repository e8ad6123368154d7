#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/store/SettingsStore.h"
#include "sdk/crosspromo/CrossPromoData.h"

namespace velmor {

// Chooses this run's cross promotion among the cached promotion videos that still have
// shows left and have not expired, and keeps their show budgets.
class CrossPromoManager {
 public:
  using Clock = std::function<std::int64_t()>;  // UTC seconds
  static constexpr std::string_view VideoPrefix = "crosspromo_";
  static constexpr std::string_view StillPrefix = "crosspromostatic_";

  CrossPromoManager(engine::ISettingsStore& store, engine::IRandom& random, Clock nowSeconds);

  void FeedWithAssets(const std::vector<ContentAsset>& assets);
  // Counts one show. Null when no promotion was chosen.
  CrossPromoData* GetPromoData();
  void CrossPromoAdClicked(const CrossPromoData* data);
  bool Ready() const { return _currentPromoData != nullptr; }

  engine::Event<> OnInitialized;

 private:
  engine::ISettingsStore& store_;
  engine::IRandom& random_;
  Clock now_;
  std::unique_ptr<CrossPromoData> _currentPromoData;
  std::vector<ContentAsset> _assets;
};

}  // namespace velmor
