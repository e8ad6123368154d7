/*
 * Sets the boundary between the ad code and two ad SDKs, so that real or simulated ones can stand
 * behind it. The mediation interface answers through events keyed by unit id, while the video
 * interface answers each Show through the callback passed to it. Update gives an implementation
 * its share of the frame, which the simulated ones need to load ads and deliver answers.
 */
#pragma once
#include <functional>
#include <string>

#include "engine/core/Event.h"

namespace velmor::vendor {

// The calls the SDK makes on the ad mediation SDK, shaped like the vendor's own.
// Every event arrives on a later frame, never inside the call that caused it.
class IMediationSdk {
 public:
  virtual ~IMediationSdk() = default;
  virtual void SetHasUserConsent(bool consent) = 0;
  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void InitializeSdk() = 0;
  virtual bool IsInterstitialReady(const std::string& unit) const = 0;
  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual void ShowInterstitial(const std::string& unit) = 0;
  virtual bool IsRewardedAdReady(const std::string& unit) const = 0;
  virtual void LoadRewardedAd(const std::string& unit) = 0;
  virtual void ShowRewardedAd(const std::string& unit) = 0;
  enum class BannerPosition { BottomCenter };
  virtual void CreateBanner(const std::string& unit, BannerPosition position) = 0;
  virtual void SetBannerBackgroundColor(const std::string& unit, unsigned rgba) = 0;
  virtual void ShowBanner(const std::string& unit) = 0;
  virtual void HideBanner(const std::string& unit) = 0;
  virtual void DestroyBanner(const std::string& unit) = 0;
  // Empty by default, so an implementation that needs no frame time can leave it out.
  virtual void Update(double deltaSeconds) {}

  engine::Event<> OnSdkInitializedEvent;
  // The string is the unit id the event concerns. The simulated SDK passes a reference into its
  // queued callback, so a handler that keeps the id must copy it.
  engine::Event<const std::string&> OnRewardedAdLoadedEvent;
  engine::Event<const std::string&, int> OnRewardedAdLoadFailedEvent;
  engine::Event<const std::string&, int> OnRewardedAdDisplayFailedEvent;
  engine::Event<const std::string&> OnRewardedAdHiddenEvent;
  // Separate from the hidden event, because a rewarded ad closed early is hidden without earning
  // anything.
  engine::Event<const std::string&> OnRewardedAdReceivedRewardEvent;
  engine::Event<const std::string&> OnInterstitialLoadedEvent;
  engine::Event<const std::string&, int> OnInterstitialLoadFailedEvent;
  engine::Event<const std::string&, int> OnInterstitialDisplayFailedEvent;
  engine::Event<const std::string&> OnInterstitialHiddenEvent;
};

// The calls made on the video-ad SDK.
class IVideoAdSdk {
 public:
  // In the simulated SDK, Finished means the countdown reached its end, Skipped that the ad was
  // closed before it, and Failed that no ad was shown.
  enum class ShowResult { Finished, Skipped, Failed };
  virtual ~IVideoAdSdk() = default;
  virtual void Initialize(const std::string& gameId) = 0;
  virtual void SetMetaData(const std::string& category, const std::string& key, const std::string& value) = 0;
  virtual bool IsReady(const std::string& placement) const = 0;
  virtual bool IsShowing() const = 0;
  virtual void Show(const std::string& placement, std::function<void(ShowResult)> onResult) = 0;
  virtual void Update(double deltaSeconds) {}
};

}  // namespace velmor::vendor
