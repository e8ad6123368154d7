/*
 * Hands consent and unit ids to the ad SDKs, starts the SDK, and turns each rewarded request into
 * a wait that Update ends. The ad callbacks only record an outcome in the flags; the unmute and
 * the reward or failure notice follow in the next Update. A new rewarded request or an
 * interstitial first abandons the running wait, and a token separates late callbacks from the
 * current request.
 */
#include "services/ads/AdsManager.h"

#include "engine/core/Log.h"
#include "sdk/ads/AdsNetworkAdapters.h"

namespace services {

AdsSettings AdsSettings::From(const velmor::VelmorSettings& s) {
  return {s.ApplicationKey, s.InterstitialUnitId, s.RewardedUnitId, s.BannerUnitId};
}

AdsManager::AdsManager(Collaborators collaborators, AdsSettings settings)
    : _c(std::move(collaborators)), _settings(std::move(settings)) {}

AdsManager::~AdsManager() {
  StopRoutine();
  if (s_instance == this) s_instance = nullptr;
}

void AdsManager::Start() {
  // Without a consent source the SDKs are told no.
  ApplyTrackingConsent(_c.TrackingConsent ? _c.TrackingConsent() : false);
  auto& ads = _c.Sdk.AdsManager();
  ads.SetIdForAd<velmor::ads::AdsNetworkVideoSdk>(kVideoNetwork);
  ads.SetIdForAd<velmor::ads::AdsNetworkMediationSdk>(kMediationNetwork);
  using velmor::ads::AdsUnits;
  velmor::ads::AdsNetworkMediationSdk::SetIdForAdUnit(AdsUnits::Interstitial, _settings.InterstitialUnitId);
  velmor::ads::AdsNetworkMediationSdk::SetIdForAdUnit(AdsUnits::Rewarded, _settings.RewardedUnitId);
  velmor::ads::AdsNetworkMediationSdk::SetIdForAdUnit(AdsUnits::Banner, _settings.BannerUnitId);
  _c.Sdk.Initialize(_settings.ApplicationKey, false);
}

void AdsManager::SetTrackingConsent(bool value) {
  if (s_instance) s_instance->ApplyTrackingConsent(value);
  else engine::Log::Warn("AdsManager: SetTrackingConsent before the ad component exists; applied at its start");
}

void AdsManager::ApplyTrackingConsent(bool value) {
  if (_c.Mediation) _c.Mediation->SetHasUserConsent(value);
  if (_c.Video) _c.Video->SetMetaData("gdpr", "consent", value ? "true" : "false");
  engine::Log::Info(std::string("AdsManager: SetTrackingConsent(") + (value ? "True" : "False") + ")");
}

void AdsManager::SetMute(bool on) {
  _muted = on;
  if (_c.SetMuteMaster) _c.SetMuteMaster(on);
}

void AdsManager::StopRoutine() {
  // An abandoned wait must not leave the game muted.
  if (_waiting && _muted) SetMute(false);
  _waiting = false;
  _onSuccess = nullptr;
  // Invalidates callbacks already handed out: once request 2 has started, a late result carrying
  // token 1 no longer matches.
  ++_token;
}

void AdsManager::ShowRewarded(std::function<void()> onSuccess) {
  StopRoutine();
  std::uint64_t token = _token;
  _adActive = true;
  _adSuccess = false;
  _adFinish = false;
  _waiting = true;
  _onSuccess = std::move(onSuccess);
  auto finish = [this, token](bool success) {
    if (token != _token) return;  // a newer request owns the flags now
    _adFinish = true;
    _adActive = false;
    _adSuccess = success;
  };
  bool shown = _c.Sdk.AdsManager().ShowRewardedVideo([finish] { finish(true); }, [finish] { finish(false); });
  // A refused request may get no callback, so failure is recorded here; otherwise the wait would
  // not end.
  if (!shown && token == _token) finish(false);
  // If this request was replaced or stopped during the call, muting now could leave the sound off
  // with no wait to restore it.
  if (token != _token || !_waiting) return;
  SetMute(true);
}

void AdsManager::Update() {
  if (!_waiting || !_adFinish) return;
  _waiting = false;
  SetMute(false);
  // Moved out first so that a callback starting another request can store its own _onSuccess
  // without it being cleared here.
  auto onSuccess = std::move(_onSuccess);
  _onSuccess = nullptr;
  if (_adSuccess) {
    if (onSuccess) onSuccess();
  } else if (_c.ShowSomethingWentWrong) {
    _c.ShowSomethingWentWrong();
  }
}

void AdsManager::ShowInterstitial(std::function<void()> onSuccess) {
  StopRoutine();
  _adActive = false;
  if (onSuccess) onSuccess();
}

}  // namespace services
