#pragma once
#include <map>
#include <string>
#include <string_view>

#include "sdk/ads/AdsManager.h"

namespace velmor {

class Velmor;

// The facade the game calls for ads: interstitial timing per placement, the network
// choice of the remote configuration, up to ten attempts with each outcome reported
// back. Without a parsed configuration it forwards to the SDK ad manager.
class VelmorAdsManager {
 public:
  static constexpr int kMaxAttempts = 10;

  VelmorAdsManager(Velmor& velmor, ads::AdsManager& sdkAds) : _velmor(velmor), _sdkAds(sdkAds) {}

  void Initialize();
  bool Initialized() const { return _initialized; }

  // Maps a configuration network name to an adapter class (its ClassName()).
  void SetIdForAd(const std::string& id, std::string_view adapterClassName);
  template <class Adapter>
  void SetIdForAd(const std::string& id) { SetIdForAd(id, Adapter::kClassName); }

  bool ShowInterstitial(ads::AdCallback onCompleted, ads::AdCallback onFailed, const std::string& location);
  bool HasInterstitial(const std::string& location);
  bool CanShowInterstitial(const std::string& location);
  void ResetInterstitialTimer(const std::string& location);
  bool ShowRewardedVideo(ads::AdCallback onCompleted, ads::AdCallback onFailed);
  bool HasRewardedVideo();
  bool ShowBanner() { return _sdkAds.ShowBanner(); }
  void HideBanner() { _sdkAds.HideBanner(); }

  const std::map<std::string, float>& NextInterstitialsTimesMap() const { return _nextTimes; }

 private:
  float Clock() const;
  int Delay(const std::string& location) const;
  float& Entry(const std::string& location);
  ads::IHasInterstitial* FindInterstitial(const std::string& name) const;
  ads::IHasRewardedVideo* FindRewarded(const std::string& name) const;

  Velmor& _velmor;
  ads::AdsManager& _sdkAds;
  ads::AdsManagerCachedComponentsBundle _cachedComponents;
  std::map<std::string, std::string, std::less<>> _idMap;
  std::map<std::string, float> _nextTimes;
  bool _initialized = false;
  bool reportedDefault_ = false;
};

}  // namespace velmor
