#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "sdk/ads/AdsNetworkInterfaces.h"

namespace velmor::ads {

struct AdsManagerCachedComponentsBundle {
  std::vector<IAdsNetwork*> AdsNetworks;
  std::vector<IHasInterstitial*> InterstitialsNetworks;
  std::vector<IHasRewardedVideo*> RewardedVideos;
};

// Creates the adapters, in registration order (the video SDK's, then the mediation
// SDK's, for the real set).
using AdapterFactory = std::function<std::vector<std::unique_ptr<IAdsNetwork>>()>;

// The SDK's own ad manager: owns one adapter per network and, while no remote
// configuration is in force, shows ads by itself.
class AdsManager {
 public:
  AdsManager(engine::IRandom& random, AdapterFactory factory) : _random(random), _factory(std::move(factory)) {}

  // Once per run; later calls do nothing.
  void Initialize();
  void Update(double deltaSeconds);
  bool Initialized() const { return _initialized; }
  AdsManagerCachedComponentsBundle GetCachedComponentsBundle() const;

  bool ShowInterstitial(AdCallback onCompleted, AdCallback onFailed);
  bool HasInterstitial() const;
  bool ShowRewardedVideo(AdCallback onComplete, AdCallback onFailed);
  bool HasRewardedVideo() const;
  // False (and nothing shown) without a banner adapter or before Initialize.
  bool ShowBanner();
  void HideBanner();

  template <class T>
  T* Find() const {
    for (const auto& n : _adsNetworks)
      if (auto* t = dynamic_cast<T*>(n.get())) return t;
    return nullptr;
  }

 private:
  engine::IRandom& _random;
  AdapterFactory _factory;
  std::vector<std::unique_ptr<IAdsNetwork>> _adsNetworks;
  std::vector<IHasInterstitial*> _interstitialNetworks;
  std::vector<IHasRewardedVideo*> _rewardingNetworks;
  std::vector<IHasBanner*> _networksWithBanner;
  bool _initialized = false;
};

}  // namespace velmor::ads
