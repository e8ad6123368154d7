/*
 * Decides when an ad may be shown and which network gets the request. With a configuration in
 * force, it checks the ad type, applies a timer per placement to interstitials, then asks _velmor
 * for a network, finds the matching adapter and reports the outcome back. Until then it hands
 * requests to _sdkAds, which picks adapters by itself. Both ways use the same adapters, owned by
 * _sdkAds.
 */
#include "sdk/ads/VelmorAdsManager.h"

#include <cstdio>

#include "sdk/core/LogText.h"
#include "sdk/core/Logger.h"
#include "sdk/core/Velmor.h"

namespace velmor {

void VelmorAdsManager::Initialize() {
  _sdkAds.Initialize();
  if (_initialized) return;
  // Returning without setting _initialized lets a later call finish the work once _velmor is
  // ready; the repeated _sdkAds.Initialize does nothing.
  if (!_velmor.Initialized()) {
    // Reached whenever there is no usable configuration (offline, no backup): the default
    // behaviour serves ads, so this is said once and only as a warning.
    if (!reportedDefault_) Logger::Warning("velmor plugin is not initialized! Call Velmor.Initialize first.");
    reportedDefault_ = true;
    return;
  }
  // The bundle is taken after _sdkAds.Initialize has built the adapters; taken earlier it would be
  // empty and no network name would ever match.
  _cachedComponents = _sdkAds.GetCachedComponentsBundle();
  _initialized = true;
  Logger::Info("VelmorAdsManagers successfully initialized");
}

void VelmorAdsManager::SetIdForAd(const std::string& id, std::string_view adapterClassName) {
  // The first mapping of an id wins, and a second one is logged and dropped.
  if (_idMap.count(id)) {
    Logger::Error(id + " is already set!");
    return;
  }
  _idMap.emplace(id, std::string(adapterClassName));
}

float VelmorAdsManager::Clock() const { return static_cast<float>(_velmor.ClockSeconds()); }

int VelmorAdsManager::Delay(const std::string& location) const {
  // The delay in seconds comes from the placement's own key, then from the general key, then from
  // the default. A negative value switches the placement off.
  std::string perPlacement = FormatTemplate(VelmorSettings::InterstitialDelayKeyLocationTemplate, location);
  if (_velmor.HasMetadataKey(perPlacement)) return _velmor.GetMetadataValue(perPlacement, 0);
  if (_velmor.HasMetadataKey(VelmorSettings::InterstitialDelayKey))
    return _velmor.GetMetadataValue(VelmorSettings::InterstitialDelayKey, 0);
  return static_cast<int>(VelmorSettings::DefaultInterstitialDelay);
}

float& VelmorAdsManager::Entry(const std::string& location) {
  auto it = _nextTimes.find(location);
  if (it == _nextTimes.end()) {
    // The first time is a point on the clock, not a wait from now, and is fixed when the placement
    // is first asked about. With a first-boot value of 60 and a delay of 30, the placement opens
    // at clock 60; an ad shown at 75 moves the next one to 105. An entry of -1 keeps it closed.
    float first = Delay(location) < 0
                      ? -1.0f
                      : static_cast<float>(_velmor.GetMetadataValue(VelmorSettings::InterstitialFirstBootKey,
                                                                    static_cast<int>(VelmorSettings::DefaultInterstitialDelay)));
    it = _nextTimes.emplace(location, first).first;
  }
  return it->second;
}

bool VelmorAdsManager::CanShowInterstitial(const std::string& location) {
  float entry = Entry(location);
  return entry >= 0 && Clock() >= entry;
}

void VelmorAdsManager::ResetInterstitialTimer(const std::string& location) {
  int delay = Delay(location);
  // The delay is read afresh on each reset, so a changed configuration takes effect here and not
  // in entries already stored.
  Entry(location) = delay < 0 ? -1.0f : Clock() + static_cast<float>(delay);
}

ads::IHasInterstitial* VelmorAdsManager::FindInterstitial(const std::string& name) const {
  auto mapped = _idMap.find(name);
  for (auto* n : _cachedComponents.AdsNetworks) {
    // A mapped name is compared only through its mapped class name; without a mapping the name
    // itself must be the class name. A match that does not show interstitials is passed over and
    // the search goes on.
    bool match = mapped != _idMap.end() ? n->ClassName() == mapped->second : n->ClassName() == name;
    if (!match) continue;
    if (auto* i = dynamic_cast<ads::IHasInterstitial*>(n)) return i;
  }
  return nullptr;
}

ads::IHasRewardedVideo* VelmorAdsManager::FindRewarded(const std::string& name) const {
  auto mapped = _idMap.find(name);
  for (auto* n : _cachedComponents.AdsNetworks) {
    bool match = mapped != _idMap.end() ? n->ClassName() == mapped->second : n->ClassName() == name;
    if (!match) continue;
    if (auto* r = dynamic_cast<ads::IHasRewardedVideo*>(n)) return r;
  }
  return nullptr;
}

namespace {
std::string Seconds(float s) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(s));
  return buffer;
}
}  // namespace

bool VelmorAdsManager::ShowInterstitial(ads::AdCallback onCompleted, ads::AdCallback onFailed,
                                        const std::string& location) {
  const std::string type(VelmorSettings::InterstitialAdTypeString);
  if (!_initialized) {
    Logger::Info("VelmorAdsManager is not initialized!");
    // Without a configuration every placement shares this one timer, whatever location the caller
    // passed. The timer restarts before the request, whether or not an ad starts.
    const std::string fallback = "gameover";
    if (CanShowInterstitial(fallback)) {
      ResetInterstitialTimer(fallback);
      return _sdkAds.ShowInterstitial(std::move(onCompleted), std::move(onFailed));
    }
    if (onFailed) onFailed();
    return false;
  }
  if (!_velmor.IsAdTypeSupported(type)) {
    Logger::Error("interstitial is not enabled for this application!");
    if (onFailed) onFailed();
    return false;
  }
  if (!CanShowInterstitial(location)) {
    Logger::Info("Interstitial " + location + " is not ready! " + Seconds(Entry(location) - Clock()) +
                 "s to display ad");
    if (onFailed) onFailed();
    return false;
  }
  // Each failure is reported before the next network is requested, and the limit ends the loop
  // even if _velmor keeps naming networks that cannot show. The callbacks are copied for each try,
  // since a refusing adapter must not use them up.
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    SupportedAdsNetwork network = _velmor.NextAdNetworkForType(type);
    ads::IHasInterstitial* adapter = FindInterstitial(network.NetworkName);
    if (adapter && adapter->ShowInterstitial(onCompleted, onFailed)) {
      _velmor.ReportAdNetworkSuccess(type, network.NetworkName);
      // The timer restarts only once an ad has started, so after a failed round the placement may
      // try again at once.
      ResetInterstitialTimer(location);
      return true;
    }
    _velmor.ReportAdNetworkFail(type, network.NetworkName);
    Logger::Error("Cant show " + LogExcerpt(network.NetworkName));  // the name is the server's
  }
  if (onFailed) onFailed();
  return false;
}

bool VelmorAdsManager::HasInterstitial(const std::string& location) {
  if (!_initialized) return _sdkAds.HasInterstitial();
  if (!CanShowInterstitial(location)) {
    Logger::Info("Interstitial " + location + " is not ready! " + Seconds(Entry(location) - Clock()) +
                 "s to display ad");
    return false;
  }
  // This walks the supported list instead of calling NextAdNetworkForType, so a mere question
  // reports no success or failure.
  for (const auto& n : _velmor.GetSupportedAdsNetworksForType(std::string(VelmorSettings::InterstitialAdTypeString))) {
    if (auto* a = FindInterstitial(n.NetworkName); a && a->HasInterstitial()) return true;
  }
  return false;
}

bool VelmorAdsManager::ShowRewardedVideo(ads::AdCallback onCompleted, ads::AdCallback onFailed) {
  const std::string type(VelmorSettings::RewardedAdTypeString);
  if (!_initialized) {
    Logger::Info("VelmorManager is not initialized!");
    // Rewarded videos have no timer on either path, so the request goes straight on.
    return _sdkAds.ShowRewardedVideo(std::move(onCompleted), std::move(onFailed));
  }
  if (!_velmor.IsAdTypeSupported(type)) {
    Logger::Error(type + " is not enabled for this application!");
    return false;
  }
  // The attempts run as for interstitials, and onFailed is called here only after the last one has
  // been refused.
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    SupportedAdsNetwork network = _velmor.NextAdNetworkForType(type);
    ads::IHasRewardedVideo* adapter = FindRewarded(network.NetworkName);
    if (adapter && adapter->ShowRewardedVideo(onCompleted, onFailed)) {
      _velmor.ReportAdNetworkSuccess(type, network.NetworkName);
      return true;
    }
    _velmor.ReportAdNetworkFail(type, network.NetworkName);
    Logger::Error("Cant show " + LogExcerpt(network.NetworkName));
  }
  if (onFailed) onFailed();
  return false;
}

bool VelmorAdsManager::HasRewardedVideo() {
  if (!_initialized) return _sdkAds.HasRewardedVideo();
  for (const auto& n : _velmor.GetSupportedAdsNetworksForType(std::string(VelmorSettings::RewardedAdTypeString))) {
    // A name without a matching adapter gives null and is skipped; one adapter with an ad ready is
    // enough.
    if (auto* a = FindRewarded(n.NetworkName); a && a->HasRewardedVideo()) return true;
  }
  return false;
}

}  // namespace velmor
