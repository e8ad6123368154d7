/*
 * Adapts two ad SDKs to the common ad interfaces. The mediation adapter works through events:
 * Initialize starts the SDK, its ready event requests the first loads and subscribes the handlers,
 * and those handlers feed the retry timers and settle the one pending callback pair. Its Update
 * must be called regularly, or failed loads are not retried by the timers. The video adapter has
 * no such state and gives each show its own callback pair. Ad unit ids and the key override are
 * shared by all mediation adapters.
 */
#include "sdk/ads/AdsNetworkAdapters.h"

#include <algorithm>
#include <memory>

#include "sdk/core/Logger.h"

namespace velmor::ads {

namespace {
// The ids are looked up again for each load or show, so a changed id applies from the next request
// on. The key override is read only in Initialize and has to be set before it.
struct UnitIds {
  std::string interstitial = "_interstitial_unit_";
  std::string rewarded = "_rewarded_unit_";
  std::string banner = "_banner_unit_";
  std::string sdkKeyOverride;
};
UnitIds& Units() {
  static UnitIds ids;
  return ids;
}
}  // namespace

void LoadRetry::Failed() {
  ++_failures;
  _delay = kFirstDelay;
  // The first failure waits 1 s and the third 1 * 2 * 2 = 4 s. The seventh reaches 64 and is cut
  // to 60 below; the loop stops once the limit is passed, so a long run of failures cannot
  // overflow the delay.
  for (int i = 1; i < _failures && _delay < kMaxDelay; ++i) _delay *= 2;
  _delay = std::min(_delay, kMaxDelay);
  _remaining = _delay;
  _waiting = true;
}

bool LoadRetry::Update(double deltaSeconds) {
  if (!_waiting) return false;
  _remaining -= deltaSeconds;
  // The small tolerance absorbs rounding: taking 0.1 from 1.0 ten times leaves about 1.4e-16
  // instead of 0, which would otherwise cost one more frame.
  if (_remaining > 1e-9) return false;
  _waiting = false;
  return true;
}

void AdsNetworkMediationSdk::SetIdForAdUnit(AdsUnits unit, const std::string& id) {
  switch (unit) {
    case AdsUnits::Interstitial: Units().interstitial = id; break;
    case AdsUnits::Rewarded: Units().rewarded = id; break;
    case AdsUnits::Banner: Units().banner = id; break;
    default: break;
  }
}

void AdsNetworkMediationSdk::OverrideSdkKey(const std::string& sdkKey) { Units().sdkKeyOverride = sdkKey; }

const std::string& AdsNetworkMediationSdk::UnitId(AdsUnits unit) {
  switch (unit) {
    case AdsUnits::Interstitial: return Units().interstitial;
    case AdsUnits::Banner: return Units().banner;
    // Any value other than Interstitial and Banner gets the rewarded id, while SetIdForAdUnit
    // ignores values it does not know.
    default: return Units().rewarded;
  }
}

void AdsNetworkMediationSdk::ResetStaticSettings() { Units() = UnitIds{}; }

AdsNetworkMediationSdk::AdsNetworkMediationSdk(vendor::IMediationSdk& sdk, std::string sdkKey)
    : _sdk(sdk), _sdkKey(std::move(sdkKey)) {}

AdsNetworkMediationSdk::~AdsNetworkMediationSdk() {
  // The handlers capture this, so they must be removed before the adapter goes away. The SDK
  // therefore has to outlive the adapter.
  for (auto& off : _unsubscribe) off();
}

void AdsNetworkMediationSdk::Initialize() {
  // The handler is added before InitializeSdk, so an SDK that reports ready during that call is
  // still heard.
  auto id = _sdk.OnSdkInitializedEvent.Add([this] { OnSdkInitialized(); });
  _unsubscribe.push_back([this, id] { _sdk.OnSdkInitializedEvent.Remove(id); });
  const std::string& key = Units().sdkKeyOverride.empty() ? _sdkKey : Units().sdkKeyOverride;
  _sdk.SetSdkKey(key);
  _sdk.InitializeSdk();
}

void AdsNetworkMediationSdk::OnSdkInitialized() {
  // A repeated ready event must stop here, or Subscribe would add a second set of handlers and
  // each load failure would count twice.
  if (_initialized) return;
  _initialized = true;
  OnFinishedSdkInitialization.Invoke();
  _sdk.LoadInterstitial(UnitId(AdsUnits::Interstitial));
  _sdk.LoadRewardedAd(UnitId(AdsUnits::Rewarded));
  Subscribe();
}

void AdsNetworkMediationSdk::Subscribe() {
  auto add = [this](auto& event, auto handler) {
    auto id = event.Add(std::move(handler));
    // The removal keeps a reference to the event itself, not to this helper's locals, so it can
    // still run from the destructor.
    _unsubscribe.push_back([&event, id] { event.Remove(id); });
  };
  add(_sdk.OnRewardedAdLoadedEvent, [this](const std::string&) { _rewardedRetry.Succeeded(); });
  add(_sdk.OnRewardedAdLoadFailedEvent, [this](const std::string&, int code) {
    Logger::Error("Couldn't load rewarded ad. Error Code: " + std::to_string(code));
    _rewardedRetry.Failed();
  });
  add(_sdk.OnRewardedAdDisplayFailedEvent, [this](const std::string& unit, int code) {
    // The next ad is requested before the callback runs, so the caller's code finds the reload
    // already under way.
    _sdk.LoadRewardedAd(unit);
    Logger::Error("Couldn't display a rewarded ad. Error Code: " + std::to_string(code));
    _callbacks.Fail();
  });
  // The reward settles the pair as completed. An ad hidden without a reward still finds the pair
  // armed and ends in Fail.
  add(_sdk.OnRewardedAdReceivedRewardEvent, [this](const std::string&) { _callbacks.Complete(); });
  add(_sdk.OnRewardedAdHiddenEvent, [this](const std::string& unit) {
    _sdk.LoadRewardedAd(unit);
    _callbacks.Fail();  // no-op when the reward already completed the pair
  });
  add(_sdk.OnInterstitialLoadedEvent, [this](const std::string&) { _interstitialRetry.Succeeded(); });
  add(_sdk.OnInterstitialLoadFailedEvent, [this](const std::string&, int code) {
    _interstitialRetry.Failed();
    Logger::Error("Couldn't load interstitial ad. Error Code: " + std::to_string(code));
  });
  add(_sdk.OnInterstitialDisplayFailedEvent, [this](const std::string& unit, int code) {
    _sdk.LoadInterstitial(unit);
    Logger::Error("Couldn't display an interstitial ad. Error Code: " + std::to_string(code));
    _callbacks.Fail();
  });
  add(_sdk.OnInterstitialHiddenEvent, [this](const std::string& unit) {
    _sdk.LoadInterstitial(unit);
    // An interstitial has no reward to earn, so closing it is what counts as completed.
    _callbacks.Complete();
  });
}

void AdsNetworkMediationSdk::Update(double deltaSeconds) {
  // Update is true once per wait, so one load goes out. If that load fails, its event calls
  // Failed, which starts the next, longer wait.
  if (_rewardedRetry.Update(deltaSeconds)) _sdk.LoadRewardedAd(UnitId(AdsUnits::Rewarded));
  if (_interstitialRetry.Update(deltaSeconds)) _sdk.LoadInterstitial(UnitId(AdsUnits::Interstitial));
}

bool AdsNetworkMediationSdk::ShowInterstitial(AdCallback onCompleted, AdCallback onFailed) {
  const std::string& unit = UnitId(AdsUnits::Interstitial);
  // The pair is shared with rewarded ads, so a second show while one is pending would replace the
  // callbacks of the ad still running. A false return runs neither callback and leaves the caller
  // free to try another adapter.
  if (_callbacks.Armed()) return false;
  if (!_sdk.IsInterstitialReady(unit)) {
    // When a retry is already waiting no load is requested, so repeated show attempts do not
    // bypass the growing delay.
    if (!_interstitialRetry.Waiting()) PreloadInterstitial();
    return false;
  }
  // The pair is armed before the show call, so an event raised during that call finds its
  // callbacks.
  _callbacks.Set(std::move(onCompleted), std::move(onFailed));
  _sdk.ShowInterstitial(unit);
  return true;
}

void AdsNetworkMediationSdk::PreloadInterstitial() { _sdk.LoadInterstitial(UnitId(AdsUnits::Interstitial)); }

bool AdsNetworkMediationSdk::HasInterstitial() const { return _sdk.IsInterstitialReady(UnitId(AdsUnits::Interstitial)); }

bool AdsNetworkMediationSdk::ShowRewardedVideo(AdCallback onComplete, AdCallback onFailed) {
  const std::string& unit = UnitId(AdsUnits::Rewarded);
  if (_callbacks.Armed()) return false;
  if (!_sdk.IsRewardedAdReady(unit)) {
    // As for interstitials, a load is requested at once only when no retry is pending.
    if (!_rewardedRetry.Waiting()) PreloadRewardedVideos();
    return false;
  }
  _callbacks.Set(std::move(onComplete), std::move(onFailed));
  _sdk.ShowRewardedAd(unit);
  return true;
}

void AdsNetworkMediationSdk::PreloadRewardedVideos() { _sdk.LoadRewardedAd(UnitId(AdsUnits::Rewarded)); }

bool AdsNetworkMediationSdk::HasRewardedVideo() const { return _sdk.IsRewardedAdReady(UnitId(AdsUnits::Rewarded)); }

void AdsNetworkMediationSdk::ShowBanner() {
  const std::string& unit = UnitId(AdsUnits::Banner);
  // The banner is created anew on each show because HideBanner destroys it, so the two calls
  // belong in pairs.
  _sdk.CreateBanner(unit, vendor::IMediationSdk::BannerPosition::BottomCenter);
  _sdk.SetBannerBackgroundColor(unit, 0x000000FFu);
  _sdk.ShowBanner(unit);
}

void AdsNetworkMediationSdk::HideBanner() {
  const std::string& unit = UnitId(AdsUnits::Banner);
  _sdk.HideBanner(unit);
  _sdk.DestroyBanner(unit);
}

namespace {
// One result per show, even if the vendor were to report twice.
std::function<void(vendor::IVideoAdSdk::ShowResult)> OnceResult(AdCallback onComplete, AdCallback onFailed,
                                                                bool skippedCompletes) {
  // A std::function can be copied, and a pair held by value would give each copy its own armed
  // flag. Sharing one pair keeps the single result across all copies.
  auto pair = std::make_shared<CallbackPair>();
  pair->Set(std::move(onComplete), std::move(onFailed));
  return [pair, skippedCompletes](vendor::IVideoAdSdk::ShowResult result) {
    using R = vendor::IVideoAdSdk::ShowResult;
    // A skipped interstitial counts as completed, but a skipped rewarded video fails and pays
    // nothing. Every result other than Finished and Skipped fails for both.
    if (result == R::Finished || (result == R::Skipped && skippedCompletes)) pair->Complete();
    else pair->Fail();
  };
}
}  // namespace

bool AdsNetworkVideoSdk::ShowInterstitial(AdCallback onCompleted, AdCallback onFailed) {
  Logger::Info("AdsNetworkVideoSdk: ShowInterstitial");
  // The callbacks are moved only after this test, and a refusal runs neither of them.
  if (!_sdk.IsReady(kInterstitialPlacement) || _sdk.IsShowing()) return false;
  _sdk.Show(kInterstitialPlacement, OnceResult(std::move(onCompleted), std::move(onFailed), true));
  return true;
}

bool AdsNetworkVideoSdk::ShowRewardedVideo(AdCallback onComplete, AdCallback onFailed) {
  if (!_sdk.IsReady(kRewardedPlacement) || _sdk.IsShowing()) return false;
  _sdk.Show(kRewardedPlacement, OnceResult(std::move(onComplete), std::move(onFailed), false));
  return true;
}

}  // namespace velmor::ads
