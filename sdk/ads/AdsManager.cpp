/*
 * Shows ads through whichever adapter will take the request. Initialize builds the adapters and
 * sorts them by the interfaces they implement; the interstitial and rewarded calls then try one at
 * random and fall back to the whole list. The sorted lists hold plain pointers into _adsNetworks,
 * which owns the adapters and does not change after Initialize.
 */
#include "sdk/ads/AdsManager.h"

#include "sdk/adselection/RandomWeightedPicker.h"
#include "sdk/core/Logger.h"

namespace velmor::ads {

namespace {
constexpr const char* kNotInitialized = "Ads Manager is not initialized!";

// A random adapter first, then every adapter in order (the random one included).
template <class List, class Show>
bool ShowAny(const List& list, engine::IRandom& random, Show show) {
  // An adapter that refuses here is asked once more when the loop reaches it. An empty list gives
  // null, skips the loop and ends in false.
  if (auto* first = ListExtensions::RandomItem(list, random); first && show(first)) return true;
  for (auto* adapter : list)
    if (show(adapter)) return true;
  return false;
}
}  // namespace

void AdsManager::Initialize() {
  if (_initialized) return;
  if (_factory) _adsNetworks = _factory();
  for (const auto& n : _adsNetworks) {
    if (auto* i = dynamic_cast<IHasInterstitial*>(n.get())) _interstitialNetworks.push_back(i);
    if (auto* r = dynamic_cast<IHasRewardedVideo*>(n.get())) _rewardingNetworks.push_back(r);
    if (auto* b = dynamic_cast<IHasBanner*>(n.get())) _networksWithBanner.push_back(b);
  }
  // The lists are filled before any adapter starts, and _initialized is set last, so the show
  // calls refuse until every adapter has been started.
  for (const auto& n : _adsNetworks) n->Initialize();
  _initialized = true;
}

void AdsManager::Update(double deltaSeconds) {
  for (const auto& n : _adsNetworks) n->Update(deltaSeconds);
}

// The manager keeps ownership of the pointers, so the bundle must not outlive it. Before
// Initialize the bundle is empty.
AdsManagerCachedComponentsBundle AdsManager::GetCachedComponentsBundle() const {
  AdsManagerCachedComponentsBundle bundle;
  for (const auto& n : _adsNetworks) bundle.AdsNetworks.push_back(n.get());
  bundle.InterstitialsNetworks = _interstitialNetworks;
  bundle.RewardedVideos = _rewardingNetworks;
  return bundle;
}

bool AdsManager::ShowInterstitial(AdCallback onCompleted, AdCallback onFailed) {
  if (!_initialized) {
    Logger::Error(kNotInitialized);
    return false;
  }
  // The lambda hands out copies of the callbacks, so an adapter that refuses does not use up what
  // the next one needs. If none accepts, onFailed runs before this call returns.
  if (ShowAny(_interstitialNetworks, _random,
              [&](IHasInterstitial* a) { return a->ShowInterstitial(onCompleted, onFailed); }))
    return true;
  if (onFailed) onFailed();
  return false;
}

bool AdsManager::ShowRewardedVideo(AdCallback onComplete, AdCallback onFailed) {
  if (!_initialized) {
    Logger::Error(kNotInitialized);
    return false;
  }
  if (ShowAny(_rewardingNetworks, _random,
              [&](IHasRewardedVideo* a) { return a->ShowRewardedVideo(onComplete, onFailed); }))
    return true;
  if (onFailed) onFailed();
  return false;
}

bool AdsManager::HasInterstitial() const {
  if (!_initialized) return false;
  for (auto* a : _interstitialNetworks)
    if (a->HasInterstitial()) return true;
  return false;
}

bool AdsManager::HasRewardedVideo() const {
  if (!_initialized) return false;
  for (auto* a : _rewardingNetworks)
    if (a->HasRewardedVideo()) return true;
  return false;
}

bool AdsManager::ShowBanner() {
  if (!_initialized) {
    Logger::Error(kNotInitialized);
    return false;
  }
  IHasBanner* banner = ListExtensions::RandomItem(_networksWithBanner, _random);
  if (!banner) return false;
  banner->ShowBanner();
  return true;
}

void AdsManager::HideBanner() {
  // ShowBanner does not record which adapter it picked, so all of them are told to hide.
  for (auto* b : _networksWithBanner) b->HideBanner();
}

}  // namespace velmor::ads
