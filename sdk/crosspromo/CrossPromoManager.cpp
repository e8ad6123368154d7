/*
 * Picks one cross promotion from the given assets and spends its stored show budget.
 * FeedWithAssets gathers the eligible videos, draws one and attaches its still image; GetPromoData
 * then charges a show per call, and a click empties the budget of every fed promotion with the
 * same target. Counters live in the store, so the temporary CrossPromoData objects made here act
 * on the same budgets as the current one.
 */
#include "sdk/crosspromo/CrossPromoManager.h"

#include "engine/platform/ImageIO.h"
#include "sdk/adselection/RandomWeightedPicker.h"
#include "sdk/core/Logger.h"

namespace velmor {

CrossPromoManager::CrossPromoManager(engine::ISettingsStore& store, engine::IRandom& random, Clock nowSeconds)
    : store_(store), random_(random), now_(std::move(nowSeconds)) {}

void CrossPromoManager::FeedWithAssets(const std::vector<ContentAsset>& assets) {
  std::vector<const ContentAsset*> candidates;
  const std::int64_t now = now_();
  for (const auto& asset : assets) {
    if (asset.Type != ContentType::Video || !asset.Id.starts_with(VideoPrefix)) continue;
    _assets.push_back(asset);
    // Built before the counter is read because construction may refill it.
    CrossPromoData data(asset, store_);
    if (data.ShowCounter() >= 1 && (asset.ValidTo == 0 || now < asset.ValidTo)) candidates.push_back(&asset);
  }
  if (const ContentAsset* chosen = ListExtensions::RandomItem(candidates, random_)) {
    _currentPromoData = std::make_unique<CrossPromoData>(*chosen, store_);
    // The still shares the video's suffix: crosspromo_7 looks for crosspromostatic_7.
    const std::string stillId = std::string(StillPrefix) + chosen->Id.substr(VideoPrefix.size());
    for (const auto& asset : assets) {
      if (asset.Id != stillId) continue;
      if (asset.Type == ContentType::Image && asset.Bytes) _currentPromoData->StaticFrame = engine::DecodeImageBytes(*asset.Bytes);
      break;
    }
  }
  OnInitialized.Invoke();
}

CrossPromoData* CrossPromoManager::GetPromoData() {
  if (!_currentPromoData) return nullptr;
  _currentPromoData->SetShowCounter(_currentPromoData->ShowCounter() - 1);
  return _currentPromoData.get();
}

void CrossPromoManager::CrossPromoAdClicked(const CrossPromoData* data) {
  if (!data) {
    Logger::Error("Cross Promo Data in CrossPromoAdClicked function is null");
    return;
  }
  const std::string target = data->VideoAsset.TargetUrl;
  for (const auto& asset : _assets) {
    if (asset.TargetUrl != target) continue;
    // Construction can refill the budget, so the zero has to be written after it.
    CrossPromoData promo(asset, store_);
    promo.SetShowCounter(0);
  }
}

}  // namespace velmor
