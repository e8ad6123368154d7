#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "sdk/ads/vendor/VendorSdks.h"
#include "sdk/core/Velmor.h"

namespace services {

// Start-up values handed to the SDK (build settings).
struct AdsSettings {
  std::string ApplicationKey;
  std::string InterstitialUnitId;
  std::string RewardedUnitId;
  std::string BannerUnitId;
  static AdsSettings From(const velmor::VelmorSettings& settings);
};

// The game's one ad component: starts the SDK, passes the tracking consent on, and
// runs every rewarded request (mute while waiting, then the reward or the notice).
// The game shows no interstitials.
class AdsManager {
 public:
  static constexpr const char* kVideoNetwork = "unity_ads";
  static constexpr const char* kMediationNetwork = "applovin_maxsdk";
  static constexpr const char* kFailureNotice = "SomethingWentWrong";

  struct Collaborators {
    velmor::Velmor& Sdk;
    velmor::vendor::IMediationSdk* Mediation = nullptr;
    velmor::vendor::IVideoAdSdk* Video = nullptr;
    std::function<void(bool)> SetMuteMaster;       // GameSettings.MuteMaster
    std::function<void()> ShowSomethingWentWrong;  // the "SomethingWentWrong" extra popup
    std::function<bool()> TrackingConsent;         // GameSettings.PrivacyPolicyAdsIsAgree
  };

  AdsManager(Collaborators collaborators, AdsSettings settings);
  ~AdsManager();
  AdsManager(const AdsManager&) = delete;
  AdsManager& operator=(const AdsManager&) = delete;

  static AdsManager* Instance() { return s_instance; }
  static void SetInstance(AdsManager* instance) { s_instance = instance; }

  // Consent first, then the networks and unit ids, then the SDK's start-up.
  void Start();
  // Once a frame: ends a rewarded wait whose outcome has arrived.
  void Update();

  void ShowRewarded(std::function<void()> onSuccess);
  // The step after the game summary: stops a running wait and runs the action now.
  void ShowInterstitial(std::function<void()> onSuccess);

  // Passes the consent to both ad SDKs through the installed instance.
  static void SetTrackingConsent(bool value);
  void ApplyTrackingConsent(bool value);

  bool IsWaiting() const { return _waiting; }

 private:
  void StopRoutine();
  void SetMute(bool on);

  static inline AdsManager* s_instance = nullptr;
  Collaborators _c;
  AdsSettings _settings;
  bool _adActive = false, _adSuccess = false, _adFinish = false;
  bool _waiting = false;
  bool _muted = false;
  std::uint64_t _token = 0;  // callbacks of an abandoned request carry an old token
  std::function<void()> _onSuccess;
};

}  // namespace services
