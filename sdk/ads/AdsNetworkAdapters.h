#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "sdk/ads/AdsNetworkInterfaces.h"
#include "sdk/ads/vendor/VendorSdks.h"

namespace velmor::ads {

enum class AdsUnits { Interstitial = 0, Rewarded = 1, Banner = 2 };

// Waits 1 s, 2 s, 4 s … up to 60 s between load attempts after failures; a
// successful load starts the series over.
class LoadRetry {
 public:
  static constexpr double kFirstDelay = 1.0;
  static constexpr double kMaxDelay = 60.0;
  void Failed();
  void Succeeded() { _failures = 0; _waiting = false; }
  // True once when the wait has passed and a load is due.
  bool Update(double deltaSeconds);
  bool Waiting() const { return _waiting; }
  double CurrentDelay() const { return _delay; }

 private:
  int _failures = 0;
  bool _waiting = false;
  double _delay = 0, _remaining = 0;
};

// Adapter over the ad mediation SDK. One callback pair serves interstitials and
// rewarded ads together, so only one ad may be in flight.
class AdsNetworkMediationSdk final : public IAdsNetwork, public IHasInterstitial, public IHasRewardedVideo, public IHasBanner {
 public:
  static constexpr std::string_view kClassName = "velmor.Ads.AdsNetworkMediationSdk";

  AdsNetworkMediationSdk(vendor::IMediationSdk& sdk, std::string sdkKey);
  ~AdsNetworkMediationSdk() override;

  static void SetIdForAdUnit(AdsUnits unit, const std::string& id);
  static void OverrideSdkKey(const std::string& sdkKey);
  static const std::string& UnitId(AdsUnits unit);
  // Back to the placeholders (for a fresh start in tests).
  static void ResetStaticSettings();

  void Initialize() override;
  void Update(double deltaSeconds) override;
  std::string_view ClassName() const override { return kClassName; }

  bool ShowInterstitial(AdCallback onCompleted, AdCallback onFailed) override;
  void PreloadInterstitial() override;
  bool HasInterstitial() const override;
  bool ShowRewardedVideo(AdCallback onComplete, AdCallback onFailed) override;
  void PreloadRewardedVideos() override;
  bool HasRewardedVideo() const override;
  void ShowBanner() override;
  void HideBanner() override;

  engine::Event<> OnFinishedSdkInitialization;
  const LoadRetry& RewardedRetry() const { return _rewardedRetry; }

 private:
  void OnSdkInitialized();
  void Subscribe();

  vendor::IMediationSdk& _sdk;
  std::string _sdkKey;
  CallbackPair _callbacks;
  LoadRetry _rewardedRetry, _interstitialRetry;
  std::vector<std::function<void()>> _unsubscribe;
  bool _initialized = false;
};

// Adapter over the video-ad SDK; results come through the per-show callback.
class AdsNetworkVideoSdk final : public IAdsNetwork, public IHasInterstitial, public IHasRewardedVideo {
 public:
  static constexpr std::string_view kClassName = "velmor.Ads.AdsNetworkVideoSdk";
  static constexpr const char* kInterstitialPlacement = "video";
  static constexpr const char* kRewardedPlacement = "rewardedVideo";

  AdsNetworkVideoSdk(vendor::IVideoAdSdk& sdk, std::string gameId) : _sdk(sdk), _gameId(std::move(gameId)) {}

  void Initialize() override { _sdk.Initialize(_gameId); }
  std::string_view ClassName() const override { return kClassName; }

  bool ShowInterstitial(AdCallback onCompleted, AdCallback onFailed) override;
  void PreloadInterstitial() override {}
  bool HasInterstitial() const override { return _sdk.IsReady(kInterstitialPlacement); }
  bool ShowRewardedVideo(AdCallback onComplete, AdCallback onFailed) override;
  void PreloadRewardedVideos() override {}
  bool HasRewardedVideo() const override { return _sdk.IsReady(kRewardedPlacement); }

 private:
  vendor::IVideoAdSdk& _sdk;
  std::string _gameId;
};

}  // namespace velmor::ads
