/*
 * Imitates two ad SDKs on top of one presenter interface, with loading, showing and failures
 * driven by frame time. Load or StartLoad sets a wait, Update counts it down and marks the unit or
 * placement ready, and Show spends that readiness on a presentation. Outcomes go through a
 * DeferredQueue, so a caller hears of them only when a later Update delivers. The chosen
 * SimulatedFill decides at which of these steps things go wrong.
 */
#include "sdk/ads/vendor/SimulatedAdSdks.h"

#include <cstdlib>
#include <limits>
#include <memory>

#include "engine/core/Log.h"

namespace velmor::vendor {

SimulatedAdOptions SimulatedAdOptions::FromEnvironment() {
  SimulatedAdOptions options;
  const char* value = std::getenv("VELMOR_AD_SIM");
  if (!value) return options;
  std::string v(value);
  // An unset, empty or "normal" variable leaves the default without a message; any other unknown
  // text is logged and changes nothing.
  if (v == "no_fill") options.Fill = SimulatedFill::NoFill;
  else if (v == "display_failed") options.Fill = SimulatedFill::DisplayFailed;
  else if (v == "never_loads") options.Fill = SimulatedFill::NeverLoads;
  else if (!v.empty() && v != "normal") engine::Log::Warn("VELMOR_AD_SIM: unknown value '" + v + "', ads load normally");
  return options;
}

void SimulatedMediationSdk::InitializeSdk() {
  // The flag is never reset, so repeated calls queue the initialized event only once.
  if (_initializing) return;
  _initializing = true;
  _events.Post([this] {
    _initialized = true;
    OnSdkInitializedEvent.Invoke();
  });
}

bool SimulatedMediationSdk::IsReady(const std::string& unit) const {
  auto it = _units.find(unit);
  return it != _units.end() && it->second.ready;
}

void SimulatedMediationSdk::Load(const std::string& unit, bool rewarded) {
  ++_loadRequests;
  Unit& u = _units[unit];
  u.rewarded = rewarded;
  // A request for a unit that is loading or ready does not restart the wait, though it has already
  // been counted in _loadRequests.
  if (u.ready || u.loading) return;
  u.loading = true;
  // Infinity stays infinite whatever Update subtracts, so the unit remains loading with neither a
  // loaded nor a failed event.
  u.remaining = _options.Fill == SimulatedFill::NeverLoads ? std::numeric_limits<double>::infinity() : _options.LoadSeconds;
}

void SimulatedMediationSdk::Show(const std::string& unit, bool rewarded) {
  Unit& u = _units[unit];
  // The lambda takes the unit id by value because the event runs after Show has returned and the
  // caller's string may be gone.
  auto displayFailed = [this, unit, rewarded](int code) {
    _events.Post([this, unit, rewarded, code] {
      if (rewarded) OnRewardedAdDisplayFailedEvent.Invoke(unit, code);
      else OnInterstitialDisplayFailedEvent.Invoke(unit, code);
    });
  };
  if (!u.ready || _presenter.IsPresenting() || _options.Fill == SimulatedFill::DisplayFailed) {
    // A refused show also uses up the loaded ad, so the unit needs a new Load before it can be
    // shown.
    u.ready = false;
    displayFailed(kDisplayFailedCode);
    return;
  }
  u.ready = false;
  AdPresentation ad{"mediation", rewarded ? "rewarded" : "interstitial", _options.AdSeconds};
  _presenter.Present(
      ad,
      [this, unit, rewarded] {
        // Only a rewarded ad reports completion. Being queued when the countdown ends, the reward
        // event is delivered ahead of the hidden event queued at closing.
        if (rewarded) _events.Post([this, unit] { OnRewardedAdReceivedRewardEvent.Invoke(unit); });
      },
      [this, unit, rewarded] {
        _events.Post([this, unit, rewarded] {
          if (rewarded) OnRewardedAdHiddenEvent.Invoke(unit);
          else OnInterstitialHiddenEvent.Invoke(unit);
        });
      });
}

void SimulatedMediationSdk::Update(double deltaSeconds) {
  // Delivering first means that events posted by the loop below wait for the next Update. With a
  // load of 1.0 s and frames of 0.25 s, the unit is ready in the fourth Update and the loaded
  // event arrives in the fifth.
  _events.Deliver();
  for (auto& [name, u] : _units) {
    if (!u.loading) continue;
    u.remaining -= deltaSeconds;
    if (u.remaining > 1e-9) continue;
    u.loading = false;
    std::string unit = name;
    bool rewarded = u.rewarded;
    // NoFill is looked at when the wait ends, not when it starts, so switching it during a load
    // still affects that load.
    if (_options.Fill == SimulatedFill::NoFill) {
      _events.Post([this, unit, rewarded] {
        if (rewarded) OnRewardedAdLoadFailedEvent.Invoke(unit, kNoFillCode);
        else OnInterstitialLoadFailedEvent.Invoke(unit, kNoFillCode);
      });
    } else {
      u.ready = true;
      _events.Post([this, unit, rewarded] {
        if (rewarded) OnRewardedAdLoadedEvent.Invoke(unit);
        else OnInterstitialLoadedEvent.Invoke(unit);
      });
    }
  }
}

void SimulatedVideoAdSdk::Initialize(const std::string& gameId) {
  if (_initialized) return;
  _initialized = true;
  _gameId = gameId;
  StartLoad("video");
  StartLoad("rewardedVideo");
}

void SimulatedVideoAdSdk::StartLoad(const std::string& placement) {
  Placement& p = _placements[placement];
  p.ready = false;
  p.remaining = _options.Fill == SimulatedFill::NeverLoads ? std::numeric_limits<double>::infinity() : _options.LoadSeconds;
}

bool SimulatedVideoAdSdk::IsReady(const std::string& placement) const {
  auto it = _placements.find(placement);
  return it != _placements.end() && it->second.ready;
}

void SimulatedVideoAdSdk::Show(const std::string& placement, std::function<void(ShowResult)> onResult) {
  auto post = [this, onResult](ShowResult r) {
    _events.Post([onResult, r] {
      if (onResult) onResult(r);
    });
  };
  // A refusal here leaves the placement's load state as it was, unlike the display failure below,
  // which sends it through a new wait.
  if (!IsReady(placement) || _showing || _presenter.IsPresenting()) {
    post(ShowResult::Failed);
    return;
  }
  if (_options.Fill == SimulatedFill::DisplayFailed) {
    StartLoad(placement);
    post(ShowResult::Failed);
    return;
  }
  _showing = true;
  _placements[placement].ready = false;
  // Both presenter callbacks must see the same flag, hence the shared pointer; a bool captured by
  // value would give each its own copy. If the ad closes before the countdown ends, the flag is
  // still false and the result is Skipped.
  auto completed = std::make_shared<bool>(false);
  AdPresentation ad{"video", placement == "rewardedVideo" ? "rewarded" : "interstitial", _options.AdSeconds};
  _presenter.Present(
      ad, [completed] { *completed = true; },
      [this, placement, completed, post] {
        // Reset before the result is queued, so by the time onResult runs this ad no longer counts
        // as showing.
        _showing = false;
        StartLoad(placement);
        post(*completed ? ShowResult::Finished : ShowResult::Skipped);
      });
}

void SimulatedVideoAdSdk::Update(double deltaSeconds) {
  // Runs even before Initialize, so a Show made too early still gets its Failed result.
  _events.Deliver();
  if (!_initialized) return;
  for (auto& [name, p] : _placements) {
    if (p.ready) continue;
    p.remaining -= deltaSeconds;
    if (p.remaining > 1e-9) continue;
    // No fill: the placement stays unready and tries again after another wait.
    if (_options.Fill == SimulatedFill::NoFill) p.remaining = _options.LoadSeconds;
    else p.ready = true;
  }
}

}  // namespace velmor::vendor
