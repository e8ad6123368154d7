/*
 * Declares the desktop ad SDKs, the options that steer them and the queue that delays their
 * events. Both SDKs keep a small state record per unit or placement and hand the actual display to
 * an IAdPresenter. Nothing moves without Update: it delivers queued events and runs down load
 * waits. The presenter has to be updated as well, since an ad's completion and timed closing come
 * from its own countdown.
 */
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "sdk/ads/vendor/AdPresenter.h"
#include "sdk/ads/vendor/VendorSdks.h"

namespace velmor::vendor {

// Development switches of the stand-ins.
enum class SimulatedFill { Normal, NoFill, DisplayFailed, NeverLoads };

// LoadSeconds is the wait before an ad can be ready and AdSeconds the length of the presentation,
// both measured in the time passed to Update.
struct SimulatedAdOptions {
  double LoadSeconds = 1.0;
  double AdSeconds = 5.0;
  SimulatedFill Fill = SimulatedFill::Normal;
  // Reads VELMOR_AD_SIM ("no_fill", "display_failed", "never_loads"); Normal otherwise.
  static SimulatedAdOptions FromEnvironment();
};

// Events queued now are delivered by a later Update, never by the causing call.
class DeferredQueue {
 public:
  // The callback runs after the posting call has returned, so it must own what it captures and not
  // refer to locals.
  void Post(std::function<void()> fn) { _queue.push_back(std::move(fn)); }
  void Deliver() {
    std::deque<std::function<void()>> now;
    // Swapping the queue out lets a callback call Post while the loop runs: the new entry lands in
    // the empty _queue and waits for the next Deliver, and the deque being iterated is not
    // modified.
    now.swap(_queue);
    for (auto& fn : now) fn();
  }
  std::size_t Size() const { return _queue.size(); }

 private:
  std::deque<std::function<void()>> _queue;
};

// Desktop stand-in for the ad mediation SDK.
class SimulatedMediationSdk final : public IMediationSdk {
 public:
  static constexpr int kNoFillCode = 204;
  static constexpr int kDisplayFailedCode = -23;

  // The presenter is held by reference and its callbacks capture this object, so the presenter
  // must outlive the SDK's use of it, and the SDK must outlive an ad still on screen.
  SimulatedMediationSdk(IAdPresenter& presenter, SimulatedAdOptions options = {})
      : _presenter(presenter), _options(options) {}

  // Takes effect step by step: NeverLoads is read when a load starts, NoFill when its wait ends
  // and DisplayFailed when an ad is shown. Switching away from NeverLoads does not release a unit
  // already waiting.
  void SetFill(SimulatedFill fill) { _options.Fill = fill; }
  bool HasUserConsent() const { return _consent; }
  const std::string& SdkKey() const { return _sdkKey; }
  int LoadRequests() const { return _loadRequests; }
  bool BannerShown() const { return _bannerShown; }

  void SetHasUserConsent(bool consent) override { _consent = consent; }
  void SetSdkKey(const std::string& key) override { _sdkKey = key; }
  void InitializeSdk() override;
  // Both ad kinds share the _units map, keyed by id alone, so an interstitial and a rewarded ad
  // need different ids.
  bool IsInterstitialReady(const std::string& unit) const override { return IsReady(unit); }
  void LoadInterstitial(const std::string& unit) override { Load(unit, false); }
  void ShowInterstitial(const std::string& unit) override { Show(unit, false); }
  bool IsRewardedAdReady(const std::string& unit) const override { return IsReady(unit); }
  void LoadRewardedAd(const std::string& unit) override { Load(unit, true); }
  void ShowRewardedAd(const std::string& unit) override { Show(unit, true); }
  void CreateBanner(const std::string&, BannerPosition) override {}
  void SetBannerBackgroundColor(const std::string&, unsigned) override {}
  void ShowBanner(const std::string&) override { _bannerShown = true; }
  void HideBanner(const std::string&) override { _bannerShown = false; }
  void DestroyBanner(const std::string&) override { _bannerShown = false; }
  void Update(double deltaSeconds) override;

 private:
  // A unit goes from idle to loading to ready and back to idle when shown. loading and ready are
  // not both true, and remaining matters only while loading.
  struct Unit {
    bool rewarded = false;
    bool loading = false;
    bool ready = false;
    double remaining = 0;
  };
  bool IsReady(const std::string& unit) const;
  void Load(const std::string& unit, bool rewarded);
  void Show(const std::string& unit, bool rewarded);

  IAdPresenter& _presenter;
  SimulatedAdOptions _options;
  DeferredQueue _events;
  std::map<std::string, Unit> _units;
  std::string _sdkKey;
  // _initializing is set by the InitializeSdk call itself, _initialized only when the queued event
  // is delivered.
  bool _consent = false, _initializing = false, _initialized = false, _bannerShown = false;
  int _loadRequests = 0;
};

// Desktop stand-in for the video-ad SDK: loads its placements by itself.
class SimulatedVideoAdSdk final : public IVideoAdSdk {
 public:
  SimulatedVideoAdSdk(IAdPresenter& presenter, SimulatedAdOptions options = {})
      : _presenter(presenter), _options(options) {}

  void SetFill(SimulatedFill fill) { _options.Fill = fill; }
  const std::map<std::string, std::string>& MetaData() const { return _meta; }
  const std::string& GameId() const { return _gameId; }

  void Initialize(const std::string& gameId) override;
  void SetMetaData(const std::string& category, const std::string& key, const std::string& value) override {
    // Category and key are joined with a dot, so "a" and "b" are stored as "a.b"; setting the same
    // pair again replaces the value.
    _meta[category + "." + key] = value;
  }
  bool IsReady(const std::string& placement) const override;
  bool IsShowing() const override { return _showing; }
  void Show(const std::string& placement, std::function<void(ShowResult)> onResult) override;
  void Update(double deltaSeconds) override;

 private:
  // A fresh load clears ready and sets remaining to the wait; Update skips placements that are
  // ready.
  struct Placement {
    bool ready = false;
    double remaining = 0;
  };
  void StartLoad(const std::string& placement);

  IAdPresenter& _presenter;
  SimulatedAdOptions _options;
  DeferredQueue _events;
  std::map<std::string, Placement> _placements;
  std::map<std::string, std::string> _meta;
  std::string _gameId;
  bool _initialized = false, _showing = false;
};

}  // namespace velmor::vendor
